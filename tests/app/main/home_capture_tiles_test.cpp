// The home as the module wires it, over the real plugins and the stand-in: its start tasks and the
// narrow home's capture tiles with the field-capture screens the module gives it.
#include "billing/billing_providers.h"
#include "dashboards/home_mobile_layout.h"
#include "dashboards/home_screen.h"
#include "notarisation/screens/certified_audio_screen.h"
#include "notarisation/screens/certified_photo_screen.h"
#include "notarisation/screens/certified_video_screen.h"
#include "notarisation/screens/new_notarisation_screen.h"
#include "screenshot.h"
#include "session_cover_fixture.h"
#include "shell/sidebar/sidebar_providers.h"

#include <functional>

using namespace quorvantis;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// A machine without a position source: the field-capture screens record no place.
class NoPositionSource : public framework::Geolocator {
public:
    using Geolocator::Geolocator;
    QCoro::Task<bool> isLocationServiceEnabled() override { co_return false; }
};

// Recorders that exist only as ids.
class IdOnlyRecorder : public framework::AudioRecorder {
public:
    using AudioRecorder::AudioRecorder;
    QCoro::Task<bool> isAvailable() override { co_return true; }
    // Ids start at 1 and are not reused, even after dispose.
    QCoro::Task<qint64> create() override { co_return ++made; }
    QCoro::Task<> dispose(qint64) override { co_return; }

private:
    qint64 made = 0;
};

// Puts the module's home on a signed-in session and watches it from two sides: billingLoads counts
// refreshes as the provider announces them, and sent counts the requests that reached the backend.
class HomeCaptureTilesTest : public quorvantis::testing::SessionCoverFixture {
protected:
    HomeCaptureTilesTest() {
        // The constructor runs before SetUp, so the replacements are in place before a test signs
        // in.
        geolocator = &noPosition;
        audioRecorder = &recorder;
    }

    void TearDown() override {
        // What the start tasks began asks the sign-in for tokens: let it end before the sign-in goes.
        EXPECT_TRUE(
            waitUntil([this] { return !scope().read(billing::billingInfoProvider).isLoading(); }, 15000));
        // The watch is dropped before the base class tears down, because its callback belongs to
        // the scope and writes to this fixture.
        billingWatch = {};
        SessionCoverFixture::TearDown();
    }

    // The module's home in place of the gate, at width.
    dashboards::HomeScreen* showHome(int width) {
        // Listening starts before the home exists, so the refresh begun by its start tasks is
        // counted too.
        billingWatch = scope().listen(billing::billingInfoProvider, [this](const auto*, const auto& next) {
            // This counts loads that begin, not loads that end, so a refresh that later fails is
            // counted as well.
            if (next.isLoading()) {
                ++billingLoads;
            }
        });
        // The width is set first, so the home appears directly in the wanted layout and does not
        // cross the 1024 px boundary after opening.
        root->resize(width, 720);
        // Replacing the route leaves the home alone on the stack, which the tests rely on when
        // they compare the whole list of route names.
        root->navigator()->replace(scope().read(shell::destinationPagesProvider).home(),
                                   QStringLiteral("/home"));
        auto* home = qobject_cast<dashboards::HomeScreen*>(root->navigator()->top());
        EXPECT_TRUE(waitUntil([&] { return home->isVisible(); }));
        return home;
    }
    bool billingSettled() { return !scope().read(billing::billingInfoProvider).isLoading(); }
    std::size_t sent(const std::string& path) const { return backend.server->requests().to(path).size(); }

    // Both are built from the base fixture's module, which exists before the members of this
    // class.
    NoPositionSource noPosition{module};
    IdOnlyRecorder recorder{module};
    framework::state::ProviderSubscription billingWatch;
    int billingLoads = 0;
};

TEST_F(HomeCaptureTilesTest, EachTileOpensItsScreenWithTheBillingReadBeforeAndTheHomeDataAfter) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    dashboards::HomeScreen* home = showHome(600);
    ASSERT_TRUE(
        waitUntil([&] { return home->mobileLayout() != nullptr && home->mobileLayout()->isVisible(); }));
    // The start tasks' own refresh has to end first, or it would mix with the counts taken around
    // each tile.
    ASSERT_TRUE(waitUntil([&] { return billingSettled(); }, 15000));
    struct Case {
        const char* tile;
        const char* route;
        // A function is needed for each row because qobject_cast takes its type at compile time.
        std::function<bool(QWidget*)> isItsScreen;
    } cases[] = {
        {"homeCapturePhoto", "/certified-photo",
         [](QWidget* page) {
             return qobject_cast<notarisation::CertifiedPhotoScreen*>(page) != nullptr;
         }},
        {"homeCaptureLive", "/certified-video",
         [](QWidget* page) {
             return qobject_cast<notarisation::CertifiedVideoScreen*>(page) != nullptr;
         }},
        {"homeCaptureAudio", "/certified-audio",
         [](QWidget* page) {
             return qobject_cast<notarisation::CertifiedAudioScreen*>(page) != nullptr;
         }},
        {"homeCaptureFile", "/new-notarisation",
         [](QWidget* page) {
             return qobject_cast<notarisation::NewNotarisationScreen*>(page) != nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        // Both baselines are taken anew for each tile, since the counters keep growing through the
        // loop.
        const std::size_t readsBefore = sent("/billing/info");
        const int loadsBefore = billingLoads;
        auto* tile = home->mobileLayout()->findChild<QWidget*>(QString::fromLatin1(c.tile));
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton);
        // Checked without waiting, so the route has to be pushed while the click is being handled.
        ASSERT_EQ(routeNames(), (std::vector<QString>{"/home", QString::fromLatin1(c.route)}));
        QWidget* page = root->navigator()->top();
        EXPECT_TRUE(c.isItsScreen(page));
        // No events are processed between the click and this line, so the load must have begun
        // within the click itself.
        EXPECT_EQ(billingLoads, loadsBefore + 1) << "the billing refresh started before the page opened";
        ASSERT_TRUE(waitUntil([&] { return page->isVisible() && billingSettled(); }, 15000));
        // The new notarisation reads the billing information itself as well.
        EXPECT_GE(sent("/billing/info"), readsBefore + 1);
        quorvantis::testing::saveScreenshot(*root, QStringLiteral("home_capture_%1").arg(c.tile), {600, 720});
        // Counted again with the page open and billing settled, so that reads made by the page are
        // not taken for the refresh that follows its closing.
        const int loadsOpen = billingLoads;
        const std::size_t readsOpen = sent("/billing/info");
        root->navigator()->pop();
        ASSERT_TRUE(waitUntil([&] { return billingLoads == loadsOpen + 1; })) << "the home's data after";
        ASSERT_TRUE(waitUntil([&] { return billingSettled(); }, 15000));
        // Here the number is exact: closing the page causes one request, whichever tile opened it.
        EXPECT_EQ(sent("/billing/info"), readsOpen + 1);
    }
}

TEST_F(HomeCaptureTilesTest, TheStartTasksRunTogetherAndOneFailingStopsNoneOfTheOthers) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    // The flag has to be stored before the home is shown, because the start tasks read it and
    // remove it.
    secureStorage.entries.insert(QStringLiteral("pending_first_action"), QStringLiteral("notarisation"));
    // The fault is set after signing in and before the home appears, so the start tasks' refresh
    // runs into it.
    ASSERT_EQ(
        backend.post("/control/faults", {{"path", "/billing/info"}, {"status", 500}, {"count", 1000}}).status,
        201);
    // Signing in may already have asked for activation, so the test looks for an increase over
    // this number and not for a first request.
    const std::size_t activations = sent("/account/activate");
    showHome(1280);
    // The first action opened the new notarisation over the home and its flag is gone.
    ASSERT_TRUE(waitUntil([&] { return routeNames().size() == 2; }, 15000));
    // The route count alone would accept any second page, so the type of the top one is checked
    // too.
    EXPECT_NE(qobject_cast<notarisation::NewNotarisationScreen*>(root->navigator()->top()), nullptr);
    EXPECT_FALSE(secureStorage.entries.contains(QStringLiteral("pending_first_action")));
    EXPECT_GE(billingLoads, 1) << "the billing refresh started with the others";
    // The refresh fails; the activation is still asked for.
    ASSERT_TRUE(waitUntil([&] { return scope().read(billing::billingInfoProvider).hasError(); }, 15000));
    // This request has to arrive although the billing refresh has failed, which shows that one
    // task's error does not end the others.
    ASSERT_TRUE(waitUntil([&] { return sent("/account/activate") > activations; }, 15000));

    // Each crossing of 1024 px runs them again; the first action was consumed once.
    root->navigator()->pop();
    // The home stands at 1280, so going to 600 crosses the boundary downwards and returning to
    // 1280 crosses it upwards.
    for (const int width : {600, 1280}) {
        SCOPED_TRACE(width);
        // Taken before the resize, which may start the refresh at once.
        const int loads = billingLoads;
        root->resize(width, 720);
        ASSERT_TRUE(waitUntil([&] { return billingLoads > loads; }, 15000));
        ASSERT_TRUE(waitUntil([&] { return billingSettled(); }, 15000));
        // Runs the events already queued, so that a second opening of the new notarisation would
        // show in the route names below.
        QCoreApplication::processEvents();
        EXPECT_EQ(routeNames(), (std::vector<QString>{"/home"}));
    }
}

} // namespace QV_UNIT_ID
} // namespace
