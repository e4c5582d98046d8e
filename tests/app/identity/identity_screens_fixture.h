/*
 * Runs the identity screens inside a complete application root whose provider container carries
 * test overrides, so that tests click widgets by object name and read the result from the
 * navigator. SetUp builds the container, then the account and its sign-in, then the root, and
 * TearDown drops the root before the rest. The lookup helpers search below the root and therefore
 * need a SetUp that ran to its end. The counting store shares storeRequests with the tests, which
 * compare its value before and after an action.
 */
#pragma once

#include "auth_scope_fixture.h"
#include "identity_binding_fixture.h"
#include "identity_providers.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "shell/root/app_root.h"
#include "state/state_provider.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace quorvantis::testing {

// Stands for a provider of a subsystem above identity that a restored phrase must start afresh: a value
// set on it is gone once it has been invalidated.
inline const framework::state::StateProvider<int> phraseRestoreProbe(
    "phraseRestoreProbe", [](framework::state::Ref&) { return 0; }, framework::state::Lifetime::keepAlive);

// The identity screens in the application root over the stand-in: alice signed in at the hosted
// authentication and in the auth controller, a memory box, the workspace cipher, and a document store
// that counts the requests it sends.
class IdentityScreensFixture : public AuthScopeFixture {
protected:
    // The container takes the override list as it is built, so each replacement is pushed before
    // that. The controller must have left its loading state before the sign-in and setSignedInUser
    // follow.
    void SetUp() override {
        AuthScopeFixture::SetUp();
        auto list = overrides();
        // The provider hands out a pointer to the fixture's own member, so whatever reads the
        // store through the container raises storeRequests.
        list.push_back(framework::documents::firebaseFirestoreProvider.overrideWithValue(&countingStore));
        // The list holds the probe alone: a test sets a value on it and sees from its return to 0
        // that it was invalidated.
        list.push_back(identity::phraseRestoreDependentsProvider.overrideWithValue(
            std::vector<const framework::state::ProviderBase*>{&phraseRestoreProbe}));
        list.push_back(identity::workspaceKeyUnwrapperProvider.overrideWithValue(
            std::make_shared<workspaces::WorkspaceCipher>()));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
        alice = QString::fromStdString(createUser("alice@example.org", "pass-1234"));
        ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
        signInDirectly("alice@example.org", "pass-1234");
        controller().setSignedInUser(auth::AppUser{alice});
        // The last argument is a factory for the gate widget. A plain label takes its place, found
        // by its object name.
        root = std::make_unique<shell::AppRoot>(*scope, localisation,
                                                QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"), [] {
                                                    auto* gate = new QLabel(QStringLiteral("gate"));
                                                    gate->setObjectName(QStringLiteral("gateStandIn"));
                                                    return gate;
                                                });
        root->resize(1280, 720);
        root->show();
    }
    void TearDown() override {
        // The root was built on the container, which belongs to the base fixture, so it has to go
        // before the base tears down.
        root.reset();
        AuthScopeFixture::TearDown();
    }

    framework::Navigator& navigator() { return *root->navigator(); }
    template <typename Screen> Screen* push(Screen* screen) {
        navigator().push(screen);
        return screen;
    }
    // Null when the top route is a screen of another type, so a test can also use it to show that
    // a screen is not open.
    template <typename Screen> Screen* top() { return qobject_cast<Screen*>(navigator().top()); }
    bool backAtTheFirstRoute() { return navigator().routes().size() == 1; }

    // A missing widget fails the test but null is still returned, so a caller must check before it
    // dereferences.
    template <typename T = QWidget> T* child(const QString& name) {
        T* found = root->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Absent and hidden widgets both give false, and neither counts as a failure here, unlike in
    // child().
    bool shown(const QString& name) {
        const QWidget* found = root->findChild<QWidget*>(name);
        return found != nullptr && found->isVisible();
    }
    // The assertion leaves only this helper, so the calling test goes on after a missing button. A
    // press and a release are sent, to which a disabled button does not react.
    void click(const QString& name) {
        auto* button = child<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Without a bar the result is a null string, which compares equal to an empty one.
    QString snackBarText() {
        const framework::SnackBar* bar = framework::SnackBar::current(*root);
        return bar != nullptr ? bar->text() : QString();
    }
    std::optional<QString> storedPhrase() const { return box.get(QStringLiteral("user_mnemonic")); }

    // A PNG of widget under QV_SCREENSHOT_DIR when that is set, to look at.
    static void screenshot(QWidget& widget, const QString& name) {
        // An unset or empty variable skips the picture, so an ordinary run writes no files.
        const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
    }
    // The screenshot at both widths the screens are looked at.
    void screenshots(const QString& name) {
        // Events are processed after each resize so that the layout has followed before the grab.
        // The width ends the name, as in name_1280 and name_600, and SetUp's size is put back
        // afterwards.
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            root->resize(size);
            QCoreApplication::processEvents();
            screenshot(*root, name + QStringLiteral("_%1").arg(size.width()));
        }
        root->resize(1280, 720);
        QCoreApplication::processEvents();
    }

    void breakTheStore() {
        quorvantis::testing::answerStoreRequests(*backend.server, quorvantis::testing::kStoreRequests, 503);
    }

    int storeRequests = 0;
    // The token callback doubles as the counter: it adds one, then passes the refresh flag on to
    // the real token source and returns its answer unchanged.
    framework::documents::FirebaseFirestore countingStore{
        module, options,
        [this, token = framework::documents::FirebaseFirestore::signedInUserOf(auth)](bool refresh) {
            ++storeRequests;
            return token(refresh);
        }};
    // What createUser returned for the account. The same value names the signed-in user and the
    // owner of the documents a test lays down.
    QString alice;
    IdentityDocuments documentsOf{backend.server->documents()};
    std::unique_ptr<shell::AppRoot> root;
};

} // namespace quorvantis::testing
