#pragma once

#include "auth_scope_fixture.h"
#include "billing/billing_providers.h"
#include "platform/url_launcher.h"
#include "platform/url_launcher_provider.h"
#include "url_launcher/url_launcher_plugin.h"

#include <QStringList>
#include <QUrl>
#include <memory>
#include <string>

namespace quorvantis::testing {

// What the desktop was asked to open, and what it answers.
struct RecordingOpener {
    QStringList opened;
    bool opens = true;
};

// The billing providers in the account providers' scope over the stand-in, with the real URL-launcher
// plugin whose desktop opener records what it is given.
class BillingScopeFixture : public AuthScopeFixture {
protected:
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    runner::UrlLauncherPlugin urlLauncherPlugin{hub.hostEnd(), [opener = opener](const QUrl& url) {
                                                    opener->opened.append(url.toString(QUrl::FullyEncoded));
                                                    return opener->opens;
                                                }};
    framework::UrlLauncher urlLauncher{module};

    void SetUp() override {
        AuthScopeFixture::SetUp();
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(framework::urlLauncherProvider.overrideWithValue(&urlLauncher));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
    }

    std::string signIn(const std::string& email) {
        const std::string uid = createUser(email, "pass-1234");
        signInDirectly(email, "pass-1234");
        return uid;
    }
    billing::BillingService& service() { return *scope->read(billing::billingServiceProvider); }
    billing::BillingInfoNotifier& notifier() { return scope->notifier(billing::billingInfoProvider); }
    const framework::state::AsyncValue<std::optional<billing::BillingInfo>>& state() {
        return scope->read(billing::billingInfoProvider);
    }
    // The figures the provider holds now; null while it has none.
    const billing::BillingInfo* shownInfo() {
        const auto* value = state().valueOrNull();
        return value != nullptr && value->has_value() ? &**value : nullptr;
    }
    // The provider's first read over, with figures.
    bool billingShown() {
        return waitUntil([this] { return state().hasData() && shownInfo() != nullptr; }, 15000);
    }
    // The message of the failure the provider holds.
    std::string stateFailure() {
        if (!state().hasError()) {
            return {};
        }
        try {
            std::rethrow_exception(state().error());
        } catch (const std::exception& error) {
            return error.what();
        }
    }
    std::vector<backend::RequestLog::Entry> sent(const std::string& path) const {
        return backend.server->requests().to(path);
    }
    void setCredits(const std::string& uid, int credits) {
        ASSERT_EQ(backend.put("/control/credits", {{"uid", uid}, {"credits", credits}}).status, 200);
    }
    void putPromotion(const std::string& code, const nlohmann::json& body) {
        ASSERT_EQ(backend.put("/control/billing/promotions/" + code, body).status, 200);
    }
    // The checkout of that page address paid through the stand-in's control, without its page.
    void completeCheckout(const QString& url) {
        const std::string id = url.mid(url.lastIndexOf(u'/') + 1).toStdString();
        ASSERT_EQ(
            backend.post("/control/billing/checkouts/" + id + "/complete", nlohmann::json::object()).status,
            200);
    }
};

} // namespace quorvantis::testing
