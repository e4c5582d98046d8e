// The unlock screen over every route, as the module wires the root scope: after the sidebar replaced the
// gate, with a page pushed and a dialog open, a long pause locks and covers everything; unlocking gives it
// all back; maintenance covers the cover; a sign-out on a destination returns to "/" and the login screen.
#include "auth_backend_fixture.h"
#include "auth_providers.h"
#include "fake_app_lifecycle.h"
#include "fake_local_verification.h"
#include "fake_secure_storage.h"
#include "hosted/documents/firebase_firestore.h"
#include "in_memory_secure_box_store.h"
#include "login_screen.h"
#include "module_gates.h"
#include "module_interface.h"
#include "platform/url_launcher.h"
#include "screenshot.h"
#include "session_providers.h"
#include "shell/root/app_root.h"
#include "shell/root/root_gate_layer.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using namespace quorvantis;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;
using State = framework::AppLifecycle::State;

namespace {
namespace QV_UNIT_ID {

constexpr char kEmail[] = "verrou@quorvantis.test";
constexpr char kPassword[] = "pass-1234";

class SessionCoverTest : public quorvantis::testing::AuthBackendFixture {
protected:
    void SetUp() override {
        AuthBackendFixture::SetUp();
        runTask(gates.startRemoteConfig());
        app::ModuleClients clients;
        clients.box = &box;
        clients.remoteConfig = &gates.service();
        clients.hostedAuth = &auth;
        clients.documentStore = &documentStore;
        clients.backendAccess = &backendAccess;
        clients.backendOrigin = origin;
        clients.secureStorage = &secureStorage;
        clients.localVerification = &verification;
        clients.urlLauncher = &urlLauncher;
        clients.localisation = &localisation;
        clients.lifecycle = &lifecycle;
        clients.clock = [this] {
            return now;
        };
        moduleInterface = std::make_unique<app::ModuleInterface>(clients);
    }
    void TearDown() override {
        root.reset();
        moduleInterface.reset();
        AuthBackendFixture::TearDown();
    }

    framework::state::ProviderContainer& scope() { return moduleInterface->scope(); }

    // A user with an enrolled factor, signed in and unlocked in this run, in the window.
    void startSignedIn() {
        createUser(kEmail, kPassword, "+33612345678");
        ASSERT_NO_FATAL_FAILURE(signInWithSecondFactor(kEmail, kPassword, "+33612345678"));
        ASSERT_TRUE(waitUntil([&] {
            const auto& factor = scope().read(auth::mfaEnrolledProvider);
            return factor.hasData() && *factor.valueOrNull();
        }));
        scope().notifier(auth::sessionUnlockedProvider).setState(true);
        root.reset(moduleInterface->makeRoot(QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts")));
        root->resize(1280, 720);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        ASSERT_NE(root->findChild<QWidget*>("authChecker"), nullptr);
    }

    // The sidebar's move away from the cockpit, then a form above the destination and a dialog open.
    void openDestinationFormAndDialog() {
        auto* destination = new QWidget;
        destination->setObjectName(QStringLiteral("destinationPage"));
        root->navigator()->replace(destination, QStringLiteral("/destination"));
        form = new QWidget;
        form->setObjectName(QStringLiteral("formPage"));
        field = new QLineEdit;
        field->setObjectName(QStringLiteral("formField"));
        button = new QPushButton(QStringLiteral("Envoyer"));
        button->setObjectName(QStringLiteral("formButton"));
        QObject::connect(button, &QPushButton::clicked, [this] { ++formClicks; });
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(field);
        layout->addWidget(button);
        root->navigator()->push(form, QStringLiteral("/form"));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(routeNames(), (std::vector<QString>{"/destination", "/form"}))
            << "the gate is out of the stack";
        QTest::keyClicks(field, QStringLiteral("brouillon"));
        dialog = new QDialog(root.get());
        dialog->setObjectName(QStringLiteral("openDialog"));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }

    void pauseFor(std::chrono::milliseconds length) {
        lifecycle.moveTo(State::paused);
        now += length;
        lifecycle.moveTo(State::resumed);
    }

    QWidget* cover() const { return root->gateLayer()->coverPage(); }
    bool coveredBy(const char* name) const {
        return cover() != nullptr && cover()->objectName() == QLatin1String(name) && cover()->isVisible();
    }
    void setMaintenance(bool on) {
        ASSERT_EQ(backend.put("/control/remote-config", {{"maintenance_mode", on ? "true" : "false"}}).status,
                  200);
    }
    std::vector<QString> routeNames() const {
        std::vector<QString> names;
        for (const auto& route : root->navigator()->routes()) {
            names.push_back(route.name);
        }
        return names;
    }

    quorvantis::testing::ModuleGates gates{module, options, 50ms};
    quorvantis::testing::FailableMemoryBox box;
    quorvantis::testing::FakeSecureStorage secureStorage;
    quorvantis::testing::FakeLocalVerification verification;
    quorvantis::testing::FakeAppLifecycle lifecycle;
    framework::documents::FirebaseFirestore documentStore{
        module, options, framework::documents::FirebaseFirestore::signedInUserOf(auth)};
    framework::UrlLauncher urlLauncher{module};
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    std::unique_ptr<app::ModuleInterface> moduleInterface;
    std::unique_ptr<shell::AppRoot> root;
    QWidget* form = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    QDialog* dialog = nullptr;
    int formClicks = 0;
};

TEST_F(SessionCoverTest, TheLockCoversEveryRouteAndDialogAfterTheSidebarReplacedTheGate) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    verification.answer = false;

    pauseFor(1900ms);
    EXPECT_EQ(cover(), nullptr) << "a short pause locks nothing";
    pauseFor(2s);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }));
    EXPECT_FALSE(scope().read(auth::sessionUnlockedProvider));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(form->isVisible());
    for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
        quorvantis::testing::saveScreenshot(*root, QStringLiteral("unlock_cover_over_destination"), size);
    }
    root->resize(1280, 720);
    // The automatic verification fails: the unlock button comes back and nothing beneath is reachable.
    auto* unlock = cover()->findChild<QPushButton*>("biometricUnlockButton");
    ASSERT_TRUE(waitUntil([&] { return unlock->isVisible(); }));
    QTest::mouseClick(root->windowHandle(), Qt::LeftButton, {},
                      root->mapFromGlobal(button->mapToGlobal(button->rect().center())));
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : root.get(), Qt::Key_Tab);
        EXPECT_FALSE(form->isAncestorOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(formClicks, 0);

    // Unlocked: everything back as it was.
    verification.answer = true;
    unlock->click();
    ASSERT_TRUE(waitUntil([&] { return cover() == nullptr; }));
    EXPECT_TRUE(scope().read(auth::sessionUnlockedProvider));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(field->text(), "brouillon");
    EXPECT_EQ(routeNames(), (std::vector<QString>{"/destination", "/form"}));
}

TEST_F(SessionCoverTest, MaintenanceCoversTheUnlockScreen) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    verification.answer = false;
    pauseFor(3s);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }));

    setMaintenance(true);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("maintenanceScreen"); }, 10000));
    setMaintenance(false);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }, 10000));
}

TEST_F(SessionCoverTest, SigningOutOnADestinationReturnsToTheStartAndItsLoginScreen) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    verification.answer = false;
    pauseFor(2s);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }));
    auto* signOut = cover()->findChild<QPushButton*>("biometricUnlockSignOut");
    ASSERT_NE(signOut, nullptr);
    signOut->click();

    ASSERT_TRUE(waitUntil([&] { return routeNames() == std::vector<QString>{"/"} && cover() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return root->findChild<auth::LoginScreen*>() != nullptr; }));
    EXPECT_TRUE(root->findChild<auth::LoginScreen*>()->isVisible());
}

TEST_F(SessionCoverTest, ASignOutFromAnotherPathOnADestinationAlsoReturnsToTheStart) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    runTask(scope().notifier(auth::authControllerProvider).signOut());
    ASSERT_TRUE(waitUntil([&] { return routeNames() == std::vector<QString>{"/"}; }));
    ASSERT_TRUE(waitUntil([&] { return root->findChild<auth::LoginScreen*>() != nullptr; }));
    EXPECT_EQ(cover(), nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
