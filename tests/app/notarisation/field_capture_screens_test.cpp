/*
 * Runs the photo, video and audio capture screens against a loopback HTTP server and fake position
 * and recorder facilities, then checks what the screens asked of them. A test calls makeScope
 * first, builds a screen on that scope, and uses waitUntil to let the work started by the screen
 * reach a finished future or an expected counter. The fakes live as long as one test, so loops
 * that compare counts reset them between screens. The server answers on its own thread, hence the
 * atomic request counter and the mutex around the release flag.
 */
#include "await_task.h"
#include "config/environment_provider.h"
#include "in_memory_secure_box_store.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "messenger_hub.h"
#include "navigation/navigator.h"
#include "notarisation/capture/arweave_block_fetcher.h"
#include "notarisation/screens/certified_audio_screen.h"
#include "notarisation/screens/certified_photo_screen.h"
#include "notarisation/screens/certified_video_screen.h"
#include "platform/audio_recorder_provider.h"
#include "platform/geolocator_provider.h"
#include "screenshot.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "shell/store/secure_box_providers.h"
#include "shell/widgets/hardware_limitations_guard.h"
#include "state/provider_container.h"
#include "theme/app_theme.h"
#include "wait_until.h"

#include <QCoroFuture>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace fw = quorvantis::framework;
using namespace quorvantis::notarisation;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The position facility, counting what it was asked; the service may be switched off.
class CountingGeolocator : public fw::Geolocator {
public:
    using Geolocator::Geolocator;

    QCoro::Task<bool> isLocationServiceEnabled() override {
        // Counted before answering, so a switched-off service still shows as one check, followed
        // by no position request.
        ++serviceChecks;
        co_return serviceOn;
    }
    QCoro::Task<fw::LocationPermission> checkPermission() override {
        // Permission is granted at once here and in requestPermission, which leaves serviceOn as
        // the one setting that changes the outcome.
        co_return fw::LocationPermission::whileInUse;
    }
    QCoro::Task<fw::LocationPermission> requestPermission() override {
        co_return fw::LocationPermission::whileInUse;
    }
    // Ignores the time limit and answers with a fixed position without suspending.
    QCoro::Task<fw::GeoPosition> getCurrentPosition(std::chrono::milliseconds) override {
        ++positionRequests;
        co_return fw::GeoPosition{48.85, 2.35, 35, 12, false, 1800000000000};
    }

    bool serviceOn = true;
    int serviceChecks = 0;
    int positionRequests = 0;
};

// Recorders that exist only as ids; a creation can be held back until the test lets it finish.
class CountingAudioRecorder : public fw::AudioRecorder {
public:
    using AudioRecorder::AudioRecorder;

    QCoro::Task<bool> isAvailable() override { co_return true; }
    // Returns id 7 at once, or suspends on a fresh promise when holdCreation is set. The call is
    // counted in both cases, so created tells how many recorders were asked for, not how many
    // exist. Another held call would replace the promise of the first, so only one creation can be
    // held at a time.
    QCoro::Task<qint64> create() override {
        ++created;
        if (holdCreation) {
            held.emplace();
            held->start();
            co_return co_await held->future();
        }
        co_return 7;
    }
    QCoro::Task<> dispose(qint64 id) override {
        // Keeps the ids rather than a count, so a wrong id or a second release makes the
        // comparison fail.
        disposed.push_back(id);
        co_return;
    }
    // Requires an earlier create() made with holdCreation set, because held is empty until then.
    // The result is added before finish(), since a finished promise accepts no more results.
    void finishCreation(qint64 id) {
        held->addResult(id);
        held->finish();
    }

    bool holdCreation = false;
    std::optional<QPromise<qint64>> held;
    int created = 0;
    std::vector<qint64> disposed;
};

class FieldCaptureScreensTest : public ::testing::Test {
protected:
    // The routes are registered and the port is bound before the thread starts, so the server
    // never listens without its handlers and makeScope can already read port.
    void SetUp() override {
        localisation.initialise();
        fw::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        gateway.Get("/ledger/info", [this](const httplib::Request&, httplib::Response& res) {
            ++gatewayRequests;
            res.set_content(R"({"height": 1520000, "current": "blockhash"})", "application/json");
        });
        gateway.Get("/stalled/info", [this](const httplib::Request&, httplib::Response& res) {
            ++gatewayRequests;
            // Waits on the server's side until a test or TearDown sets release. The predicate is
            // checked under the lock, so a release set before the wait begins is not missed.
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return release; });
            res.set_content(R"({"height": 1, "current": "late"})", "application/json");
        });
        port = gateway.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { gateway.listen_after_bind(); });
    }
    void TearDown() override {
        // Destroys the screens held by the navigator while the scope and the fakes they use still
        // exist.
        navigator.reset();
        {
            // A handler still waiting in the stalled route would keep the server from winding
            // down, and join() would then block forever. The flag is therefore set before stop(),
            // even for tests that never used that route.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        gateway.stop();
        thread.join();
    }

    // The root scope the screens read, with the gateway at path or none.
    void makeScope(std::optional<const char*> gatewayPath) {
        // The overrides hold plain pointers to fixture members, so the scope must not outlive the
        // fixture. Calling this again replaces the previous scope, so screens built on the old one
        // have to be gone by then.
        std::vector<fw::state::ProviderOverride> list;
        list.push_back(fw::localisationProvider.overrideWithValue(&localisation));
        list.push_back(quorvantis::shell::secureBoxStoreProvider.overrideWithValue(
            std::shared_ptr<quorvantis::shell::SecureBoxStore>(box)));
        list.push_back(fw::geolocatorProvider.overrideWithValue(&geolocator));
        list.push_back(fw::audioRecorderProvider.overrideWithValue(&recorder));
        std::optional<fw::Environment> environment;
        // The path is appended straight after the port: port 40123 with "/ledger" ends in
        // "40123/ledger", and the registered route adds "/info" to that. Without a path the
        // environment provider is overridden with an empty optional.
        if (gatewayPath) {
            environment = fw::Environment::parse(QStringLiteral("ARWEAVE_GATEWAY_URL=http://127.0.0.1:%1%2")
                                                     .arg(port)
                                                     .arg(QLatin1String(*gatewayPath)));
        }
        list.push_back(fw::environmentProvider.overrideWithValue(environment));
        quorvantis::shell::DestinationPages pages;
        // A named label takes the place of the real page, so the navigation test can recognise it
        // by object name.
        pages.newNotarisation = [] {
            auto* page = new QLabel(QStringLiteral("nouvelle notarisation"));
            page->setObjectName(QStringLiteral("newNotarisationTestPage"));
            return page;
        };
        list.push_back(quorvantis::shell::destinationPagesProvider.overrideWithValue(pages));
        scope = std::make_unique<fw::state::ProviderContainer>(std::move(list));
    }
    static QString textOf(const QWidget& screen, const char* name) {
        auto* label = screen.findChild<QLabel*>(name);
        // A missing label gives a text that matches no translation, so the test fails with a
        // readable message instead of dereferencing null.
        return label ? label->text() : QStringLiteral("<none>");
    }
    static bool blockFetchEnded(const FieldCaptureScreen& screen) {
        // False both when no fetch was started and while one is running, so it can be polled
        // directly.
        const auto& pending = screen.blockFetcher().pendingResult();
        return pending.has_value() && pending->isFinished();
    }

    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    std::shared_ptr<quorvantis::testing::InMemorySecureBoxStore> box =
        std::make_shared<quorvantis::testing::InMemorySecureBoxStore>();
    // Members are built in declaration order: the messenger needs the hub, and both fakes need the
    // messenger.
    quorvantis::engine::MessengerHub hub;
    quorvantis::channels::BinaryMessenger messenger{hub.moduleEnd(), QvMessengerGetApi()};
    CountingGeolocator geolocator{messenger};
    CountingAudioRecorder recorder{messenger};
    // Declared after the objects its overrides point to, so it is destroyed before them.
    std::unique_ptr<fw::state::ProviderContainer> scope;
    std::unique_ptr<fw::Navigator> navigator;
    httplib::Server gateway;
    std::thread thread;
    int port = 0;
    std::atomic<int> gatewayRequests{0};
    std::mutex mutex;
    std::condition_variable released;
    // Guarded by mutex, as the test thread writes it and a server thread reads it.
    bool release = false;
};

TEST_F(FieldCaptureScreensTest, EachShowsItsOwnGuardPage) {
    makeScope(std::nullopt);
    struct Case {
        const char* name;
        std::function<FieldCaptureScreen*()> make;
        const char* title;
        const char* description;
    } cases[] = {
        {"photo", [this] { return new CertifiedPhotoScreen(*scope); },
         "ui.certified_photo_screen.photos_terrain_certifiees",
         "ui.certified_photo_screen.la_capture_de_photos_terrain"},
        {"video", [this] { return new CertifiedVideoScreen(*scope); },
         "ui.certified_video_screen.video_terrain_certifiee",
         "ui.certified_video_screen.l_enregistrement_de_video_terrain"},
        {"audio", [this] { return new CertifiedAudioScreen(*scope); },
         "ui.certified_audio_screen.dictaphone_ia_certifie",
         "ui.certified_audio_screen.l_enregistrement_audio_certifie_et"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FieldCaptureScreen> screen(c.make());
        EXPECT_EQ(textOf(*screen, "hardwareGuardTitle"), localisation.tr(c.title));
        EXPECT_EQ(textOf(*screen, "hardwareGuardDescription"), localisation.tr(c.description));
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            quorvantis::testing::saveScreenshot(*screen, QStringLiteral("field_capture_%1").arg(c.name),
                                                size);
        }
    }
}

TEST_F(FieldCaptureScreensTest, ThePhotoScreenFetchesTheBlockOnceWhenAGatewayIsSetAndAsksNoPosition) {
    struct Case {
        const char* name;
        std::optional<const char*> gateway;
        int requests;
    } cases[] = {{"a gateway", "/ledger", 1}, {"no gateway", std::nullopt, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by both cases, so the count from the first would otherwise add to
        // the second.
        gatewayRequests = 0;
        makeScope(c.gateway);
        CertifiedPhotoScreen screen(*scope);
        // The fetch has to end even with no gateway, where it finishes without sending a request.
        ASSERT_TRUE(waitUntil([&] { return blockFetchEnded(screen); }));
        EXPECT_EQ(gatewayRequests, c.requests);
        EXPECT_EQ(geolocator.serviceChecks, 0);
        EXPECT_EQ(geolocator.positionRequests, 0);
        EXPECT_EQ(screen.locationRedraws(), 0);
        EXPECT_EQ(recorder.created, 0);
    }
}

TEST_F(FieldCaptureScreensTest, VideoAndAudioAskThePositionOnceAndShowTheSamePageWhateverItGives) {
    makeScope("/ledger");
    struct Case {
        const char* name;
        std::function<FieldCaptureScreen*()> make;
    } cases[] = {
        {"video",
         [this] {
             return new CertifiedVideoScreen(*scope);
         }},
        {"audio",
         [this] {
             return new CertifiedAudioScreen(*scope);
         }},
    };
    for (const Case& c : cases) {
        std::vector<QImage> pages;
        // With the service on, one check leads to one position request; with it off, one check
        // leads to none. Both paths must end in two redraws.
        for (bool serviceOn : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (serviceOn ? ", service on" : ", service off"));
            geolocator.serviceChecks = 0;
            geolocator.positionRequests = 0;
            geolocator.serviceOn = serviceOn;
            std::unique_ptr<FieldCaptureScreen> screen(c.make());
            // A fixed size makes the two grabbed images comparable pixel by pixel.
            screen->resize(1280, 720);
            ASSERT_TRUE(waitUntil([&] { return screen->locationRedraws() == 2; }));
            EXPECT_EQ(geolocator.serviceChecks, 1);
            EXPECT_EQ(geolocator.positionRequests, serviceOn ? 1 : 0);
            pages.push_back(screen->grab().toImage());
        }
        EXPECT_EQ(pages[0], pages[1]) << c.name;
    }
}

TEST_F(FieldCaptureScreensTest, TheAudioScreenMakesARecorderAndReleasesItWithTheScreen) {
    makeScope(std::nullopt);
    {
        CertifiedAudioScreen screen(*scope);
        // Checked before any event is processed, so the creation must start inside the
        // constructor.
        EXPECT_EQ(recorder.created, 1) << "made before the set-up";
        QCoreApplication::processEvents();
        EXPECT_TRUE(recorder.disposed.empty());
    }
    // Read straight after the scope closes, so the release has to be asked for during destruction.
    EXPECT_EQ(recorder.disposed, std::vector<qint64>{7});

    // A screen gone before its recorder exists releases the recorder once it does.
    recorder.holdCreation = true;
    recorder.disposed.clear();
    // The creation is still suspended here, so there is no id to release yet.
    delete new CertifiedAudioScreen(*scope);
    EXPECT_TRUE(recorder.disposed.empty());
    recorder.finishCreation(9);
    // Polled because the suspended creation may resume only through the event loop.
    EXPECT_TRUE(waitUntil([&] { return recorder.disposed == std::vector<qint64>{9}; }));
}

TEST_F(FieldCaptureScreensTest, LeavingBeforeTheGatewayAnswersLeavesNothingBehind) {
    makeScope("/stalled");
    auto* screen = new CertifiedPhotoScreen(*scope);
    // A copy of a QFuture shares its state, so the fetch can still be watched after the screen is
    // deleted.
    const QFuture<std::optional<ArweaveBlock>> pending = *screen->blockFetcher().pendingResult();
    // Makes sure the request has reached the blocked handler, so the deletion really happens
    // mid-fetch.
    ASSERT_TRUE(waitUntil([&] { return gatewayRequests == 1; }));
    delete screen;
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(waitUntil([&] { return pending.isFinished(); }, 15000));
    EXPECT_EQ(gatewayRequests, 1);
}

TEST_F(FieldCaptureScreensTest, TheGuardsButtonOpensTheNewNotarisationAboveIt) {
    makeScope(std::nullopt);
    navigator = std::make_unique<fw::Navigator>([] { return new QLabel(QStringLiteral("accueil")); });
    navigator->resize(1280, 720);
    navigator->show();
    navigator->push(new CertifiedVideoScreen(*scope), QStringLiteral("/terrain/video"));
    QTest::mouseClick(navigator->top()->findChild<QPushButton*>("hardwareGuardButton"), Qt::LeftButton);
    // Home, the video screen and the new page: the button pushes on top rather than replacing the
    // screen.
    ASSERT_EQ(navigator->routes().size(), 3u);
    EXPECT_EQ(navigator->top()->objectName(), "newNotarisationTestPage");
}

} // namespace QV_UNIT_ID
} // namespace
