/*
 * Sets up the home screen in a root view on top of the billing fixture, so tests can script the
 * billing replies and look at both layouts. SetUp() extends the base's overrides and makes a
 * container from them, with a listener that counts the billing loads. A test first scripts, fails
 * or delays "/billing/info" if it needs to, then signs in, and then calls showHome(), which builds
 * the root and waits for the user and, unless told otherwise, for the billing. TearDown() undoes
 * this in the opposite direction, once no billing read is pending.
 */
#pragma once

#include "../../support/screenshot.h"
#include "await_task.h"
#include "billing_scope_fixture.h"
#include "dashboards/dashboards_providers.h"
#include "dashboards/home_desktop_layout.h"
#include "dashboards/home_mobile_layout.h"
#include "dashboards/home_screen.h"
#include "dashboards/signed_in_email.h"
#include "notarisation/notarisation_providers.h"
#include "shell/root/app_root.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "wait_until.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>

namespace quorvantis::testing {

// The home in a root view over the stand-in's signed-in user, with the real billing and proof providers,
// the sidebar's pages as placeholders, the capture pages and the web capture hub as labels, and a count
// of the billing refreshes (each turns the provider to loading).
class HomeCockpitFixture : public BillingScopeFixture {
protected:
    void SetUp() override {
        BillingScopeFixture::SetUp();
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(framework::urlLauncherProvider.overrideWithValue(&urlLauncher));
        texts.initialise();
        // Texts that remember a chosen language, in place of the fixture's.
        list.push_back(framework::localisationProvider.overrideWithValue(&texts));
        shell::DestinationPages pages = shell::DestinationPages::placeholders(
            texts, [this] { return dashboards::signedInEmail(*scope); });
        // The page factories here and below use scope when they are called, not now: the container
        // that will hold them is only made at the end of SetUp().
        pages.home = [this] {
            return new dashboards::HomeScreen(*scope);
        };
        list.push_back(shell::destinationPagesProvider.overrideWithValue(pages));
        dashboards::HomeCapturePages captures;
        captures.photo = [this] {
            return capturePage("certifiedPhotoTestPage");
        };
        captures.video = [this] {
            return capturePage("certifiedVideoTestPage");
        };
        captures.audio = [this] {
            return capturePage("certifiedAudioTestPage");
        };
        list.push_back(dashboards::homeCapturePagesProvider.overrideWithValue(captures));
        list.push_back(dashboards::webCaptureHubPageProvider.overrideWithValue(
            dashboards::WebCaptureHubPage([] { return page("webCaptureHubTestPage"); })));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
        // Each change to loading adds one, including those caused by the sign-in, so tests compare
        // two readings of the counter and not its absolute value. The subscription has to be kept
        // for as long as counting goes on.
        billingWatch = scope->listen(billing::billingInfoProvider, [this](const auto*, const auto& next) {
            if (next.isLoading()) {
                ++billingLoads;
            }
        });
    }
    void TearDown() override {
        // A refresh still on its way asks the sign-in for a token: let it end before the sign-in goes.
        EXPECT_TRUE(
            waitUntil([this] { return !scope->read(billing::billingInfoProvider).isLoading(); }, 15000));
        // The widgets go first because they were built on the container, then the listener, and
        // only then does the base take down what lies under both.
        root.reset();
        billingWatch = {};
        // The direction is set for the whole application, and the Arabic test would otherwise
        // leave it turned for the next one.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        BillingScopeFixture::TearDown();
    }

    static QWidget* page(const char* objectName) {
        auto* shown = new QLabel(QString::fromLatin1(objectName));
        shown->setObjectName(QString::fromLatin1(objectName));
        return shown;
    }
    // Notes the state of the billing at the moment the factory runs, which tells a refresh started
    // before the page was built from one started after it.
    QWidget* capturePage(const char* objectName) {
        loadingWhenCaptureOpened = scope->read(billing::billingInfoProvider).isLoading();
        return page(objectName);
    }

    // The stand-in answers "/billing/info" with body, count times. Set before the sign-in, which starts a
    // read of its own.
    void scriptBilling(const nlohmann::json& body, int count = 1000) {
        // The body is sent as text inside the fault, hence dump(). The high default count keeps
        // the reply in force for repeated reads, such as the refreshes after closing a page. A
        // failed assertion leaves only this helper, not the test.
        ASSERT_EQ(
            backend
                .post("/control/faults",
                      {{"path", "/billing/info"}, {"status", 200}, {"body", body.dump()}, {"count", count}})
                .status,
            201);
    }
    // Called before the sign-in it makes the first read fail; called after showHome() it leaves
    // the first read alone and hits only the refreshes.
    void failBilling(int status = 500, int delayMs = 0) {
        ASSERT_EQ(
            backend
                .post("/control/faults",
                      {{"path", "/billing/info"}, {"status", status}, {"delayMs", delayMs}, {"count", 1000}})
                .status,
            201);
    }
    // Gives no status and no body, only the time by which the answer is held back.
    void delayBilling(int delayMs) {
        ASSERT_EQ(
            backend
                .post("/control/faults", {{"path", "/billing/info"}, {"delayMs", delayMs}, {"count", 1000}})
                .status,
            201);
    }
    // Makes deposits whose times fall by one hour (3600000 ms) each, so the list is newest first.
    // With consumptions = 2 it holds "Dépôt 1", proofOnly, one hour before the base time, and
    // "Dépôt 2", fullArchive, two hours before it. With 0 the list is an empty array.
    static nlohmann::json billingBody(double credits, std::int64_t used, std::int64_t limit,
                                      int consumptions) {
        nlohmann::json list = nlohmann::json::array();
        for (int index = 1; index <= consumptions; ++index) {
            list.push_back({{"title", "Dépôt " + std::to_string(index)},
                            {"anchoringType", index % 2 == 0 ? "fullArchive" : "proofOnly"},
                            {"cost", 1},
                            {"timestamp", 1700000000000 - index * 3600000LL}});
        }
        return {{"profile", {{"credits", credits}, {"storageUsedBytes", used}, {"storageLimitBytes", limit}}},
                {"consumptions", list},
                {"purchases", nlohmann::json::array()},
                {"arweaveRate", 2.0}};
    }

    // The home as the root's page, once the signed-in user and the first billing read are settled.
    dashboards::HomeScreen* showHome(QSize size, bool settled = true) {
        // Call it after the sign-in, because it waits for the session to hold data. The size picks
        // the layout: tests use a width of 1280 for the wide home and 600 for the narrow one.
        root = std::make_unique<shell::AppRoot>(*scope, texts,
                                                QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"),
                                                [this] { return new dashboards::HomeScreen(*scope); });
        root->resize(size);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        EXPECT_TRUE(waitUntil([this] { return scope->read(auth::authStateProvider).hasData(); }));
        // A first read that failed also ends this wait, since the provider then holds data without
        // billing in it. Pass false to look at the page while the read is still pending.
        if (settled) {
            EXPECT_TRUE(
                waitUntil([this] { return scope->read(billing::billingInfoProvider).hasData(); }, 15000));
        }
        return home();
    }
    // Null while another page lies on top of the home, because the cast looks at the top page
    // only.
    dashboards::HomeScreen* home() const {
        return qobject_cast<dashboards::HomeScreen*>(root->navigator()->top());
    }
    // From the bottom of the stack to the top, so the home's "/" comes first.
    QStringList routeNames() const {
        QStringList names;
        for (const auto& route : root->navigator()->routes()) {
            names << route.name;
        }
        return names;
    }

    // Declared before texts, which takes its file path from it, and before root, so the folder and
    // the texts are still there when the root is destroyed.
    QTemporaryDir settings;
    framework::Localisation texts{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(framework::Localisation::settingsFileName)};
    std::unique_ptr<shell::AppRoot> root;
    framework::state::ProviderSubscription billingWatch;
    int billingLoads = 0;
    bool loadingWhenCaptureOpened = false;
};

} // namespace quorvantis::testing
