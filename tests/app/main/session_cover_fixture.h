#pragma once

#include "auth_backend_fixture.h"
#include "auth_providers.h"
#include "fake_app_lifecycle.h"
#include "fake_local_verification.h"
#include "fake_secure_storage.h"
#include "hosted/documents/firebase_firestore.h"
#include "in_memory_secure_box_store.h"
#include "module_gates.h"
#include "module_interface.h"
#include "platform/audio_recorder.h"
#include "platform/geolocator.h"
#include "platform/url_launcher.h"
#include "session_providers.h"
#include "shell/root/app_root.h"
#include "shell/root/root_gate_layer.h"
#include "shell/sidebar/desktop_sidebar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <chrono>
#include <memory>
#include <vector>

namespace quorvantis::testing {

// The root scope as the module wires it, over the real plugins and the stand-in, with a lifecycle and a
// clock the test moves and the local verification the test picks (the fake unless a test sets
// localVerification before SetUp).
class SessionCoverFixture : public AuthBackendFixture {
protected:
    static constexpr char kEmail[] = "verrou@quorvantis.test";
    static constexpr char kPassword[] = "pass-1234";
    using State = framework::AppLifecycle::State;

    void SetUp() override {
        AuthBackendFixture::SetUp();
        // Runs to its end before the interface is built, so the service handed over below has
        // already been started.
        runTask(gates.startRemoteConfig());
        app::ModuleClients clients;
        clients.box = &box;
        clients.remoteConfig = &gates.service();
        clients.hostedAuth = &auth;
        clients.documentStore = &documentStore;
        clients.backendAccess = &backendAccess;
        clients.backendOrigin = origin;
        clients.secureStorage = &secureStorage;
        clients.localVerification = localVerification;
        clients.geolocator = geolocator;
        clients.audioRecorder = audioRecorder;
        clients.urlLauncher = &urlLauncher;
        clients.localisation = &localisation;
        clients.lifecycle = &lifecycle;
        // Reads the member at each call, so moving now changes the module's time without
        // rebuilding anything.
        clients.clock = [this] {
            return now;
        };
        moduleInterface = std::make_unique<app::ModuleInterface>(clients);
    }
    void TearDown() override {
        // The window was made by the interface, and the interface was given pointers into this
        // fixture, so they go in this order and before the base is torn down.
        root.reset();
        moduleInterface.reset();
        AuthBackendFixture::TearDown();
    }

    framework::state::ProviderContainer& scope() { return moduleInterface->scope(); }

    // A user with an enrolled factor, signed in and unlocked in this run, in the window.
    void startSignedIn() {
        createUser(kEmail, kPassword, "+33612345678");
        ASSERT_NO_FATAL_FAILURE(signInWithSecondFactor(kEmail, kPassword, "+33612345678"));
        // The enrolment arrives asynchronously; testing hasData() first keeps the value from being
        // dereferenced before there is one.
        ASSERT_TRUE(waitUntil([&] {
            const auto& factor = scope().read(auth::mfaEnrolledProvider);
            return factor.hasData() && *factor.valueOrNull();
        }));
        // Set before the window is built, so that the root starts from an unlocked session.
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
        // Replacing keeps the stack one deep, while the later push adds to it: "/" becomes
        // "/destination", then "/destination" with "/form" above.
        root->navigator()->replace(destination, QStringLiteral("/destination"));
        form = new QWidget;
        form->setObjectName(QStringLiteral("formPage"));
        field = new QLineEdit;
        field->setObjectName(QStringLiteral("formField"));
        button = new QPushButton(QStringLiteral("Envoyer"));
        button->setObjectName(QStringLiteral("formButton"));
        // The count lets a test show that a click aimed at the covered button never reached it.
        QObject::connect(button, &QPushButton::clicked, [this] { ++formClicks; });
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(field);
        layout->addWidget(button);
        root->navigator()->push(form, QStringLiteral("/form"));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(routeNames(), (std::vector<QString>{"/destination", "/form"}))
            << "the gate is out of the stack";
        // This draft is what tests look for after unlocking, to show that the form was kept and
        // not built again.
        QTest::keyClicks(field, QStringLiteral("brouillon"));
        // A child of the window, so Qt deletes it with root and the pointer must not be used after
        // that.
        dialog = new QDialog(root.get());
        dialog->setObjectName(QStringLiteral("openDialog"));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }

    // A destination that hosts the desktop sidebar with entry selected, in place of the gate, and a click
    // on the sidebar's entry of that object name.
    void clickSidebarEntry(int selected, const char* entry) {
        auto* host = new QWidget;
        host->setObjectName(QStringLiteral("sidebarHost"));
        auto* row = new QHBoxLayout(host);
        row->addWidget(new shell::DesktopSidebar(localisation, selected, QString::fromLatin1(kEmail), false));
        row->addStretch(1);
        root->navigator()->replace(host, QStringLiteral("/host"));
        QWidget* item = nullptr;
        // The entry may not be there or visible at once, so the search is repeated until the click
        // has a visible target.
        ASSERT_TRUE(waitUntil([&] {
            item = host->findChild<QWidget*>(QString::fromLatin1(entry));
            return item != nullptr && item->isVisible();
        }));
        QTest::mouseClick(item, Qt::LeftButton);
    }

    // The clock moves between the two states, so a pause of any length costs no waiting: 1900 ms
    // brings no cover, 2 s brings the unlock screen. The window itself stays shown throughout.
    void pauseFor(std::chrono::milliseconds length) {
        lifecycle.moveTo(State::paused);
        now += length;
        lifecycle.moveTo(State::resumed);
    }

    // Null when nothing covers the routes.
    QWidget* cover() const { return root->gateLayer()->coverPage(); }
    // A cover of the right name that is hidden does not count.
    bool coveredBy(const char* name) const {
        return cover() != nullptr && cover()->objectName() == QLatin1String(name) && cover()->isVisible();
    }
    // Changes the backend's value alone; the module learns of it later, so callers wait for the
    // cover to change. The switch travels as the text "true" or "false", not as a JSON boolean.
    void setMaintenance(bool on) {
        ASSERT_EQ(backend.put("/control/remote-config", {{"maintenance_mode", on ? "true" : "false"}}).status,
                  200);
    }
    // Listed from the bottom of the stack to the top, so a pushed page comes last.
    std::vector<QString> routeNames() const {
        std::vector<QString> names;
        for (const auto& route : root->navigator()->routes()) {
            names.push_back(route.name);
        }
        return names;
    }

    // The short poll interval lets a changed maintenance switch be noticed within a test's wait.
    ModuleGates gates{module, options, std::chrono::milliseconds(50)};
    FailableMemoryBox box;
    FakeSecureStorage secureStorage;
    FakeLocalVerification verification;
    framework::LocalVerification* localVerification = &verification;
    // The facilities a test gives the field-capture screens, none unless set before SetUp.
    framework::Geolocator* geolocator = nullptr;
    framework::AudioRecorder* audioRecorder = nullptr;
    FakeAppLifecycle lifecycle;
    framework::documents::FirebaseFirestore documentStore{
        module, options, framework::documents::FirebaseFirestore::signedInUserOf(auth)};
    framework::UrlLauncher urlLauncher{module};
    // Starts at the real time but then moves only when a test moves it, so time spent waiting for
    // windows never lengthens a pause.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    std::unique_ptr<app::ModuleInterface> moduleInterface;
    // Declared after the interface, so that it is destroyed before it, the same order as in
    // TearDown().
    std::unique_ptr<shell::AppRoot> root;
    // Borrowed pointers, null until openDestinationFormAndDialog() sets them; the widgets belong
    // to the window's tree.
    QWidget* form = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    QDialog* dialog = nullptr;
    int formClicks = 0;
};

} // namespace quorvantis::testing
