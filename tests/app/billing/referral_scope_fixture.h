#pragma once

#include "billing/billing_providers.h"
#include "billing/referral_service.h"
#include "billing_scope_fixture.h"

#include <QStringList>
#include <memory>
#include <string>

namespace quorvantis::testing {

// The billing providers over the stand-in with a referral service whose console lines land in logLines.
class ReferralScopeFixture : public BillingScopeFixture {
protected:
    void SetUp() override {
        BillingScopeFixture::SetUp();
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(framework::urlLauncherProvider.overrideWithValue(&urlLauncher));
        list.push_back(billing::referralServiceProvider.overrideWithValue(
            std::make_shared<billing::ReferralService>(auth, backendAccess, origin, captureLog())));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
    }

    billing::ReferralService& referrals() { return *scope->read(billing::referralServiceProvider); }
    // A user whose e-mail address is verified, so the account can be activated; signed in.
    std::string signInVerified(const std::string& email) {
        const std::string uid = signIn(email);
        backend.server->users().setEmailVerified(uid, true);
        return uid;
    }
    // Answers the next request to path with that status and body.
    void answerNext(const std::string& path, int status, const std::string& body,
                    const std::string& contentType = "application/json") {
        addFault({{"path", path}, {"status", status}, {"body", body}, {"contentType", contentType}});
    }
    QStringList referralLines() const { return logLines.filter(QStringLiteral("[REFERRAL]")); }
};

} // namespace quorvantis::testing
