/*
 * Drives the hash verifier screen by clicks, typed keys and file dialog answers, and checks the
 * widgets and the provider's state. The fixture builds a scope and a navigator, and open pushes a
 * screen whose window width decides between the desktop and the mobile layout. Helpers look up
 * widgets by that layout's name prefix, so one test body can run against either. Dialogs, hashing
 * and decryption may finish after the click that starts them, hence the waits before many
 * expectations. The scope outlives the screens opened on it, which the reopening test relies on.
 */
#include "fake_timer_source.h"
#include "file_selector/file_selector_plugin.h"
#include "hash_verifier_rig.h"
#include "identity/widgets/notice_box.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "screenshot.h"
#include "shell/root/responsive_layout.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "verification/screens/hash_verifier_desktop_layout.h"
#include "verification/screens/hash_verifier_mobile_layout.h"
#include "verification/screens/hash_verifier_screen.h"
#include "verification/services/format_file_size.h"
#include "verification/services/sha256_hex.h"
#include "verification/widgets/fingerprint_step.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using namespace quorvantis;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;
using verification::DecryptPhase;
using verification::HashPhase;
using verification::HashVerifierScreen;

constexpr char kEmail[] = "ana@example.org";
// The spaces inside the password matter: the test with edge spaces must show that trimming touches
// the ends and leaves these in place.
constexpr char kPassword[] = "correct horse battery";

// The hash verifier in a navigator over a root page, its file dialog the file-selector plugin with Qt's
// own dialog, which the tests answer as a user would.
class HashVerifierScreenTest : public quorvantis::testing::HashVerifierRig {
protected:
    // The plugin sits on the hub's host end and pluginSelector on the module end, so a file
    // request crosses the messenger and its answer comes back by the same road. Tests therefore
    // wait for the dialog instead of expecting it right after a click.
    runner::FileSelectorPlugin plugin{hub.hostEnd()};
    framework::FileSelector pluginSelector{module};
    // Handed to the screen in open, so that a test moves its delays forward with advance instead
    // of sleeping.
    quorvantis::testing::FakeTimerSource timers;
    std::unique_ptr<framework::Navigator> navigator;
    HashVerifierScreen* screen = nullptr;
    // Read once, in SetUp. A derived fixture has to change it in its constructor, which gtest runs
    // before SetUp.
    bool throughThePlugin = true;

    // The selector is chosen before the base SetUp because that call hands the pointer to the
    // scope's override; a later change would not reach the scope. The navigator comes after it,
    // since the scope must exist to be attached.
    void SetUp() override {
        selectorInUse = throughThePlugin ? &pluginSelector : &selector;
        HashVerifierRig::SetUp();
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        navigator = std::make_unique<framework::Navigator>([] {
            auto* root = new QLabel(QStringLiteral("accueil"));
            root->setObjectName(QStringLiteral("rootTestPage"));
            return root;
        });
        scope->attachTo(*navigator);
    }
    // Order matters: the screen was built with a reference to the scope, so the navigator goes
    // first, then widgets waiting for deferred deletion are destroyed by hand, and only then is
    // the scope released.
    void TearDown() override {
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope.reset();
    }

    // The navigator gets its size before the screen is pushed, so that desktop() and the screen
    // start from the same width. The wait covers the time until the layout exists and is visible.
    // Calling it again replaces the screen pointer, so tests pop the earlier screen first.
    HashVerifierScreen* open(QSize size) {
        navigator->resize(size);
        navigator->show();
        screen = new HashVerifierScreen(*scope, QString::fromLatin1(kEmail), timers);
        navigator->push(screen, QStringLiteral("/hash-verifier"));
        waitUntil([this] { return layout() != nullptr && layout()->isVisible(); });
        return screen;
    }
    // Follows the navigator's present width, not the one given to open, so after a resize the
    // helpers below look in the other layout. The tests count on 1100 being wide enough and 900
    // not.
    bool desktop() const { return navigator->width() >= shell::ResponsiveLayout::desktopMinimumWidth; }
    // Needs a screen from open. It can be null while the screen has not yet built the layout for
    // the present width, which is why the waits test it.
    QWidget* layout() const {
        return desktop() ? static_cast<QWidget*>(screen->desktopLayout()) : screen->mobileLayout();
    }
    QString prefix() const {
        return desktop() ? QStringLiteral("hashVerifierDesktop") : QStringLiteral("hashVerifierMobile");
    }
    // Finds a widget by prefix and name: Compare is hashVerifierDesktopCompare in a wide window
    // and hashVerifierMobileCompare in a narrow one. A missing widget, or one of another type than
    // W, records a failure and gives null without ending the test.
    template <typename W> W* part(const QString& name) const {
        W* widget = layout() != nullptr ? layout()->findChild<W*>(prefix() + name) : nullptr;
        EXPECT_NE(widget, nullptr) << (prefix() + name).toStdString();
        return widget;
    }
    // Uses isVisibleTo, which asks whether the widget would be visible if the layout were, so a
    // part scrolled out of view still counts as shown. An absent widget gives false just like a
    // hidden one.
    bool shown(const QString& name) const {
        auto* widget = layout()->findChild<QWidget*>(prefix() + name);
        return widget != nullptr && widget->isVisibleTo(layout());
    }
    // The asserts return from this helper alone; the calling test goes on with its next line.
    // Checking isEnabled first gives a clear message where a click on a disabled button would just
    // have no effect.
    void click(const QString& name) {
        auto* button = part<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The page scrolled so that the named part is in view; whatever the step, nothing overflows sideways.
    void screenshot(const QString& step, const QString& inView = {}) {
        auto* scroll = part<QScrollArea>(QStringLiteral("Scroll"));
        if (!inView.isEmpty()) {
            scroll->ensureWidgetVisible(part<QWidget>(inView), 0, 24);
        }
        // Lets pending layout and scroll work finish before the bar is measured and the picture
        // taken. A maximum of 0 means that the content is no wider than the viewport.
        QCoreApplication::processEvents();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << step.toStdString();
        // The window size is part of the name, so runs at different sizes keep separate pictures:
        // step 1_empty at 1280 by 720 gives hash_verifier_1_empty_1280x720.
        saveScreenshot(*navigator, QStringLiteral("hash_verifier_%1_%2x%3")
                                       .arg(step)
                                       .arg(navigator->width())
                                       .arg(navigator->height()));
    }

    // Searches the application's top-level windows for the name the plugin gives its dialog, so
    // another open file dialog would not be taken for it. Null means that none is showing, which
    // answerDialog waits for at its end.
    static QFileDialog* visibleDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible() &&
                dialog->objectName() == QLatin1String(runner::FileSelectorPlugin::kDialogName)) {
                return dialog;
            }
        }
        return nullptr;
    }
    // Answers the dialog that the control opens: a name in the test's folder, or a cancel.
    void answerDialog(const std::optional<QString>& name, QDialogButtonBox::StandardButton confirm) {
        // The request travels through the messenger, so the dialog may not be there yet when the
        // click returns.
        ASSERT_TRUE(waitUntil([] { return visibleDialog() != nullptr; }));
        QFileDialog* dialog = visibleDialog();
        // buttonBox and fileNameEdit are the object names inside Qt's own widget dialog; a native
        // system dialog would have no such children to find.
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        if (name) {
            // The directory is set first so that the bare name is resolved in the test's folder.
            // The confirm argument has to match the dialog's mode, Open for an import and Save for
            // a save, or button() finds nothing to click.
            dialog->setDirectory(folder.path());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(*name);
            buttons->button(confirm)->click();
        } else {
            buttons->button(QDialogButtonBox::Cancel)->click();
        }
        // Waiting for the dialog to go keeps the next call from finding and answering this one
        // again.
        ASSERT_TRUE(waitUntil([] { return visibleDialog() == nullptr; }));
    }
    // Returns once the state is no longer computing, which may be done, idle after a cancel, or
    // error; the caller checks which.
    void importThroughDialog(const std::optional<QString>& name) {
        click(QStringLiteral("Import"));
        answerDialog(name, QDialogButtonBox::Open);
        ASSERT_TRUE(waitUntil([this] { return state().hashPhase != HashPhase::computing; }, 30000));
    }
    // The field is a one-line edit in the wide layout and a multi-line one in the narrow layout,
    // so each needs its own type. It is cleared first because typed keys are added to what is
    // there, and real key events make the screen react as it would to a user.
    void typeExpected(const QString& text) {
        if (desktop()) {
            auto* field = part<QLineEdit>(QStringLiteral("Expected"));
            field->clear();
            QTest::keyClicks(field, text);
        } else {
            auto* field = part<QPlainTextEdit>(QStringLiteral("Expected"));
            field->clear();
            QTest::keyClicks(field, text);
        }
    }
    // Reads the widget, not the state's expectedHash. The two differ after a reopening or a change
    // of layout, when the field is empty and the state keeps its value.
    QString expectedText() {
        return desktop() ? part<QLineEdit>(QStringLiteral("Expected"))->text()
                         : part<QPlainTextEdit>(QStringLiteral("Expected"))->toPlainText();
    }
    // A blank password leaves the phase idle, so the wait ends without any decryption. The wait's
    // result is not asserted: a decryption that never ends shows up in the expectations the caller
    // makes next.
    void decrypt(const QString& typed) {
        auto* field = part<QLineEdit>(QStringLiteral("Password"));
        field->clear();
        QTest::keyClicks(field, typed);
        click(QStringLiteral("Decrypt"));
        waitUntil([this] { return state().decryptPhase != DecryptPhase::decrypting; }, 30000);
    }
    // Gives an empty text when no bar is up, so a test can wait for a message or check that there
    // is none.
    QString snackText() const {
        const framework::SnackBar* bar = framework::SnackBar::current(*layout());
        return bar != nullptr ? bar->text() : QString();
    }
    // Deferred deletions are run at once so that a dismissed bar does not linger into the next
    // step's checks.
    void dismissSnack() {
        if (framework::SnackBar* bar = framework::SnackBar::current(*layout())) {
            bar->dismiss();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Writes a ZIP encrypted with kPassword to preuve.bin in the test's folder and gives its path.
    // A second call opens the same name for writing and so replaces the file.
    QString archiveFile() {
        return fileOf(QStringLiteral("preuve.bin"),
                      encryptedArchive(QString::fromLatin1(kPassword), plainZip()));
    }
    // Runs unzip -t, which checks the entries without extracting them. If the program cannot be
    // started, waitForFinished gives false and the archive counts as refused. The exit code has a
    // meaning only after a normal exit, hence the order of the checks.
    static bool unzipAccepts(const QString& path) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
        return unzip.waitForFinished(30000) && unzip.exitStatus() == QProcess::NormalExit &&
               unzip.exitCode() == 0;
    }
};

// The parameter is the window size, and through it the layout: 1280 wide gives the desktop one,
// 600 and 360 the mobile one.
class BothLayouts : public HashVerifierScreenTest, public ::testing::WithParamInterface<QSize> {};

// Every step as a user goes through it, through Qt's own file dialog, with a screenshot of each.
TEST_P(BothLayouts, ImportCompareDecryptAndSaveAnArchive) {
    const QString bin = archiveFile();
    open(GetParam());
    // Before an import nothing past the first step is offered, and there is nothing yet to
    // restart.
    EXPECT_FALSE(shown(QStringLiteral("FingerprintStep")));
    EXPECT_FALSE(shown(QStringLiteral("CompareStep")));
    EXPECT_FALSE(shown(QStringLiteral("DecryptStep")));
    EXPECT_FALSE(shown(QStringLiteral("Restart")));
    if (desktop()) {
        EXPECT_EQ(screen->desktopLayout()->sidebar()->selectedIndex(), 4);
        EXPECT_EQ(screen->desktopLayout()->sidebar()->userEmail(), QString::fromLatin1(kEmail));
        EXPECT_FALSE(screen->desktopLayout()->sidebar()->isAdmin());
        EXPECT_LE(
            screen->desktopLayout()->findChild<QWidget*>(QStringLiteral("hashVerifierDesktopCard"))->width(),
            verification::HashVerifierDesktopLayout::cardMaxWidth);
        // findChild also returns hidden widgets, so the title can be read before its step is
        // shown.
        EXPECT_EQ(part<QLabel>(QStringLiteral("DecryptSectionTitle"))->text(),
                  QStringLiteral("4. ") + tr("hash_verifier.decrypt_title"));
    } else {
        EXPECT_EQ(layout()->findChild<QWidget*>(QStringLiteral("hashVerifierMobileAppBar"))->isVisible(),
                  true);
    }
    screenshot(QStringLiteral("1_empty"));

    // A cancelled dialog must leave the state as it was: idle, with no file name on the page.
    importThroughDialog(std::nullopt);
    EXPECT_EQ(state().hashPhase, HashPhase::idle);
    EXPECT_FALSE(shown(QStringLiteral("FileName")));

    importThroughDialog(QStringLiteral("preuve.bin"));
    ASSERT_EQ(state().hashPhase, HashPhase::done);
    QFile file(bin);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected fingerprint is taken over the encrypted file as it lies on disk, not over the
    // ZIP inside it.
    const QString hash = verification::sha256Hex(file.readAll());
    const QString size = verification::formatFileSize(localisation, QFileInfo(bin).size());
    EXPECT_EQ(part<QPlainTextEdit>(QStringLiteral("Hash"))->toPlainText(), hash);
    if (desktop()) {
        EXPECT_EQ(part<QLabel>(QStringLiteral("FileName"))->text(),
                  tr("ui.hash_verifier_desktop_layout.fichier", {{"fileName", "preuve.bin"}}));
        EXPECT_EQ(part<QLabel>(QStringLiteral("FileSize"))->text(),
                  tr("ui.hash_verifier_desktop_layout.taille", {{"formatSize", size}}));
    } else {
        EXPECT_EQ(part<QLabel>(QStringLiteral("FileName"))->text(), QStringLiteral("Fichier : preuve.bin"));
        EXPECT_EQ(part<QLabel>(QStringLiteral("FileSize"))->text(), QStringLiteral("Taille : ") + size);
    }
    EXPECT_TRUE(shown(QStringLiteral("Restart")));
    EXPECT_TRUE(shown(QStringLiteral("DecryptStep")));
    screenshot(QStringLiteral("2_fingerprint"));

    EXPECT_FALSE(part<QPushButton>(QStringLiteral("Compare"))->isEnabled());
    // Spaces alone count as no input, so Compare stays disabled.
    typeExpected(QStringLiteral("   "));
    EXPECT_FALSE(part<QPushButton>(QStringLiteral("Compare"))->isEnabled());
    // Capitals and spaces at the ends must not prevent a match: the field holds two spaces, the 64
    // digits in upper case and one more space.
    typeExpected(QStringLiteral("  ") + hash.toUpper() + QStringLiteral(" "));
    click(QStringLiteral("Compare"));
    EXPECT_TRUE(shown(QStringLiteral("Match")));
    EXPECT_FALSE(shown(QStringLiteral("Mismatch")));
    screenshot(QStringLiteral("3_match"), QStringLiteral("Match"));
    // The key lands after the trailing space, so the trimmed text is now the 64 digits, a space
    // and a 0, 66 characters in all. Typing must hide the old verdict at once, and a new
    // comparison must say that this is no fingerprint instead of calling it a mismatch. The cast
    // gives the two branches of the conditional a common pointer type.
    QTest::keyClicks(desktop() ? static_cast<QWidget*>(part<QLineEdit>(QStringLiteral("Expected")))
                               : part<QPlainTextEdit>(QStringLiteral("Expected")),
                     QStringLiteral("0"));
    EXPECT_FALSE(shown(QStringLiteral("Match")));
    click(QStringLiteral("Compare"));
    EXPECT_FALSE(shown(QStringLiteral("Mismatch")));
    EXPECT_TRUE(shown(QStringLiteral("NoFingerprint")));
    screenshot(QStringLiteral("3_no_fingerprint"), QStringLiteral("NoFingerprint"));
    // A well-formed fingerprint of other bytes: this is the case that does earn a mismatch.
    typeExpected(verification::sha256Hex(QByteArray("un autre fichier")));
    EXPECT_FALSE(shown(QStringLiteral("NoFingerprint")));
    click(QStringLiteral("Compare"));
    EXPECT_TRUE(shown(QStringLiteral("Mismatch")));
    EXPECT_FALSE(shown(QStringLiteral("NoFingerprint")));
    screenshot(QStringLiteral("3_mismatch"), QStringLiteral("Mismatch"));

    // A blank field does nothing, and shows nothing.
    decrypt(QStringLiteral("  "));
    EXPECT_EQ(state().decryptPhase, DecryptPhase::idle);
    EXPECT_FALSE(shown(QStringLiteral("DecryptError")));
    decrypt(QStringLiteral("wrong password"));
    EXPECT_EQ(state().decryptPhase, DecryptPhase::error);
    EXPECT_TRUE(shown(QStringLiteral("DecryptError")));
    EXPECT_FALSE(shown(QStringLiteral("Save")));
    screenshot(QStringLiteral("4_wrong_password"), QStringLiteral("DecryptError"));
    // Edge spaces, in both layouts: the typed text fails, the trimmed one opens the archive.
    decrypt(QStringLiteral(" ") + QString::fromLatin1(kPassword) + QStringLiteral("  "));
    ASSERT_EQ(state().decryptPhase, DecryptPhase::done);
    EXPECT_FALSE(shown(QStringLiteral("DecryptError")));
    EXPECT_TRUE(shown(QStringLiteral("DecryptSuccess")));
    EXPECT_TRUE(part<QPushButton>(QStringLiteral("Save"))->isEnabled());
    screenshot(QStringLiteral("5_decrypted"), QStringLiteral("Save"));

    click(QStringLiteral("Save"));
    // Cancelling the save is not an error, so neither a message nor a saved path may appear.
    answerDialog(std::nullopt, QDialogButtonBox::Save);
    EXPECT_TRUE(waitUntil([] { return true; }, 50));
    EXPECT_EQ(snackText(), QString());
    EXPECT_EQ(state().savedPath, std::nullopt);

    click(QStringLiteral("Save"));
    ASSERT_TRUE(waitUntil([] { return visibleDialog() != nullptr; }));
    EXPECT_EQ(visibleDialog()->windowTitle(),
              tr("ui.hash_verifier_provider.enregistrer_l_archive_dechiffree"));
    // The suggested name comes from the imported one: preuve.bin loses its extension and gains
    // _decrypted.zip.
    EXPECT_EQ(visibleDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
              QStringLiteral("preuve_decrypted.zip"));
    // The name is typed without an extension, and the file must still arrive as ouverte.zip.
    answerDialog(QStringLiteral("ouverte"), QDialogButtonBox::Save);
    const QString saved = QDir(folder.path()).absoluteFilePath(QStringLiteral("ouverte.zip"));
    ASSERT_TRUE(waitUntil([&] { return state().savedPath == saved; }));
    // Checks the saved bytes with an outside program, so that a file still encrypted or cut short
    // would fail here even though the state reports a path.
    EXPECT_TRUE(unzipAccepts(saved));
    // The layouts differ after a save. The wide one shows the full path and lets the user save
    // again; the narrow one names just the file, puts that name on the button and disables it.
    if (desktop()) {
        EXPECT_EQ(snackText(), tr("ui.hash_verifier_desktop_layout.enregistre_dans", {{"path", saved}}));
        EXPECT_EQ(part<QLabel>(QStringLiteral("SavedPath"))->text(), saved);
        EXPECT_TRUE(part<QPushButton>(QStringLiteral("Save"))->isEnabled());
    } else {
        EXPECT_EQ(snackText(),
                  tr("ui.hash_verifier_mobile_layout.enregistre", {{"fileName", "ouverte.zip"}}));
        EXPECT_FALSE(part<QPushButton>(QStringLiteral("Save"))->isEnabled());
        EXPECT_EQ(part<QPushButton>(QStringLiteral("Save"))->text(), QStringLiteral("ouverte.zip"));
    }
    screenshot(QStringLiteral("6_saved"), desktop() ? QStringLiteral("SavedPath") : QStringLiteral("Save"));
    dismissSnack();

    if (!desktop()) {
        // Decrypting again offers the save again.
        decrypt(QString::fromLatin1(kPassword));
        EXPECT_TRUE(part<QPushButton>(QStringLiteral("Save"))->isEnabled());
        EXPECT_EQ(part<QPushButton>(QStringLiteral("Save"))->text(), tr("hash_verifier.save_decrypted"));
    }

    // Restart has to clear both the shared state and the text typed in the fields, which the
    // widgets hold themselves.
    click(QStringLiteral("Restart"));
    EXPECT_EQ(state(), verification::HashVerifierState::initial());
    EXPECT_EQ(expectedText(), QString());
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("Password"))->text(), QString());
    EXPECT_FALSE(shown(QStringLiteral("FingerprintStep")));
    EXPECT_FALSE(shown(QStringLiteral("Restart")));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BothLayouts,
                         ::testing::Values(QSize(1280, 720), QSize(600, 900), QSize(360, 740)),
                         [](const auto& info) {
                             // Makes names such as w1280 and w600. gtest needs them unique and
                             // free of punctuation, so two sizes of equal width would clash here.
                             return QStringLiteral("w%1").arg(info.param.width()).toStdString();
                         });

TEST_F(HashVerifierScreenTest, AnyFileCanBeTriedForDecryption) {
    open({600, 900});
    const QString path = fileOf(QStringLiteral("notes.txt"), "pas une archive");
    importThroughDialog(QStringLiteral("notes.txt"));
    // The file is deleted between import and decryption. That the error is about the format and
    // not about a missing file shows that decryption works from what the import kept.
    ASSERT_TRUE(QFile::remove(path));
    // Offered whatever the file; one too short to be an archive says so.
    decrypt(QStringLiteral("quelconque"));
    EXPECT_EQ(part<identity::NoticeBox>(QStringLiteral("DecryptError"))->text(),
              tr("ui.hash_verifier_provider.archive_format_inattendu"));
    EXPECT_FALSE(shown(QStringLiteral("ImportError")));
}

TEST_F(HashVerifierScreenTest, ReopeningShowsTheStateWithEmptyFields) {
    const QString bin = archiveFile();
    open({1280, 720});
    importThroughDialog(QStringLiteral("preuve.bin"));
    typeExpected(verification::sha256Hex(QByteArray("un autre fichier")));
    QTest::keyClicks(part<QLineEdit>(QStringLiteral("Password")), QStringLiteral("secret"));
    click(QStringLiteral("Compare"));
    ASSERT_EQ(state().hashMatches, false);

    // Popping and running the deferred deletions ends the first screen before open makes the
    // second. The scope stays, and with it the file, the verdict and the expected value.
    navigator->pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open({1280, 720});
    EXPECT_EQ(part<QLabel>(QStringLiteral("FileName"))->text(),
              tr("ui.hash_verifier_desktop_layout.fichier", {{"fileName", "preuve.bin"}}));
    EXPECT_TRUE(shown(QStringLiteral("Mismatch")));
    EXPECT_EQ(expectedText(), QString());
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("Password"))->text(), QString());
    EXPECT_TRUE(part<QLineEdit>(QStringLiteral("Password"))->echoMode() == QLineEdit::Password);
    // The button follows the state's expected value, not the empty field.
    EXPECT_TRUE(part<QPushButton>(QStringLiteral("Compare"))->isEnabled());
}

TEST_F(HashVerifierScreenTest, CrossingTheWidthSwapsInAFreshLayoutOverTheSameState) {
    archiveFile();
    open({1280, 720});
    importThroughDialog(QStringLiteral("preuve.bin"));
    typeExpected(QStringLiteral("abcd"));
    QTest::keyClicks(part<QLineEdit>(QStringLiteral("Password")), QStringLiteral("secret"));
    // A QPointer turns null when its widget is destroyed, so the check below proves that the old
    // layout is gone and not merely hidden.
    QPointer<QWidget> wide = screen->desktopLayout();

    navigator->resize(900, 720);
    ASSERT_TRUE(waitUntil(
        [this] { return screen->mobileLayout() != nullptr && screen->mobileLayout()->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wide.isNull());
    EXPECT_EQ(screen->desktopLayout(), nullptr);
    EXPECT_EQ(part<QLabel>(QStringLiteral("FileName"))->text(), QStringLiteral("Fichier : preuve.bin"));
    EXPECT_EQ(expectedText(), QString());
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("Password"))->text(), QString());
    // The new layout's fields start empty, but the value typed in the old one stays in the state.
    EXPECT_EQ(state().expectedHash, QStringLiteral("abcd"));

    // typeExpected clears before it types, so the state ends up with ef and not abcdef.
    typeExpected(QStringLiteral("ef"));
    navigator->resize(1100, 720);
    ASSERT_TRUE(waitUntil(
        [this] { return screen->desktopLayout() != nullptr && screen->desktopLayout()->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen->mobileLayout(), nullptr);
    EXPECT_EQ(expectedText(), QString());
    EXPECT_EQ(state().expectedHash, QStringLiteral("ef"));
}

TEST_F(HashVerifierScreenTest, CopyingShowsTheCheckUntilTheFirstOfItsDelaysEnds) {
    fileOf(QStringLiteral("a.txt"), "a");
    open({1280, 720});
    importThroughDialog(QStringLiteral("a.txt"));
    auto* copy = part<QToolButton>(QStringLiteral("CopyHash"));
    auto* step = layout()->findChild<verification::FingerprintStep*>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(copy->toolTip(), tr("hash_verifier.copy_hash"));
    QTest::mouseClick(copy, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return step->copied(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), verification::sha256Hex("a"));
    EXPECT_EQ(copy->toolTip(), tr("hash_verifier.copied"));
    // The first click's delay is still running after 1500 ms, and the second click adds a timer
    // beside it instead of replacing it. After 600 more, 2100 ms in all, the first delay has ended
    // and takes the check away, although the second click is only 600 ms old.
    timers.advance(std::chrono::milliseconds(1500));
    QTest::mouseClick(copy, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return timers.timers.size() == 2; }));
    EXPECT_TRUE(step->copied());
    timers.advance(std::chrono::milliseconds(600));
    EXPECT_FALSE(step->copied());
    EXPECT_EQ(copy->toolTip(), tr("hash_verifier.copy_hash"));
    screenshot(QStringLiteral("copied"));
}

// A scripted dialog: files that are gone and saves that fail.
class ScriptedDialog : public HashVerifierScreenTest {
protected:
    // Set here because SetUp reads it to choose between the two selectors.
    ScriptedDialog() { throughThePlugin = false; }
};

TEST_F(ScriptedDialog, AnImportErrorStaysInStepOneUntilTheNextImport) {
    for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
        SCOPED_TRACE(size.width());
        // The scripted answers are queued before the clicks: first a file that exists, then a path
        // in the folder where nothing was written.
        selector.opens.push_back(fileOf(QStringLiteral("avant.txt"), "avant"));
        selector.opens.push_back(folder.filePath(QStringLiteral("disparu.pdf")));
        open(size);
        click(QStringLiteral("Import"));
        ASSERT_TRUE(waitUntil([this] { return state().hashPhase == HashPhase::done; }));
        click(QStringLiteral("Import"));
        ASSERT_TRUE(waitUntil([this] { return state().hashPhase == HashPhase::error; }));
        EXPECT_TRUE(shown(QStringLiteral("ImportError")));
        ASSERT_TRUE(state().hashError.has_value());
        // The state keeps the error with its prefix, while the notice shows the text without it.
        EXPECT_EQ(QStringLiteral("Exception: ") +
                      part<identity::NoticeBox>(QStringLiteral("ImportError"))->text(),
                  *state().hashError);
        // The earlier file's steps stay.
        EXPECT_TRUE(shown(QStringLiteral("FingerprintStep")));
        screenshot(QStringLiteral("import_error"));
        // A cancel as the next answer: even an import that picks nothing takes the old error away
        // and brings the phase back to idle.
        selector.opens.push_back(std::nullopt);
        click(QStringLiteral("Import"));
        ASSERT_TRUE(waitUntil([this] { return state().hashPhase == HashPhase::idle; }));
        EXPECT_FALSE(shown(QStringLiteral("ImportError")));
        // Both sizes share one scope, so the state is reset and the screen destroyed before the
        // next round; otherwise the second would begin with the first one's file.
        notifier().reset();
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A failed save is shown, not only left to the uncaught-error log.
using FailingSave = ScriptedDialog;

// The alias gives these tests a suite name of their own on the same fixture. Both layouts go
// through the same failure in turn.
TEST_F(FailingSave, ARefusedWriteIsARedSnackBarAndTheStateStays) {
    for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
        SCOPED_TRACE(size.width());
        selector.opens.push_back(archiveFile());
        open(size);
        click(QStringLiteral("Import"));
        ASSERT_TRUE(waitUntil([this] { return state().hashPhase == HashPhase::done; }, 30000));
        decrypt(QString::fromLatin1(kPassword));
        ASSERT_EQ(state().decryptPhase, DecryptPhase::done);
        // Set after the decryption, so that the save is the step that fails.
        selector.saveFailure = QStringLiteral("No space left on device");
        click(QStringLiteral("Save"));
        ASSERT_TRUE(waitUntil([this] { return !snackText().isEmpty(); }));
        EXPECT_EQ(snackText(), tr("ui.hash_verifier_screen.echec_de_l_enregistrement",
                                  {{"e", "No space left on device"}}));
        // The colour is searched for in its #AARRGGBB form, so the style sheet must spell it with
        // the alpha part for this to pass.
        EXPECT_TRUE(framework::SnackBar::current(*layout())->styleSheet().contains(
            framework::Palette::draftRed.name(QColor::HexArgb)));
        // No path is recorded and the button stays enabled, so the user can try the save again.
        EXPECT_EQ(state().savedPath, std::nullopt);
        EXPECT_TRUE(part<QPushButton>(QStringLiteral("Save"))->isEnabled());
        screenshot(QStringLiteral("save_failed"), QStringLiteral("Save"));
        dismissSnack();
        notifier().reset();
        // The failure, like the state, would otherwise carry over into the round for the second
        // size.
        selector.saveFailure.reset();
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace QV_UNIT_ID
} // namespace
