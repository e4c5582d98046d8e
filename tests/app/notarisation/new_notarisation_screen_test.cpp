/*
 * Drives the new-notarisation screen with clicks and key presses inside a navigator, then checks
 * what it shows, what the repository stored and which notifications went out. A typical test
 * scripts an answer for the file dialog, fills the form, presses Start and waits on the screen's
 * state or the success dialog while the event loop runs the pipeline. The desktop and mobile
 * layouts exist together and share one form, so the helpers first settle which one is shown and
 * look widgets up by its name prefix. Billing figures are written to the test backend and reach
 * the screen only when its scope reads them again. A derived fixture swaps the scripted dialog for
 * the file-selector plugin and Qt's own dialog.
 */
#include "billing/billing_providers.h"
#include "file_selector/file_selector_plugin.h"
#include "navigation/overlay_toast.h"
#include "navigation/snack_bar.h"
#include "new_notarisation_screen_fixture.h"
#include "notarisation/screens/anchoring_type_options.h"
#include "notarisation/screens/import_zone.h"
#include "notarisation/screens/new_notarisation_desktop_layout.h"
#include "notarisation/screens/new_notarisation_mobile_layout.h"
#include "notarisation/widgets/notarisation_console_panel.h"
#include "qt_printers.h"
#include "screenshot.h"
#include "shell/root/responsive_layout.h"
#include "shell/widgets/copied_toast.h"
#include "theme/palette.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace fw = quorvantis::framework;
using namespace quorvantis::notarisation;
namespace billing = quorvantis::billing;
using quorvantis::testing::pressDialogButton;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::shownDialog;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Upper bound for waiting on a whole run, two minutes in milliseconds. It is a limit and not a
// delay: the waits end as soon as their condition holds.
constexpr int kRunMs = 120000;

// Adds to the screen fixture the steps the tests share: picking files, filling the form, reaching
// widgets of the shown layout and setting the billing figures. The look-ups build object names
// from a layout prefix and a part, so renaming a widget in either layout breaks them here.
class NewNotarisationScreenTest : public quorvantis::testing::NewNotarisationScreenFixture {
protected:
    // The layout the screen shows at its width, by the prefix of its object names.
    static QString prefixOf(const NewNotarisationScreen& screen) {
        // Compares the current page by pointer with the desktop layout. Any other page counts as
        // mobile, so the answer follows the real layout switch and not a width kept here.
        return screen.responsiveLayout()->current() == screen.desktopLayout()
                   ? QStringLiteral("newNotarisationDesktop")
                   : QStringLiteral("newNotarisationMobile");
    }
    // Both layouts have widgets with matching names after their prefix. Starting a search from
    // this widget keeps it from reaching the hidden layout.
    QWidget* shownLayout(const NewNotarisationScreen& screen) { return screen.responsiveLayout()->current(); }

    // Picks through the scripted dialog, so it works only while that one is in use: with another
    // selector its call counter would stand still and the wait would fail. The assertion leaves
    // just this helper, and the calling test goes on.
    void pick(NewNotarisationScreen& screen, const QStringList& paths) {
        // The answer must be queued before the click, because the scripted dialog takes the front
        // of the queue when called and answers with an empty list when nothing is there.
        selector.answers.push_back(paths);
        // Calls add up over a test that picks several times, so the wait compares with the count
        // from before this click.
        const int before = selector.calls;
        QTest::mouseClick(find<ImportZone>(*shownLayout(screen), prefixOf(screen) + "ImportZone"),
                          Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return selector.calls > before; }));
        // The counter rises on entry to the dialog's call, before the screen has its answer. This
        // pass lets the screen take the paths before the caller looks at its state.
        QCoreApplication::processEvents();
    }
    // Sends real key events to the fields of the shown layout. Keys add to what a field already
    // holds, so a test that used the fields before must clear them first.
    void fillForm(NewNotarisationScreen& screen, const QString& title, const QString& password) {
        QWidget* layout = shownLayout(screen);
        QTest::keyClicks(find<QLineEdit>(*layout, prefixOf(screen) + "Title"), title);
        QTest::keyClicks(find<QLineEdit>(*layout, prefixOf(screen) + "Password"), password);
    }
    // With "Start" on the desktop layout this looks for "newNotarisationDesktopCostPanelStart".
    QPushButton* button(NewNotarisationScreen& screen, const char* part) {
        return find<QPushButton>(*shownLayout(screen), prefixOf(screen) + "CostPanel" + part);
    }
    // A missing widget is recorded as a failure by the look-up but still comes back as null, and
    // several callers dereference the result at once.
    QWidget* part(NewNotarisationScreen& screen, const char* name) {
        return find<QWidget>(*shownLayout(screen), prefixOf(screen) + name);
    }
    // Shown on the page, its ancestors included.
    bool shown(NewNotarisationScreen& screen, const char* name) {
        // Asks about visibility relative to the layout, so a hidden box around the widget makes
        // this false even when the widget itself was not hidden.
        return part(screen, name)->isVisibleTo(shownLayout(screen));
    }
    // What panel held after each line that reached it, the last one included.
    std::shared_ptr<std::vector<QString>> linesReceivedBy(NewNotarisationScreen& screen,
                                                          NotarisationConsolePanel* panel) {
        // Shared with the listener, which stays connected after this method has returned.
        auto received = std::make_shared<std::vector<QString>>();
        // Queued after the panel's own listening, so each line has reached the panel first.
        screen.consoleLines().listen(
            &screen, [received, watched = QPointer<NotarisationConsolePanel>(panel)](const QString&) {
                // The panel may be destroyed while the screen goes on sending lines. The guarded
                // pointer is then null and the last copy stays, so a test can still compare it
                // after the console has closed.
                if (watched) {
                    *received = watched->shownLines();
                }
            });
        return received;
    }
    // Looks through the panels of both layouts, because a leftover in the hidden one would be
    // missed by asking the shown layout alone. A panel counts only when its ancestors are visible
    // too.
    static bool anyConsoleShown(const NewNotarisationScreen& screen) {
        const QList<NotarisationConsolePanel*> panels = screen.findChildren<NotarisationConsolePanel*>();
        return std::any_of(panels.begin(), panels.end(),
                           [](const NotarisationConsolePanel* panel) { return panel->isVisible(); });
    }
    // The fingerprint shows whole, every digit in view.
    void expectWholeFingerprint(QDialog& dialog, const QString& fileHash) {
        // The label breaks the fingerprint over several lines, so the breaks are taken out before
        // the comparison. The two size checks then prove that nothing is cut: a label smaller than
        // its size hint would hide digits although its text was complete.
        auto* hash = find<QLabel>(dialog, "notarisationSuccessDialogHash");
        ASSERT_NE(hash, nullptr);
        EXPECT_EQ(hash->text().remove(u'\n'), fileHash);
        EXPECT_LE(hash->sizeHint().width(), hash->width());
        EXPECT_LE(hash->sizeHint().height(), hash->height());
    }
    // Gives null while the layout has no console, as before a run and after a failed one. Tests
    // that wait for the console check for null first.
    NotarisationConsolePanel* panelOf(NewNotarisationScreen& screen) {
        return screen.responsiveLayout()->current() == screen.desktopLayout()
                   ? screen.desktopLayout()->consolePanel()
                   : screen.mobileLayout()->consolePanel();
    }

    // The stand-in's balance and quota for the user, read again by the screen's billing.
    void setBilling(qint64 credits, std::optional<qint64> limit = std::nullopt, qint64 extraUsed = 0) {
        // Changes only the backend. The screen goes on showing its earlier figures until the
        // billing is read again, which is why callers follow with a refresh or open the screen
        // afterwards.
        ASSERT_EQ(backend.put("/control/credits", {{"uid", uid.toStdString()}, {"credits", credits}}).status,
                  200);
        nlohmann::json quota = {{"uid", uid.toStdString()}, {"extraUsedBytes", extraUsed}};
        if (limit) {
            // An absent limit leaves the key out instead of sending 0, since the two differ:
            // without a limit the quota reads 5120 Mo, while a limit of 0 reads 0 Mo and raises
            // the storage warning.
            quota["storageLimitBytes"] = *limit;
        }
        ASSERT_EQ(backend.put("/control/billing", quota).status, 200);
    }
    // Goes through the notifier in the current scope, the same one the screen watches. Call it
    // after the scope has been made again, or the new scope will not have the result.
    void refreshBilling() {
        awaitBilling(scope->notifier(billing::billingInfoProvider).refreshBillingInfo());
    }
    // Runs the refresh to its end, then handles the pending events so that the widgets have taken
    // the new figures before a test reads them.
    void awaitBilling(QCoro::Task<> refresh) {
        quorvantis::testing::runTask(std::move(refresh));
        QCoreApplication::processEvents();
    }

    // Drops the step and progress kept with each line, for comparing with a panel, which holds
    // text alone.
    static std::vector<QString> texts(const std::vector<SentLine>& lines) {
        std::vector<QString> out;
        for (const SentLine& line : lines) {
            out.push_back(line.text);
        }
        return out;
    }
    // Looks keys up in the language the screens show, so an expected text follows a change of
    // language made during the test.
    QString tr(const char* key, std::initializer_list<fw::Localisation::NamedArgument> named = {}) {
        return shownTexts().tr(key, named);
    }
};

// The cost is the total size divided by 30 MiB and rounded up, and at least 1 once a file is
// picked. So 95 MiB gives 3.17 and costs 4, 400 MiB gives 13.3 and costs 14, and one byte past 30
// MiB already costs 2. An empty file divides to 0 and is lifted to 1.
TEST_F(NewNotarisationScreenTest, CostsOneCreditPerStarted30MiBAndNothingWithoutAFile) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    EXPECT_EQ(screen->notarisationCost(), 0.0);
    struct Case {
        const char* name;
        std::vector<qint64> sizes;
        double cost;
    } cases[] = {
        {"one byte", {1}, 1},
        {"30 MiB exactly", {30 * kMiB}, 1},
        {"30 MiB and one byte", {30 * kMiB + 1}, 2},
        {"95 MiB", {95 * kMiB}, 4},
        {"three files of 400 MiB in all", {100 * kMiB, 150 * kMiB, 150 * kMiB}, 14},
        {"an empty file", {0}, 1},
    };
    // Numbers the files over all cases, so each case works with paths that no earlier case has
    // used.
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each removal shifts the rest down, so index 0 is taken until the list is empty. Without
        // this the sizes of earlier cases would be added to the next one.
        while (!screen->state().pickedFiles.isEmpty()) {
            screen->removePickedFile(0);
        }
        QStringList paths;
        for (qint64 size : c.sizes) {
            paths.append(fileOf(QStringLiteral("cost_%1.bin").arg(serial++), size));
        }
        pick(*screen, paths);
        EXPECT_EQ(screen->notarisationCost(), c.cost);
        EXPECT_EQ(screen->notarisationCost(7.5), c.cost) << "the rate does not enter the cost";
    }
}

// Follows one list through several picks: the first gives a and b, the second repeats both, names
// a file that does not exist and brings c. The list must end as a, b, c in that order.
TEST_F(NewNotarisationScreenTest, PickingAddsNewReadablePathsInOrderOnceAndReportsAFailure) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    // When content is given the size argument is not used, hence the 0 beside a text that is
    // longer.
    const QString a = fileOf("a.pdf", 0, "%PDF a");
    const QString b = fileOf("b.png", 0, "png b");
    const QString c = fileOf("c.txt", 0, "c");
    pick(*screen, {a, b});
    // Puts the repeated and absent paths around the new one, so skipping one of them must not end
    // the walk through the answer.
    pick(*screen, {b, files.filePath("absent.doc"), c, a});
    EXPECT_EQ(screen->state().pickedFiles, (QStringList{a, b, c}));
    pick(*screen, {});
    EXPECT_EQ(screen->state().pickedFiles.size(), 3) << "a cancelled dialog changes nothing";
    EXPECT_EQ(find<QLabel>(*screen->desktopLayout(), "newNotarisationDesktopImportZoneTitle")->text(),
              tr("ui.new_notarisation_desktop_layout.fichier_s_importe_s", {{"length", "3"}}));
    // Row names count from 0, so this is the second file.
    EXPECT_EQ(find<QLabel>(*screen->desktopLayout(), "newNotarisationDesktopFileName1")->text(), "b.png");

    // Removes the middle row of three, which shows that the button takes out its own file and that
    // the rows after it move up: c now stands at index 1.
    QTest::mouseClick(find<QToolButton>(*screen->desktopLayout(), "newNotarisationDesktopRemoveFile1"),
                      Qt::LeftButton);
    EXPECT_EQ(screen->state().pickedFiles, (QStringList{a, c}));

    // A file deleted after picking counts nothing and shows 0.00.
    ASSERT_TRUE(QFile::remove(c));
    // Deleting a file tells the screen nothing. Changing the choice has the layout write its rows
    // again, and the size is then looked up on disk anew.
    screen->setAnchoringType(AnchoringType::proofOnly);
    EXPECT_EQ(find<QLabel>(*screen->desktopLayout(), "newNotarisationDesktopFileSize1")->text(),
              tr("ui.new_notarisation_desktop_layout.mo", {{"size", "0,00"}}));

    // From here the dialog throws before it looks at its queue. The click is made directly,
    // because the usual helper would queue an answer that a failing call leaves behind.
    selector.failure = "le portail ne répond pas";
    QTest::mouseClick(screen->desktopLayout()->importZone(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fw::SnackBar::current(*screen) != nullptr; }));
    EXPECT_EQ(fw::SnackBar::current(*screen)->text(),
              tr("ui.new_notarisation_screen.error_picking_files", {{"e", "le portail ne répond pas"}}));
}

// The title needs at least one unit and is not trimmed, so a single space passes. The password
// needs six units, spaces included. An emoji outside the basic plane takes two units in a QString:
// four letters and one emoji make 6 and pass, three letters and one emoji make 5 and fail.
TEST_F(NewNotarisationScreenTest, TheLayoutsCheckTitleAndPasswordInUtf16Units) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    struct Case {
        const char* name;
        QString title;
        QString password;
        bool titleValid;
        bool passwordValid;
    } cases[] = {
        {"an empty title", "", "secret", false, true},
        {"a title of one space", " ", "secret", true, true},
        {"a password of five characters", "Constat", "12345", true, false},
        {"a password of six characters", "Constat", "123456", true, true},
        {"six spaces", "Constat", "      ", true, true},
        {"an emoji counts two", "Constat", QStringLiteral("abcd\U0001F30A"), true, true},
        {"an emoji and three letters are five", "Constat", QStringLiteral("abc\U0001F30A"), true, false},
    };
    // Each layout has its own validation and its own translated messages, so both are run over the
    // same cases although only the desktop one is on view at this width.
    struct Layout {
        const char* prefix;
        std::function<bool()> validate;
        QString titleMessage;
        QString passwordMessage;
    } layouts[] = {
        {"newNotarisationDesktop", [&] { return screen->desktopLayout()->validateForm(); },
         tr("ui.new_notarisation_desktop_layout.champ_requis"),
         tr("ui.new_notarisation_desktop_layout.le_mot_de_passe_doit")},
        {"newNotarisationMobile", [&] { return screen->mobileLayout()->validateForm(); },
         tr("ui.new_notarisation_mobile_layout.champ_requis"),
         tr("ui.new_notarisation_mobile_layout.le_mot_de_passe_doit")},
    };
    for (const Layout& layout : layouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layout.prefix) + ": " + c.name);
            // The texts go in through the shared controllers, which fill the fields of both
            // layouts without typing and replace what the last case left.
            screen->titleController().setText(c.title);
            screen->passwordController().setText(c.password);
            EXPECT_EQ(layout.validate(), c.titleValid && c.passwordValid);
            auto* titleError = find<QLabel>(*screen, QString::fromLatin1(layout.prefix) + "TitleError");
            auto* passwordError = find<QLabel>(*screen, QString::fromLatin1(layout.prefix) + "PasswordError");
            // Asks whether the label itself was hidden and not whether it is on view. The mobile
            // layout is not shown here, so a visibility check would be false for its labels in
            // every case.
            EXPECT_EQ(!titleError->isHidden(), !c.titleValid);
            EXPECT_EQ(!passwordError->isHidden(), !c.passwordValid);
            // The wording is compared even when the message is hidden, so each label must hold its
            // text from the start and not only once an error occurs.
            EXPECT_EQ(titleError->text(), layout.titleMessage);
            EXPECT_EQ(passwordError->text(), layout.passwordMessage);
        }
    }

    // Both layouts edit the same texts, and a start with an invalid form does not begin.
    screen->titleController().setText({});
    // The last case left both texts filled. They are cleared because the typing below would add to
    // them, and the empty title is what must stop the start.
    screen->passwordController().setText({});
    EXPECT_EQ(find<QLineEdit>(*screen, "newNotarisationMobileTitle")->text(), "");
    pick(*screen, {fileOf("x.pdf", 0, "x")});
    // The password is made valid and a file is picked, which leaves the title as the only reason
    // for the refusal. The mobile field is read at the end to show that typing in one layout
    // reaches the other.
    QTest::keyClicks(find<QLineEdit>(*screen, "newNotarisationDesktopPassword"), "123456");
    QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->state().isProcessing);
    EXPECT_FALSE(find<QLabel>(*screen, "newNotarisationDesktopTitleError")->isHidden());
    EXPECT_EQ(find<QLineEdit>(*screen, "newNotarisationMobilePassword")->text(), "123456");
}

// The success dialog once the run has made its proof or draft.
QDialog* successDialog(QWidget& host) {
    // Stays null when no such dialog was made in time. The result of the wait is dropped, so
    // callers must check the pointer before they use it.
    QDialog* found = nullptr;
    waitUntil(
        [&] {
            // Searched again at each turn, because the dialog is made only at the end of the run.
            // Being visible is part of the condition, since a dialog can exist before it is shown
            // and its sizes would not be settled.
            found = host.findChild<QDialog*>(QStringLiteral("notarisationSuccessDialog"));
            return found != nullptr && found->isVisible();
        },
        kRunMs);
    return found;
}

// Follows an anchored run from the click to the closed page: the inputs lock, seven console lines
// go out in order, the dialog shows the stored proof, and closing it returns true and asks for a
// review.
TEST_F(NewNotarisationScreenTest, AnAnchoredRunAnnouncesItsStepsShowsTheProofAndClosesWithTrue) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    // Connected before the start, so the first line is recorded as well. The console panel itself
    // appears too late for that.
    const auto sent = recordLines(*screen);
    pick(*screen, {fileOf("rapport.pdf", 0, QByteArray("%PDF-1.7 constat").repeated(64))});
    fillForm(*screen, "Constat cuisine", "secret-42");
    expectBackups(1);
    QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
    // Nothing is awaited between the click and these checks. The state and the locked inputs must
    // therefore change within the click itself, which leaves no gap for a second press of Start.
    EXPECT_TRUE(screen->state().isProcessing);
    EXPECT_FALSE(button(*screen, "Start")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>(*screen, "newNotarisationDesktopTitle")->isEnabled());
    // Waits for the first line to be on the panel, so the picture shows a running console and the
    // listener added next starts from a known point.
    ASSERT_TRUE(
        waitUntil([&] { return panelOf(*screen) != nullptr && !panelOf(*screen)->shownLines().empty(); }));
    saveScreenshot(*navigator, QStringLiteral("new_notarisation_console_running_1280x720"));
    const auto received = linesReceivedBy(*screen, panelOf(*screen));

    QDialog* dialog = successDialog(*screen);
    // Checked directly after the dialog is first seen. Any wait placed before it would give the
    // console time to close and hide a wrong order.
    EXPECT_FALSE(anyConsoleShown(*screen)) << "the console closes before the success dialog opens";
    ASSERT_NE(dialog, nullptr);
    const std::vector<NotarisationRecord> stored = repository->loadNotarisations();
    ASSERT_EQ(stored.size(), 1u);
    const NotarisationRecord& record = stored.front();
    EXPECT_FALSE(record.isDraft());
    EXPECT_EQ(record.fileName, "rapport.pdf");
    EXPECT_EQ(record.title, "Constat cuisine");

    // One console line with the step and progress the screen must show at the moment it goes out,
    // and the colour the console gives it.
    struct Expected {
        QString text;
        const char* stepKey;
        double progress;
        QColor colour;
    };
    // Seven lines share five steps: the timestamp and the closing line stay on the anchoring step,
    // and only the progress moves from 0.9 to 1.0. The two literal texts are the same in every
    // interface language here, so they have no key.
    const std::vector<Expected> expected = {
        {tr("ui.new_notarisation_screen.zip_creation_du_bundle_archive"), "notarisation.new.generating_zip",
         0.1, fw::Palette::consoleText},
        {tr("ui.new_notarisation_screen.crypto_derivation_de_cle_argon2id"), "notarisation.new.deriving_key",
         0.3, fw::Palette::consoleCrypto},
        {tr("ui.new_notarisation_screen.crypto_chiffrement_aes_256_gcm"), "notarisation.new.encrypting", 0.5,
         fw::Palette::consoleCrypto},
        {"[PQC] Signature ML-DSA-87...", "notarisation.new.signing", 0.7, fw::Palette::consoleCrypto},
        {tr("ui.new_notarisation_screen.arweave_ancrage_sur_la_blockchain"), "notarisation.new.anchoring",
         0.9, fw::Palette::consoleCrypto},
        {"[TSA] Horodatage RFC 3161 (Quorvantis)...", "notarisation.new.anchoring", 0.9,
         fw::Palette::consoleCrypto},
        {tr("ui.new_notarisation_screen.ok_ancrage_termine_avec_succes"), "notarisation.new.anchoring", 1.0,
         fw::Palette::consoleSuccess},
    };
    // Ends the test on a wrong number of lines, since the loop below indexes both lists with the
    // same counter.
    ASSERT_EQ(sent->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ((*sent)[i].text, expected[i].text);
        // The recorder copies step and progress while the line is being sent. The run must
        // therefore update the state before it sends the line; the other way round each line would
        // carry the step before its own.
        EXPECT_EQ((*sent)[i].step, tr(expected[i].stepKey));
        EXPECT_DOUBLE_EQ((*sent)[i].progress, expected[i].progress);
        // The colour is worked out from the text alone, so the beginning of a line decides it and
        // changing a tag can change the colour.
        EXPECT_EQ(NotarisationConsolePanel::lineColor((*sent)[i].text), expected[i].colour);
    }
    // The panel began to listen after the first line had gone out, and had every later one when it went.
    ASSERT_TRUE(waitUntil([&] { return received->size() == expected.size() - 1; }));
    const std::vector<QString> all = texts(*sent);
    EXPECT_EQ(*received, std::vector<QString>(all.begin() + 1, all.end()));

    EXPECT_FALSE(dialog->property("draft").toBool());
    EXPECT_EQ(find<QLabel>(*dialog, "notarisationSuccessDialogTitle")->text(),
              tr("notarisation.new.success_title"));
    // The label shortens what it paints to fit its width, so the whole identifier is read instead
    // of the displayed text. Dereferencing the stored one is valid because the record was shown
    // above not to be a draft.
    EXPECT_EQ(find<fw::ElidedLabel>(*dialog, "notarisationSuccessDialogTxid")->fullText(), *record.txid);
    EXPECT_EQ(find<QLabel>(*dialog, "notarisationSuccessDialogText")->text(),
              tr("notarisation.new.success_desc"));
    expectWholeFingerprint(*dialog, record.fileHash);
    saveScreenshot(*dialog, QStringLiteral("new_notarisation_success_anchored"));
    EXPECT_EQ(reviewRequests, 0) << "the review waits for the dialog to close";
    pressDialogButton(dialog, "Done");
    // The value is written by the coroutine that pushed the page, after the page has closed. It
    // comes some turns of the event loop later than the button press.
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, QVariant(true));
    EXPECT_EQ(navigator->top()->objectName(), "explorerTestPage");
    // The request is made after the page has returned its result, so it needs a wait of its own.
    // Comparing with exactly 1 also catches a second request made by then.
    ASSERT_TRUE(waitUntil([&] { return reviewRequests == 1; }));
    EXPECT_EQ(box->value("review_prompt_anchored_count"), "1");
    // Compares the whole list, so a further notification beside the expected one fails too.
    EXPECT_EQ(facility.shown, QStringList{tr("ui.notification_service.ancrage_termine")});
}

// Three files make one record with one fingerprint, while the dialog speaks of all three. The test
// also checks that copying gives the fingerprint without the line breaks of its label.
TEST_F(NewNotarisationScreenTest, SeveralAnchoredDocumentsAreSpokenOfTogetherAndTheFingerprintCopiesWhole) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    pick(*screen, {fileOf("plan.pdf", 0, "%PDF plan"), fileOf("devis.pdf", 0, "%PDF devis"),
                   fileOf("photo.jpg", 0, "jpeg")});
    fillForm(*screen, "Chantier", "secret-42");
    expectBackups(1);
    QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
    QDialog* dialog = successDialog(*screen);
    ASSERT_NE(dialog, nullptr);
    const std::vector<NotarisationRecord> stored = repository->loadNotarisations();
    ASSERT_EQ(stored.size(), 1u);
    const QString fileHash = stored.front().fileHash;

    // Written out instead of looked up, so the number and the plural wording in the real
    // translation are checked and not merely the choice of key.
    EXPECT_EQ(find<QLabel>(*dialog, "notarisationSuccessDialogText")->text(),
              "Vos 3 documents sont ancrés sur la blockchain et horodatés. Leur preuve est conservée dans "
              "votre coffre-fort.");
    expectWholeFingerprint(*dialog, fileHash);

    // Cleared first, so the text found afterwards can only come from the button.
    QGuiApplication::clipboard()->clear();
    auto* copy = find<QPushButton>(*dialog, "notarisationSuccessDialogCopyHash");
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    // Must equal the stored value exactly. Copying the label's text would bring its line breaks
    // along and fail here.
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == fileHash; }));
    fw::OverlayToast* toasts = fw::OverlayToast::of(dialog);
    ASSERT_NE(toasts, nullptr);
    // Compared by address: a toast attached to the page instead would lie behind the dialog.
    EXPECT_EQ(&toasts->overlay(), dialog) << "the confirmation shows over the dialog, where the user looks";
    auto* copied = qobject_cast<quorvantis::shell::CopiedToast*>(toasts->current());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->message(), tr("ui.new_notarisation_screen.empreinte_copiee"));
    // Waits for the end of the entrance animation so the picture shows the toast fully in place.
    // Its outcome is not asserted, as it matters to the picture alone.
    waitUntil([&] { return copied->entrance() == 1.0; });
    saveScreenshot(*dialog, QStringLiteral("new_notarisation_success_copied"));
    pressDialogButton(dialog, "Done");
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
}

// A draft takes the same first steps as a proof but skips anchoring and timestamp. The dialog must
// name it a draft, and neither the review counter nor the notifications may move.
TEST_F(NewNotarisationScreenTest, ARequestedDraftSaysSoAndAsksNoReviewNorClaimsAnAnchoring) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    const auto sent = recordLines(*screen);
    const QString first = fileOf("photo.jpg", 0, "jpeg");
    const QString second = fileOf("note.txt", 0, "note");
    pick(*screen, {first, second});
    fillForm(*screen, "Brouillon", "123456");
    expectBackups(1);
    // Called directly because the draft button is hidden while the credits cover the cost, so
    // there is nothing on the page to click.
    quorvantis::framework::startDetached(screen->startNotarisation(true));

    QDialog* dialog = successDialog(*screen);
    ASSERT_NE(dialog, nullptr);
    const std::vector<NotarisationRecord> stored = repository->loadNotarisations();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored.front().isDraft());
    // With one file the record takes that file's name; with two it gets the name of the archive
    // that joins them.
    EXPECT_TRUE(stored.front().fileName.startsWith("archive_") && stored.front().fileName.endsWith(".zip"))
        << stored.front().fileName.toStdString();
    const std::vector<QString> lines = texts(*sent);
    // Six lines instead of seven: the three about anchoring and timestamp give way to two about
    // the draft, at indices 4 and 5. The size must be asserted before they are indexed.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], tr("ui.new_notarisation_screen.draft_generation_du_brouillon_local"));
    EXPECT_EQ((*sent)[4].step, tr("ui.new_notarisation_screen.generation_du_brouillon"));
    EXPECT_EQ(lines[5], tr("ui.new_notarisation_screen.ok_brouillon_local_enregistre"));
    // Guards against a success line that claims an anchoring, even if the two translations were
    // ever made equal.
    EXPECT_NE(lines[5], tr("ui.new_notarisation_screen.ok_ancrage_termine_avec_succes"));

    EXPECT_TRUE(dialog->property("draft").toBool());
    EXPECT_EQ(find<QLabel>(*dialog, "notarisationSuccessDialogTitle")->text(),
              tr("ui.new_notarisation_screen.brouillon_enregistre"));
    EXPECT_EQ(find<QLabel>(*dialog, "notarisationSuccessDialogText")->text(),
              tr("ui.new_notarisation_screen.votre_preuve_a_ete_chiffree",
                 {{"PqcService", "ML-DSA-87 (FIPS 204)"}}));
    EXPECT_EQ(find<QLabel>(*dialog, "notarisationSuccessDialogTxid")->text(),
              tr("ui.new_notarisation_screen.non_disponible_brouillon_local"));
    saveScreenshot(*dialog, QStringLiteral("new_notarisation_success_draft"));
    pressDialogButton(dialog, "Done");
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, QVariant(true));
    // The checks that follow expect nothing to have happened. This pass gives a late review
    // request or notification the chance to arrive and be caught.
    QCoreApplication::processEvents();
    EXPECT_EQ(reviewRequests, 0);
    EXPECT_TRUE(box->value("review_prompt_anchored_count").isEmpty());
    EXPECT_TRUE(facility.shown.isEmpty()) << facility.shown.join(", ").toStdString();
}

// The ledger answers with a server error once everything before it has succeeded. The run must
// report the failure, keep the work as a draft and leave the page open with its file, ready for
// another try.
TEST_F(NewNotarisationScreenTest, AFailedAnchoringReportsTheErrorKeepsADraftAndGivesThePageBack) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    const auto sent = recordLines(*screen);
    // Set before the start, as the run reaches this path without stopping for the test.
    addFault({{"path", "/anchor"}, {"status", 500}, {"body", R"({"error":"panne du registre"})"}});
    pick(*screen, {fileOf("contrat.pdf", 0, "%PDF contrat")});
    fillForm(*screen, "Contrat", "secret-42");
    expectBackups(1);
    QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
    // The end of processing is the signal here: a failed run opens no success dialog that could be
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return !screen->state().isProcessing; }, kRunMs));

    ASSERT_FALSE(sent->empty());
    const QString errorLine = sent->back().text;
    EXPECT_TRUE(errorLine.startsWith("[ERREUR] Exception: ")) << errorLine.toStdString();
    // Cuts off "[ERREUR] ", which is 9 characters with its space. What remains begins with
    // "Exception: " and is the same text the snack bar must carry.
    const QString failure = errorLine.mid(9);
    // The translated message is filled with an empty detail and only its first 20 characters are
    // compared. The detail sent by the backend can then vary without breaking the test.
    EXPECT_TRUE(failure.contains(
        tr("ui.notarisation_repository.echec_de_l_ancrage_blockchain", {{"e", ""}}).left(20)))
        << failure.toStdString();
    EXPECT_EQ(sent->back().step, tr("notarisation.new.anchoring")) << "the last step stays";
    // Progress stays where the failing step had set it: it is neither reset to 0 nor moved on to
    // 1.0.
    EXPECT_DOUBLE_EQ(screen->state().progress, 0.9);

    fw::SnackBar* snack = fw::SnackBar::current(*screen);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), tr("ui.new_notarisation_screen.erreur_de_notarisation", {{"e", failure}}));
    // Qt writes the alpha first in this form, so the leading ff means an opaque colour.
    EXPECT_TRUE(snack->styleSheet().contains("#ffc93b2b")) << snack->styleSheet().toStdString();
    // No console is left in the layout after a failure, so a new run begins with a fresh one.
    EXPECT_EQ(panelOf(*screen), nullptr);
    EXPECT_TRUE(button(*screen, "Start")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>(*screen, "newNotarisationDesktopTitle")->isEnabled());
    EXPECT_EQ(screen->state().pickedFiles.size(), 1);

    const std::vector<NotarisationRecord> stored = repository->loadNotarisations();
    ASSERT_EQ(stored.size(), 1u);
    // The failed anchoring still left one record, marked as a draft, so the user's work is not
    // lost.
    EXPECT_TRUE(stored.front().isDraft());
    EXPECT_EQ(scope->read(localNotarisationsProvider).size(), 1u) << "the lists were reloaded";
    EXPECT_EQ(facility.shown, QStringList{tr("ui.notification_service.ancrage_echoue")});
    // The page was not popped: the pushing coroutine is still waiting for its result.
    EXPECT_FALSE(result->has_value());
}

// The run must stop before anything is stored. The form itself is valid, so the missing phrase is
// the only thing that can stop it.
TEST_F(NewNotarisationScreenTest, WithoutARecoveryPhraseNothingIsSaved) {
    // Blanked before the screen opens, so no part of the run can have read the earlier phrase.
    box->seed(QStringLiteral("user_mnemonic"), QString());
    NewNotarisationScreen* screen = openScreen({1280, 720});
    pick(*screen, {fileOf("a.pdf", 0, "a")});
    fillForm(*screen, "Sans phrase", "123456");
    QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fw::SnackBar::current(*screen) != nullptr; }));
    // The error text keeps its "Exception: " prefix when it is placed in the snack bar's message.
    const QString failure =
        "Exception: " + tr("ui.new_notarisation_screen.phrase_de_recuperation_manquante_veuille");
    EXPECT_EQ(fw::SnackBar::current(*screen)->text(),
              tr("ui.new_notarisation_screen.erreur_de_notarisation", {{"e", failure}}));
    EXPECT_FALSE(screen->state().isProcessing);
    EXPECT_TRUE(repository->loadNotarisations().empty());
}

// The three cases share one repository and run in order. The first leaves a draft, and the other
// two must add none. The case without a phrase comes last because nothing puts the phrase back
// afterwards.
TEST_F(NewNotarisationScreenTest, TheFailureNoticeSaysADraftWasKeptOnlyWhenOneWas) {
    // The count of drafts is the total in the repository after the case, not what the case added,
    // which is why it stays 1 throughout.
    const struct {
        const char* name;
        std::function<void()> arrange;
        int backups;
        std::size_t drafts;
        const char* body;
    } cases[] = {
        {"the ledger fails: the draft is kept",
         [&] {
             addFault({{"path", "/anchor"}, {"status", 500}});
         },
         1, 1, "ui.notification_service.une_erreur_est_survenue_un"},
        {"the ledger fails and the archive cannot be written",
         [&] {
             addFault({{"path", "/anchor"}, {"status", 500}});
             // Replaces the folder by a plain file of the same path. Writing an archive inside it
             // then fails whatever the permissions of the user running the tests.
             ASSERT_TRUE(QDir(documentsFolder.path()).removeRecursively());
             QFile blocker(documentsFolder.path());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         0, 1, "ui.notification_service.une_erreur_est_survenue_sans_brouillon"},
        {"no recovery phrase", [&] { box->seed(QStringLiteral("user_mnemonic"), QString()); }, 0, 1,
         "ui.notification_service.une_erreur_est_survenue_sans_brouillon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives as long as the fixture, so notices of the case before would otherwise
        // satisfy the waits below.
        facility.shown.clear();
        facility.bodies.clear();
        // Faults stay in the backend until they are deleted, so each case starts without those of
        // the previous one.
        ASSERT_TRUE(backend.client->Delete("/control/faults"));
        c.arrange();
        // Opening again replaces the navigator and with it the page of the previous case, so the
        // form starts empty.
        NewNotarisationScreen* screen = openScreen({1280, 720});
        pick(*screen, {fileOf(QStringLiteral("%1.pdf").arg(c.name), 0, "%PDF")});
        fillForm(*screen, "Devis", "secret-42");
        // No archive is expected where the folder cannot be written or the run stops early; the
        // first case alone makes one.
        expectBackups(c.backups);
        QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !screen->state().isProcessing; }, kRunMs));
        // The notice can come after the page has been given back, so the end of processing is not
        // enough to read it.
        ASSERT_TRUE(waitUntil([&] { return !facility.bodies.isEmpty(); }));
        EXPECT_EQ(facility.shown, QStringList{tr("ui.notification_service.ancrage_echoue")});
        // The title is the same in all cases. The body alone tells the user whether something was
        // kept, so it must follow what really was stored.
        EXPECT_EQ(facility.bodies, QStringList{tr(c.body, {{"proofTitle", "Devis"}})});
        // The draft of the first case stays; the later cases keep none.
        EXPECT_EQ(repository->loadNotarisations().size(), c.drafts);
        // Puts a real folder back in place of the blocking file, so the next case fails for its
        // own reason.
        if (QFileInfo(documentsFolder.path()).isFile()) {
            ASSERT_TRUE(QFile::remove(documentsFolder.path()));
            ASSERT_TRUE(QDir().mkpath(documentsFolder.path()));
        }
    }
}

// Closing the page must not stop the pipeline. The proof is stored and announced as usual, but
// nothing that belongs to the page may follow, neither the success dialog nor the review request.
TEST_F(NewNotarisationScreenTest, APageClosedMidRunIsLeftAloneWhileThePipelineSavesTheProof) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    pick(*screen, {fileOf("a.pdf", 0, "a")});
    fillForm(*screen, "Ferme en route", "123456");
    expectBackups(1);
    QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
    // A line on the console proves that the run has begun. Leaving earlier would only test a page
    // that was closed before its run.
    ASSERT_TRUE(
        waitUntil([&] { return panelOf(*screen) != nullptr && !panelOf(*screen)->shownLines().empty(); }));
    QTest::mouseClick(find<QToolButton>(*screen, "newNotarisationDesktopBack"), Qt::LeftButton);
    // One route left means the page has been popped and the explorer at the root remains. From
    // here on the test must not use the screen pointer.
    ASSERT_TRUE(waitUntil([&] { return navigator->routes().size() == 1; }));
    // Waits on the repository, which outlives the page, because there is no screen state left to
    // ask.
    ASSERT_TRUE(waitUntil([&] { return repository->loadNotarisations().size() == 1; }, kRunMs));
    ASSERT_TRUE(waitUntil([&] { return facility.shown.size() == 1; }));
    // Gives a dialog opened by mistake the time to appear before the check that there is none.
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->findChild<QDialog*>("notarisationSuccessDialog"), nullptr);
    EXPECT_FALSE(repository->loadNotarisations().front().isDraft());
    EXPECT_EQ(reviewRequests, 0);
}

// Each layout makes its own console. When the width changes during a run the old panel goes away,
// and the new one starts empty and shows only later lines, while the run itself carries on to its
// dialog.
TEST_F(NewNotarisationScreenTest, CrossingTheDesktopWidthReplacesTheConsoleByAnEmptyOne) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    const auto sent = recordLines(*screen);
    pick(*screen, {fileOf("a.pdf", 0, "a")});
    fillForm(*screen, "Redimensionne", "123456");
    expectBackups(1);
    QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
    // Exactly one line on the panel means the resize comes early in the run, with enough lines
    // still to come for the new console.
    ASSERT_TRUE(waitUntil([&] {
        return screen->desktopLayout()->consolePanel() != nullptr &&
               screen->desktopLayout()->consolePanel()->shownLines().size() == 1;
    }));
    navigator->resize(700, 900);
    // Counted before the event pass below, in which more lines may go out. It is the lowest index
    // the new panel's first line may have.
    const std::size_t sentBefore = sent->size();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->desktopLayout()->consolePanel(), nullptr);
    NotarisationConsolePanel* mobile = screen->mobileLayout()->consolePanel();
    ASSERT_NE(mobile, nullptr);
    EXPECT_TRUE(mobile->shownLines().empty());
    ASSERT_TRUE(waitUntil([&] { return !mobile->shownLines().empty(); }));
    const std::vector<QString> lines = texts(*sent);
    // Finds where the new panel's first line stands among all lines sent. If one line had gone out
    // before the switch, the index must be 1 or more; 0 would mean that the old contents were
    // carried over.
    const auto first = std::find(lines.begin(), lines.end(), mobile->shownLines().front());
    EXPECT_GE(first - lines.begin(), std::ptrdiff_t(sentBefore)) << "only lines sent from then on";
    saveScreenshot(*navigator, QStringLiteral("new_notarisation_console_running_700x900"));
    // The same run must end in the mobile layout as it would have on the desktop.
    QDialog* dialog = successDialog(*screen);
    ASSERT_NE(dialog, nullptr);
    pressDialogButton(dialog, "Done");
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
}

// Fills the form in the desktop layout, makes it show an error, then goes to the mobile width and
// back. At each stop the shown layout must hold the same texts, files, choice and error.
TEST_F(NewNotarisationScreenTest, CrossingTheDesktopWidthKeepsTheFormItsFilesItsChoiceAndItsMessages) {
    NewNotarisationScreen* screen = openScreen({1280, 720});
    pick(*screen, {fileOf("plan.pdf", 0, "plan"), fileOf("devis.pdf", 0, "devis")});
    QTest::keyClicks(find<QLineEdit>(*screen, "newNotarisationDesktopTitle"), "Chantier");
    QTest::keyClicks(find<QPlainTextEdit>(*screen, "newNotarisationDesktopDescription"),
                     "Fissures du mur nord");
    // Four characters are two short of the minimum, so the start below is refused and leaves its
    // message on the form.
    QTest::keyClicks(find<QLineEdit>(*screen, "newNotarisationDesktopPassword"), "1234");
    auto* desktopOptions = find<AnchoringTypeOptions>(*screen, "newNotarisationDesktopAnchoring");
    QTest::mouseClick(desktopOptions->option(AnchoringType::fullArchive), Qt::LeftButton);
    ASSERT_EQ(screen->state().anchoringType, AnchoringType::fullArchive);
    QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(screen->state().isProcessing) << "the password is too short";

    // Goes across and back again, so keeping the values is checked in both directions. Each layout
    // words the file count in its own way.
    const struct {
        int width;
        const char* prefix;
        QString filesText;
    } steps[] = {
        {600, "newNotarisationMobile",
         shownTexts().trPositional("notarisation.new.file_selected", {"2 fichiers"})},
        {1280, "newNotarisationDesktop",
         tr("ui.new_notarisation_desktop_layout.fichier_s_importe_s", {{"length", "2"}})},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.width);
        navigator->resize(step.width, 720);
        QCoreApplication::processEvents();
        const QString prefix = QString::fromLatin1(step.prefix);
        // Ends the test if the layout did not switch, because the look-ups below use the expected
        // prefix.
        ASSERT_EQ(prefixOf(*screen), prefix);
        QWidget& layout = *shownLayout(*screen);
        EXPECT_EQ(find<QLineEdit>(layout, prefix + "Title")->text(), "Chantier");
        EXPECT_EQ(find<QPlainTextEdit>(layout, prefix + "Description")->toPlainText(),
                  "Fissures du mur nord");
        EXPECT_EQ(find<QLineEdit>(layout, prefix + "Password")->text(), "1234");
        EXPECT_EQ(find<QLabel>(layout, prefix + "ImportZoneTitle")->text(), step.filesText);
        EXPECT_TRUE(find<AnchoringTypeOptions>(layout, prefix + "Anchoring")
                        ->option(AnchoringType::fullArchive)
                        ->isChecked());
        // The title was valid, so the switch must not raise its message. An error shown for one
        // field must not spread to the other.
        EXPECT_FALSE(find<QLabel>(layout, prefix + "TitleError")->isVisibleTo(&layout));
        auto* passwordError = find<QLabel>(layout, prefix + "PasswordError");
        EXPECT_TRUE(passwordError->isVisibleTo(&layout)) << "the message stays until the password is mended";
        // The message is the same in meaning but has a key for each layout. 1024 is the width from
        // which the desktop texts apply, so 600 takes the mobile key and 1280 the desktop one.
        EXPECT_EQ(passwordError->text(),
                  tr(step.width < 1024 ? "ui.new_notarisation_mobile_layout.le_mot_de_passe_doit"
                                       : "ui.new_notarisation_desktop_layout.le_mot_de_passe_doit"));
    }
}

// The same figures are shown in two languages: French uses a decimal comma and a narrow no-break
// space between thousands, English a point and a comma. The files are 1 MiB and 1.5 MiB, which
// makes 2.50 in all and costs one credit.
TEST_F(NewNotarisationScreenTest, SizesAndAmountsAreWrittenInTheInterfaceLanguage) {
    const struct {
        const char* language;
        const char* fileSize;
        const char* quota;
        const char* cost;
        const char* total;
    } rows[] = {
        {"fr", "1,50 Mo", "0,0 Mo / 5\u202F120 Mo", "1,00 QRV", "Taille totale : 2,50 Mo"},
        {"en", "1.50 MB", "0.0 MB / 5,120 MB", "1.00 QRV", "Total size: 2.50 MB"},
    };
    int serial = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        // Must come before the screen is opened, as it closes the navigator and makes the scope
        // again with the new texts.
        speak(QString::fromLatin1(row.language));
        setBilling(100);
        NewNotarisationScreen* screen = openScreen({1280, 720});
        // Awaited so that the quota box is filled before its text is read.
        refreshBilling();
        pick(*screen, {fileOf(QStringLiteral("a_%1.bin").arg(serial++), kMiB),
                       fileOf(QStringLiteral("b_%1.bin").arg(serial++), kMiB * 3 / 2)});
        EXPECT_EQ(find<QLabel>(*screen, "newNotarisationDesktopFileSize1")->text(),
                  QString::fromUtf8(row.fileSize));
        EXPECT_EQ(find<QLabel>(*screen, "newNotarisationDesktopQuota")->text(), QString::fromUtf8(row.quota));
        EXPECT_EQ(find<QLabel>(*screen, "newNotarisationDesktopCostPanelCost")->text(),
                  QString::fromUtf8(row.cost));
        // The total size is a text of the mobile layout, so the same open page is narrowed to read
        // it.
        navigator->resize(600, 900);
        QCoreApplication::processEvents();
        EXPECT_EQ(find<QLabel>(*screen, "newNotarisationMobileImportZoneSubtitle")->text(),
                  QString::fromUtf8(row.total));
        EXPECT_EQ(find<QLabel>(*screen, "newNotarisationMobileCostPanelCost")->text(),
                  QString::fromUtf8(row.cost));
    }
}

// Runs each row at both widths. Too few credits raise the balance warning and suppress the storage
// one; the storage warning concerns full archives only. Either warning blocks the start, as does
// having no file. The draft is offered when credits are short, unless the archive would also pass
// the quota.
TEST_F(NewNotarisationScreenTest, TheCostPanelShowsTheWarningAndButtonsTheBalanceAndQuotaCallFor) {
    // Traced for the full archive past the quota: 5368000000 bytes used plus 2097152 make
    // 5370097152, above the limit of 5368709120. That is 100.03 percent and reads 100,0 although
    // it is over. With a limit of 1024 the same files give 2048 times the limit, or 204800
    // percent. A limit of 0 cannot be divided by and reads 0,0.
    struct Row {
        const char* name;
        std::optional<qint64> credits; // none: the billing information cannot be had
        std::optional<qint64> limit;
        qint64 extraUsed;
        std::vector<qint64> sizes;
        AnchoringType type;
        const char* cost;
        bool balanceWarning;
        bool storageWarning;
        bool startEnabled;
        bool draftShown;
        const char* quota;      // desktop; null: no storage box
        const char* projection; // desktop; null: no projection line
    } rows[] = {
        {"no file, no billing",
         std::nullopt,
         std::nullopt,
         0,
         {},
         AnchoringType::proofOnly,
         "0,00",
         false,
         false,
         false,
         false,
         nullptr,
         nullptr},
        {"400 MiB without billing against the default 10 credits",
         std::nullopt,
         std::nullopt,
         0,
         {100 * kMiB, 150 * kMiB, 150 * kMiB},
         AnchoringType::proofOnly,
         "14,00",
         true,
         false,
         false,
         true,
         nullptr,
         nullptr},
        {"credits equal to the cost",
         1,
         std::nullopt,
         0,
         {1},
         AnchoringType::proofOnly,
         "1,00",
         false,
         false,
         true,
         false,
         "0,0 Mo / 5\u202F120 Mo",
         nullptr},
        {"credits below the cost",
         1,
         std::nullopt,
         0,
         {40 * kMiB},
         AnchoringType::proofOnly,
         "2,00",
         true,
         false,
         false,
         true,
         "0,0 Mo / 5\u202F120 Mo",
         nullptr},
        {"a full archive past the quota",
         100,
         5368709120,
         5368000000,
         {2 * kMiB},
         AnchoringType::fullArchive,
         "1,00",
         false,
         true,
         false,
         false,
         "5\u202F119,3 Mo / 5\u202F120 Mo",
         "100,0"},
        {"the same as proof only",
         100,
         5368709120,
         5368000000,
         {2 * kMiB},
         AnchoringType::proofOnly,
         "1,00",
         false,
         false,
         true,
         false,
         "5\u202F119,3 Mo / 5\u202F120 Mo",
         nullptr},
        {"short of credits and past the quota",
         0,
         1024,
         0,
         {2 * kMiB},
         AnchoringType::fullArchive,
         "1,00",
         true,
         false,
         false,
         false,
         "0,0 Mo / 0 Mo",
         "204\u202F800,0"},
        {"a limit of 0",
         100,
         0,
         0,
         {1},
         AnchoringType::fullArchive,
         "1,00",
         false,
         true,
         false,
         false,
         "0,0 Mo / 0 Mo",
         "0,0"},
    };
    // One size on each side of the 1024 boundary.
    const QSize sizes[] = {{1280, 720}, {700, 900}};
    int serial = 0;
    for (const QSize size : sizes) {
        for (const Row& row : rows) {
            SCOPED_TRACE(QStringLiteral("%1 px: %2").arg(size.width()).arg(row.name).toStdString());
            // The billing fault of an earlier row would otherwise still answer in a row that needs
            // real figures.
            ASSERT_TRUE(backend.client->Delete("/control/faults"));
            if (row.credits) {
                setBilling(*row.credits, row.limit, row.extraUsed);
            } else {
                // The high count keeps the fault in force for all the reads a row makes: the one
                // at opening and the refresh.
                addFault({{"path", "/billing/info"}, {"status", 500}, {"count", 1000}});
            }
            NewNotarisationScreen* screen = openScreen(size);
            refreshBilling();
            // There are two levels here: the pointer is null without a value, and the value can
            // itself be empty. Both count as having no billing information, which is what a row
            // without credits expects.
            const auto* info = scope->read(billing::billingInfoProvider).valueOrNull();
            EXPECT_EQ(info != nullptr && info->has_value(), row.credits.has_value());
            QStringList paths;
            for (qint64 bytes : row.sizes) {
                paths.append(fileOf(QStringLiteral("matrix_%1.bin").arg(serial++), bytes));
            }
            // The row without files leaves the dialog alone, so it tests a page on which nothing
            // was picked.
            if (!paths.isEmpty()) {
                pick(*screen, paths);
            }
            // Set after the picking, so the panel must work its warnings out again from the files
            // it already has.
            screen->setAnchoringType(row.type);
            EXPECT_EQ(find<QLabel>(*shownLayout(*screen), prefixOf(*screen) + "CostPanelCost")->text(),
                      QStringLiteral("%1 QRV").arg(row.cost));
            EXPECT_EQ(shown(*screen, "CostPanelBalanceWarning"), row.balanceWarning);
            EXPECT_EQ(shown(*screen, "CostPanelRecharge"), row.balanceWarning);
            EXPECT_EQ(shown(*screen, "CostPanelStorageWarning"), row.storageWarning);
            EXPECT_EQ(button(*screen, "Start")->isEnabled(), row.startEnabled);
            EXPECT_EQ(shown(*screen, "CostPanelDraft"), row.draftShown);
            // Holds in every row, also where the button is hidden: the page governs the draft by
            // showing or hiding it.
            EXPECT_TRUE(button(*screen, "Draft")->isEnabled());
            if (row.balanceWarning) {
                // Without billing information the page reckons with 10 credits, so 400 MiB at a
                // cost of 14 is short and the warning names 10,00.
                const qint64 credits = row.credits.value_or(10);
                EXPECT_EQ(
                    find<QLabel>(*shownLayout(*screen), prefixOf(*screen) + "CostPanelBalanceWarning")
                        ->text(),
                    shownTexts().tr(size.width() >= 1024
                                        ? "ui.new_notarisation_desktop_layout.solde_insuffisant_dispo_qrv"
                                        : "ui.new_notarisation_mobile_layout.solde_insuffisant_dispo_qrv",
                                    {{"userCredits", QString::number(credits) + ",00"}}));
            }
            // The quota and projection lines belong to the desktop layout; the look-ups would fail
            // on the mobile one.
            if (size.width() >= 1024) {
                EXPECT_EQ(shown(*screen, "Storage"), row.quota != nullptr);
                if (row.quota != nullptr) {
                    EXPECT_EQ(find<QLabel>(*screen, "newNotarisationDesktopQuota")->text(), row.quota);
                }
                EXPECT_EQ(shown(*screen, "Projection"), row.projection != nullptr);
                if (row.projection != nullptr) {
                    EXPECT_EQ(find<QLabel>(*screen, "newNotarisationDesktopProjection")->text(),
                              tr("ui.new_notarisation_desktop_layout.projete_apres_ancrage",
                                 {{"toStringAsFixed", row.projection}}));
                }
            }
            // The name tells the warning and the size but not the row, so rows with the same
            // warning share one name.
            if (row.balanceWarning || row.storageWarning) {
                saveScreenshot(*navigator,
                               QStringLiteral("new_notarisation_%1_%2x%3")
                                   .arg(row.balanceWarning ? "short_of_credits" : "storage_exceeded")
                                   .arg(size.width())
                                   .arg(size.height()));
            }
        }
    }
}

// What the screen shows of window with the dialogs above it, to name + ".png" in $QV_SCREENSHOT_DIR.
void saveWindowShot(QWidget& window, const QString& name) {
    // Without the variable no picture is taken, and an ordinary test run leaves no files.
    const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    // Handling events can post further ones, such as the painting of a dialog just shown. The
    // second pass takes those before the grab.
    QApplication::processEvents();
    QApplication::processEvents();
    // Takes the rectangle of the window with its frame from the screen itself. A dialog is a
    // window of its own, so rendering the page alone would leave it out.
    const QRect area = window.frameGeometry();
    window.screen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Walks through an empty page, a page with files and a finished run, in two languages at two
// sizes, and checks the texts along the way.
TEST_F(NewNotarisationScreenTest, Screenshots) {
    const struct {
        const char* language;
        const char* selected;
        const char* total;
        const char* anchored;
    } languages[] = {
        {"fr", "2 fichiers", "2,50",
         "Vos 2 documents sont ancrés sur la blockchain et horodatés. Leur preuve est conservée dans votre "
         "coffre-fort."},
        {"en", "2 fichiers", "2.50",
         "Your 2 documents are anchored on the blockchain and timestamped. Their proof is kept in your "
         "vault."},
    };
    for (const auto& language : languages) {
        // Once for each language; both sizes then open their screens in the scope made here.
        speak(QString::fromLatin1(language.language));
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 px").arg(language.language).arg(size.width()).toStdString());
            const QString suffix =
                QStringLiteral("%1_%2x%3").arg(language.language).arg(size.width()).arg(size.height());
            NewNotarisationScreen* screen = openScreen(size);
            saveScreenshot(*navigator, QStringLiteral("new_notarisation_empty_") + suffix);
            pick(*screen, {fileOf("constat_degat_des_eaux_cuisine_2026.pdf", 0, QByteArray(kMiB, 'p')),
                           fileOf("photo.jpg", 0, QByteArray(kMiB * 3 / 2, 'j'))});
            screen->titleController().setText(QStringLiteral("Constat de dégât des eaux"));
            // The full archive is chosen for the picture with files and changed back to proof only
            // before the run starts.
            screen->setAnchoringType(AnchoringType::fullArchive);
            saveScreenshot(*navigator, QStringLiteral("new_notarisation_files_") + suffix);
            // Only the mobile import zone splits its text into a count of files and a total size.
            if (size.width() < 1024) {
                EXPECT_EQ(find<QLabel>(*screen, "newNotarisationMobileImportZoneTitle")->text(),
                          shownTexts().trPositional("notarisation.new.file_selected", {language.selected}));
                EXPECT_EQ(
                    find<QLabel>(*screen, "newNotarisationMobileImportZoneSubtitle")->text(),
                    tr("ui.new_notarisation_mobile_layout.taille_totale_mo", {{"sizeMb", language.total}}));
            }
            screen->setAnchoringType(AnchoringType::proofOnly);
            screen->passwordController().setText(QStringLiteral("secret-42"));
            expectBackups(1);
            QTest::mouseClick(button(*screen, "Start"), Qt::LeftButton);
            QDialog* dialog = successDialog(*screen);
            ASSERT_NE(dialog, nullptr);
            // The document count must come out in the language of the page, even though the
            // pipeline and its notifications keep French.
            EXPECT_EQ(find<QLabel>(*dialog, "notarisationSuccessDialogText")->text(),
                      QString::fromUtf8(language.anchored));
            saveWindowShot(*navigator, QStringLiteral("new_notarisation_success_two_documents_") + suffix);
            pressDialogButton(dialog, "Done");
            ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
        }
    }
}

// The screen picking through the file-selector plugin, whose dialog is Qt's own.
class PickingThroughThePlugin : public NewNotarisationScreenTest {
protected:
    // The pointer must be changed before the base class runs, because that is where the scope is
    // built and takes the selector. A change made afterwards would leave the scripted dialog in
    // place.
    void SetUp() override {
        selectorInUse = &pluginSelector;
        NewNotarisationScreenTest::SetUp();
    }

    // Searches the top-level widgets because the plugin opens the dialog, so the page cannot be
    // relied on to own it. Gives null when none became visible in time.
    static QFileDialog* shownFileDialog() {
        QFileDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (dialog != nullptr && dialog->isVisible()) {
                    found = dialog;
                }
            }
            return found != nullptr;
        });
        return found;
    }
    // Clicks the import zone and answers the dialog: the quoted names in the folder, or a cancel.
    void pickInDialog(NewNotarisationScreen& screen, const std::optional<QString>& typed,
                      const QStringList& after) {
        // The click must return while the dialog is still open, since the answer is given by the
        // lines that follow.
        QTest::mouseClick(screen.desktopLayout()->importZone(), Qt::LeftButton);
        QFileDialog* dialog = shownFileDialog();
        ASSERT_NE(dialog, nullptr);
        // These are the object names inside Qt's own dialog. A native dialog of the platform has
        // no such children, and the checks would fail with it.
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        if (typed) {
            // The folder is set before the names, which are bare and are resolved against it.
            // Several names are typed in quotes with spaces between, the form Qt's dialog reads as
            // a selection of more than one file.
            dialog->setDirectory(files.path());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(*typed);
            buttons->button(QDialogButtonBox::Open)->click();
        } else {
            buttons->button(QDialogButtonBox::Cancel)->click();
        }
        // Waits until the dialog is gone, otherwise the next pick could find this one and answer
        // it again.
        ASSERT_TRUE(waitUntil([] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<QFileDialog*>(widget) != nullptr && widget->isVisible()) {
                    return false;
                }
            }
            return true;
        }));
        // The paths travel back through the plugin after the dialog has closed, so the list is
        // waited for. After a cancel the expected list is the one already there, and the wait ends
        // at once.
        EXPECT_TRUE(waitUntil([&] { return screen.state().pickedFiles == after; }));
    }

    // Connects the real plugin to the host end of the hub. Declared before the selector that calls
    // it, so it is destroyed after it.
    quorvantis::runner::FileSelectorPlugin plugin{hub.hostEnd()};
    fw::FileSelector pluginSelector{module};
};

// Two picks overlap in one file, which must appear once. The third is cancelled after a picked
// file was deleted: the list keeps all three paths, and the missing file counts as 0 bytes.
TEST_F(PickingThroughThePlugin, OverlappingPicksAddOnlyNewFilesAndACancelChangesNothing) {
    const QString a = fileOf("contrat.pdf", 0, "%PDF");
    const QString b = fileOf("annexe.txt", 0, "annexe");
    const QString c = fileOf("photo.jpg", 0, QByteArray(kMiB, 'j'));
    NewNotarisationScreen* screen = openScreen({1280, 720});
    pickInDialog(*screen, QStringLiteral("\"contrat.pdf\" \"annexe.txt\""), {a, b});
    pickInDialog(*screen, QStringLiteral("\"annexe.txt\" \"photo.jpg\""), {a, b, c});
    EXPECT_EQ(find<QLabel>(*screen, "newNotarisationDesktopFileSize2")->text(),
              tr("ui.new_notarisation_desktop_layout.mo", {{"size", "1,00"}}));

    // Deleted before the cancel, which shows that a cancelled pick does not sort out paths that
    // have since vanished.
    ASSERT_TRUE(QFile::remove(c));
    pickInDialog(*screen, std::nullopt, {a, b, c});
    // Changing the choice has the rows written again, so the third file now reads 0,00 instead of
    // the 1,00 seen before.
    screen->setAnchoringType(AnchoringType::fullArchive);
    EXPECT_EQ(find<QLabel>(*screen, "newNotarisationDesktopFileSize2")->text(),
              tr("ui.new_notarisation_desktop_layout.mo", {{"size", "0,00"}}));
    // The two files left hold a few bytes together, far below 30 MiB, so the cost is the minimum
    // of one credit.
    EXPECT_EQ(screen->notarisationCost(), 1.0);
}

} // namespace QV_UNIT_ID
} // namespace
