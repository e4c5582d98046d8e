/*
 * Drives the proof explorer in its narrow and desktop layouts with mouse clicks and typed text,
 * and checks widgets, hub state and stored data. A test usually seeds folders into box and proofs
 * into repository, then openHub() builds the screen on a Navigator from the provider container in
 * scope. Helpers find widgets by object name to click, fill or read them. Time comes from two
 * values the tests move by hand, now in milliseconds and clockMicros in microseconds. Much of the
 * explorer's work finishes in the event loop, so such changes are awaited with waitUntil before
 * they are compared.
 */
#include "../proofs/detail/bundle_detail_fixture.h"
#include "await_task.h"
#include "localisation/localisation.h"
#include "notarisation/hub/hub_providers.h"
#include "notarisation/hub/notarisation_hub_desktop_layout.h"
#include "notarisation/hub/notarisation_hub_screen.h"
#include "notarisation/hub/notarisation_hub_state.h"
#include "screenshot.h"
#include "session_providers.h"
#include "shell/root/responsive_layout.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/widgets/japandi_color_picker.h"
#include "theme/palette.h"
#include "wait_until.h"
#include "widgets/text_field.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace quorvantis::testing {

namespace {
namespace QV_UNIT_ID {

using notarisation::LocalDirectory;
using notarisation::NotarisationHubDesktopLayout;
using notarisation::NotarisationHubScreen;
using notarisation::NotarisationRecord;

// Repeats one letter 64 times, so a different letter gives a different proof and a test can name a
// hash by its letter.
QString hashOf(char c) {
    return QString(64, QLatin1Char(c));
}

// The explorer as the root page of a navigator, over the stand-in's signed-in user, with a fake clock
// for folder ids and countdowns, a new-notarisation page the test closes itself, and the console kept.
class NotarisationHubTest : public BundleDetailFixture {
protected:
    // In microseconds. The narrow layout writes it whole as a folder id, the desktop layout
    // divides it by 1000 first. It stands still until a test moves it, so two folders made without
    // a step in between would get the same id.
    qint64 clockMicros = 1800000000000000;
    // Lines the explorer writes to its console, in order, for tests that check what was logged.
    QStringList consoleLines;

    void SetUp() override {
        BundleDetailFixture::SetUp();
        // The container must exist before the listener below can be attached to it.
        scope = std::make_unique<framework::state::ProviderContainer>(hubOverrides());
        // The explorer's folders follow the signed-in user, whom the authentication stream names.
        authWatch = scope->listen(auth::authStateProvider, [](const auto*, const auto&) {});
        // Opening the screen before a user is known would leave it without the id that the stored
        // folder list is keyed by.
        ASSERT_TRUE(
            waitUntil([this] { return scope->read(auth::authStateProvider).valueOrNull() != nullptr; }));
    }
    void TearDown() override {
        // A billing refresh the floating button started asks the test's sign-in for a token: let it end
        // before the sign-in goes.
        EXPECT_TRUE(waitUntil([this] { return !scope->read(billing::billingInfoProvider).isLoading(); }));
        // The subscription is dropped before the base tear-down, while the container it listens to
        // still exists.
        authWatch = {};
        BundleDetailFixture::TearDown();
    }

    // Builds a fresh list on each call, which lets speak() make a second container with the same
    // overrides. The lambdas capture this and read the members when called, so a change to
    // clockMicros during a test takes effect without a new container.
    std::vector<framework::state::ProviderOverride> hubOverrides() {
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(notarisation::explorerClockProvider.overrideWithValue([this] { return clockMicros; }));
        list.push_back(notarisation::explorerConsoleProvider.overrideWithValue(
            [this](const QString& line) { consoleLines << line; }));
        shell::DestinationPages pages =
            shell::DestinationPages::placeholders(localisation, [] { return QString(); });
        // The page is a bare label that does nothing by itself: the test decides when it closes
        // and with what result, by calling pop() on the navigator.
        pages.newNotarisation = [] {
            auto* page = new QLabel(QStringLiteral("nouvelle preuve"));
            page->setObjectName(QStringLiteral("newNotarisationTestPage"));
            return page;
        };
        list.push_back(shell::destinationPagesProvider.overrideWithValue(pages));
        return list;
    }

    // Replaces an earlier navigator, so a test may open the hub several times, but a pointer from
    // a previous call is then dangling. The result belongs to the navigator and is null when no
    // screen of that name was built.
    NotarisationHubScreen* openHub(QSize size = {600, 900}) {
        navigator =
            std::make_unique<framework::Navigator>([this] { return new NotarisationHubScreen(*scope); });
        scope->attachTo(*navigator);
        navigator->resize(size);
        navigator->show();
        // Lets the work the screen has queued for its first showing run before the caller looks at
        // it.
        QCoreApplication::processEvents();
        return navigator->findChild<NotarisationHubScreen*>(QStringLiteral("notarisationHubScreen"));
    }

    // Makes a proof whose id and file hash are the same 64 letters. The timestamp is in
    // milliseconds and a larger one is newer; no folder means the root. An anchored proof gets
    // both a transaction id and the anchored status, while a draft keeps the defaults of both, so
    // the two fields agree in these records.
    static NotarisationRecord record(char c, const char* title, const char* fileName, qint64 timestamp,
                                     bool anchored, std::optional<QString> folder = std::nullopt) {
        NotarisationRecord proof;
        proof.id = hashOf(c);
        proof.fileHash = proof.id;
        proof.title = QString::fromUtf8(title);
        proof.fileName = QString::fromUtf8(fileName);
        proof.fileSize = 1572864;
        proof.timestamp = timestamp;
        proof.directoryId = std::move(folder);
        proof.pqcAlgorithm = QStringLiteral("ML-DSA-87");
        if (anchored) {
            proof.txid = kTxid;
            proof.status = notarisation::NotarisationStatus::anchored;
        }
        return proof;
    }
    // Waits for the save to end, so a screen opened or reloaded next reads these proofs. Tests
    // that add a proof to stored ones pass the earlier ones again.
    void storeProofs(std::vector<NotarisationRecord> proofs) {
        awaitTask(repository->saveNotarisations(std::move(proofs)));
    }
    // Puts raw text under the signed-in user's key without parsing it, which lets a test store a
    // broken list too.
    void storeFolders(const QString& json) { box->seed(QStringLiteral("local_directories_") + uid, json); }
    QString storedFolders() const { return box->value(QStringLiteral("local_directories_") + uid); }

    // Closed dialogs and a layout the window left wait for their deferred deletion: the shown one counts.
    template <typename W> W* shownChild(const QString& name) {
        // Widgets added to a shown layout are shown from the event loop.
        QCoreApplication::processEvents();
        // Several widgets can bear the same name while old ones await deletion, so the first
        // visible one is taken. With none visible the test is marked as failed and null comes
        // back, and callers must check for it.
        for (W* widget : navigator->findChildren<W*>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        ADD_FAILURE() << "nothing shown named " << name.toStdString();
        return nullptr;
    }

    // A missing label gives an empty text, after shownChild() has already recorded the failure.
    QString text(const QString& name) {
        auto* label = shownChild<QLabel>(name);
        return label == nullptr ? QString() : label->text();
    }
    // The order is total, anchored, drafts, so four proofs of which two are anchored read "4",
    // "2", "2".
    QStringList figures(const QString& prefix) {
        return {text(prefix + "Total"), text(prefix + "Anchored"), text(prefix + "Drafts")};
    }
    // Reads the titles from the model, so rows scrolled out of view count too. It neither runs the
    // event loop nor needs the list to be visible, and a missing list gives an empty result with
    // no failure recorded.
    QStringList listed(const QString& listName) {
        QStringList titles;
        auto* list = navigator->findChild<QListView*>(listName);
        for (int row = 0; list != nullptr && row < list->model()->rowCount(); ++row) {
            titles << list->model()->index(row, 0).data().toString();
        }
        return titles;
    }
    // The ASSERT leaves this helper, not the test that called it: the test goes on after a missing
    // widget, already marked as failed. The same holds for the other helpers that assert.
    void click(const QString& name) {
        auto* widget = shownChild<QWidget>(name);
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void clickRow(const QString& listName, int row) {
        auto* list = shownChild<QListView>(listName);
        ASSERT_NE(list, nullptr);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The click goes to the viewport because visualRect() is given in viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QCoreApplication::processEvents();
    }
    // setText() replaces the whole content at once and emits textChanged, not textEdited. Events
    // are not processed here; the click on a dialog button that follows does that.
    void type(const QString& name, const QString& value) {
        auto* field = shownChild<QLineEdit>(name);
        ASSERT_NE(field, nullptr);
        field->setText(value);
    }
    // Unlike type(), this runs the event loop, so the list can be read right after the call.
    void search(const QString& name, const QString& value) {
        auto* field = shownChild<QLineEdit>(name);
        ASSERT_NE(field, nullptr);
        field->setText(value);
        QCoreApplication::processEvents();
    }
    // Fires the action straight from the tile that owns it, without opening its menu. The search
    // stays inside the tile because other tiles can hold an action of the same name.
    void trigger(const QString& tile, const char* action) {
        auto* widget = shownChild<QWidget>(tile);
        ASSERT_NE(widget, nullptr);
        auto* entry = widget->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QCoreApplication::processEvents();
    }
    // Compares the layout now in place with the desktop one, so it holds for a width as soon as
    // the switch has happened.
    static bool desktopShown(const NotarisationHubScreen& hub) {
        return hub.responsiveLayout()->current() == hub.desktopLayout();
    }
    // The quiet counterpart of shownChild(): it records no failure and runs no events, so it suits
    // EXPECT_FALSE and the polling inside waitUntil. A widget whose parent is hidden counts as not
    // shown.
    bool shown(const QString& name) {
        const QList<QWidget*> widgets = navigator->findChildren<QWidget*>(name);
        return std::any_of(widgets.begin(), widgets.end(),
                           [](const QWidget* widget) { return widget->isVisible(); });
    }

    // The explorer speaks language from now on (French by default): the scope is made again with its
    // texts.
    void speak(const QString& language) {
        // The same wait as in TearDown(): a billing refresh still running must end before the
        // container it belongs to is replaced.
        ASSERT_TRUE(waitUntil([this] { return !scope->read(billing::billingInfoProvider).isLoading(); }));
        // The screens hold a reference to the container, so they go first.
        navigator.reset();
        // Widgets queued with deleteLater() are destroyed now, while the old container still
        // exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        authWatch = {};
        // The settings file lies in a temporary directory, so the language chosen here is written
        // there and not to a real profile.
        auto texts = std::make_unique<framework::Localisation>(
            QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
            languageSettings.filePath(QLatin1String(framework::Localisation::settingsFileName)));
        texts->initialise();
        texts->setLanguage(language);
        std::vector<framework::state::ProviderOverride> list = hubOverrides();
        // The container receives a bare pointer and does not own the texts; they must live as long
        // as it does.
        list.push_back(framework::localisationProvider.overrideWithValue(texts.get()));
        // The old container is destroyed here, before spoken is reassigned. On a second call it
        // still points to the texts held in spoken, so swapping these two steps would leave it
        // pointing to deleted texts.
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
        spoken = std::move(texts);
        authWatch = scope->listen(auth::authStateProvider, [](const auto*, const auto&) {});
        // The new container starts with no user, so the wait of SetUp() is needed again.
        ASSERT_TRUE(
            waitUntil([this] { return scope->read(auth::authStateProvider).valueOrNull() != nullptr; }));
    }

    // Holds nothing until SetUp() assigns it; assigning an empty one ends the listening.
    framework::state::ProviderSubscription authWatch;
    QTemporaryDir languageSettings;
    // The texts of the last speak() call, null before it. Screens opened after that call must be
    // compared with these and not with localisation.
    std::unique_ptr<framework::Localisation> spoken;
};

TEST_F(NotarisationHubTest, FiguresCountEveryProofWhileTheListFollowsFolderSearchAndCategory) {
    // The second folder lies inside the first, so its tile shows only once the first is open.
    storeFolders(QStringLiteral(
        R"([{"id":"1765800000000001","name":"Factures","parentId":null,"colorHex":"#C27D56","timestamp":1},)"
        R"({"id":"1765800000000002","name":"2024","parentId":"1765800000000001","colorHex":"#557A61","timestamp":2}])"));
    // Two proofs lie at the root, one in each folder. At the root the photo, 2 seconds old, comes
    // before the lease, 3 seconds old.
    storeProofs(
        {record('a', "Contrat de bail", "bail.pdf", now - 3000, true),
         record('b', "Photo de vacances", "plage.jpg", now - 2000, false),
         record('c', "Facture EDF", "edf.pdf", now - 1000, true, QStringLiteral("1765800000000001")),
         record('d', "Facture eau", "eau.pdf", now - 500, false, QStringLiteral("1765800000000002"))});
    NotarisationHubScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(hub->state().isLoading());
    // The folders arrive later than the end of the loading state checked above.
    ASSERT_TRUE(waitUntil([&] { return hub->state().folders().size() == 2; }));
    QCoreApplication::processEvents();
    const QStringList all = {"4", "2", "2"};
    EXPECT_EQ(figures("hubStats"), all);
    EXPECT_EQ(listed("hubProofList"), (QStringList{"Photo de vacances", "Contrat de bail"}));
    EXPECT_TRUE(shown("hubFolderTile_1765800000000001"));
    EXPECT_FALSE(shown("hubFolderTile_1765800000000002"));
    saveScreenshot(*navigator, QStringLiteral("hub_list"), {600, 900});
    saveScreenshot(*navigator, QStringLiteral("hub_list"), {600, 720});

    SCOPED_TRACE("the sort twice comes back to the newest first");
    // One click turns the order to oldest first and changes the chip's text; the next click turns
    // it back.
    click("hubSortChip");
    EXPECT_EQ(listed("hubProofList"), (QStringList{"Contrat de bail", "Photo de vacances"}));
    EXPECT_EQ(shownChild<QPushButton>("hubSortChip")->text(),
              localisation.tr("ui.notarisation_hub_screen.date"));
    click("hubSortChip");
    EXPECT_EQ(listed("hubProofList"), (QStringList{"Photo de vacances", "Contrat de bail"}));

    SCOPED_TRACE("a category chip");
    click("hubChip_photo");
    EXPECT_EQ(listed("hubProofList"), QStringList{"Photo de vacances"});
    EXPECT_EQ(figures("hubStats"), all);
    // The category is cleared so that the next step depends on the search alone.
    click("hubChip_all");

    SCOPED_TRACE("a word only a proof in another folder holds finds nothing at the root");
    // "EDF" occurs in one proof, which lies in a folder. The search covers the open folder only
    // and does not go down into others.
    search("hubSearch", QStringLiteral("EDF"));
    EXPECT_TRUE(listed("hubProofList").isEmpty());
    EXPECT_TRUE(shown("hubEmptyState"));
    EXPECT_EQ(figures("hubStats"), all);

    SCOPED_TRACE("opening a folder keeps the search; the breadcrumb names it");
    // The search is emptied first, so the lists below are narrowed by folder alone. That a search
    // is kept on opening a folder is checked further down with "facture".
    search("hubSearch", QString());
    click("hubFolderTile_1765800000000001");
    EXPECT_EQ(hub->state().filter().currentFolderId, QStringLiteral("1765800000000001"));
    EXPECT_EQ(listed("hubProofList"), QStringList{"Facture EDF"});
    EXPECT_TRUE(shown("hubFolderTile_1765800000000002"));
    auto* crumb = shownChild<QPushButton>("hubCrumb_1765800000000001");
    EXPECT_EQ(crumb->text(), QStringLiteral("Factures"));
    // Shown whole, not cut to the height of the empty row the screen started with.
    EXPECT_EQ(crumb->visibleRegion().boundingRect(), crumb->rect());
    click("hubFolderTile_1765800000000002");
    // This proof was not listed one level up: a folder shows its direct content, not that of its
    // sub-folders.
    EXPECT_EQ(listed("hubProofList"), QStringList{"Facture eau"});
    EXPECT_EQ(shownChild<QPushButton>("hubCrumb_1765800000000002")->text(), QStringLiteral("2024"));
    saveScreenshot(*navigator, QStringLiteral("hub_folder_open"), {600, 900});

    SCOPED_TRACE("the breadcrumb leads back; the search stays across folders");
    click("hubCrumb_1765800000000001");
    EXPECT_EQ(hub->state().filter().currentFolderId, QStringLiteral("1765800000000001"));
    search("hubSearch", QStringLiteral("facture"));
    // Typing in the search must not leave the open folder.
    EXPECT_EQ(hub->state().filter().currentFolderId, QStringLiteral("1765800000000001"));
    click("hubCrumbRoot");
    // No folder id means the root.
    EXPECT_EQ(hub->state().filter().currentFolderId, std::nullopt);
    click("hubFolderTile_1765800000000001");
    EXPECT_EQ(hub->state().filter().searchQuery, QStringLiteral("facture"));
    // "Facture eau" matches the search too, but lies one folder deeper and stays out.
    EXPECT_EQ(listed("hubProofList"), QStringList{"Facture EDF"});
    EXPECT_EQ(figures("hubStats"), all);

    SCOPED_TRACE("a folder whose sub-folder shows but no proof says it holds none");
    search("hubSearch", QString());
    // No stored proof is audio, so the list empties, while the tile of the sub-folder is not
    // touched by the category.
    click("hubChip_audio");
    EXPECT_TRUE(shown("hubFolderTile_1765800000000002"));
    EXPECT_TRUE(shown("hubNoProofInFolder"));
}

// Nothing is seeded. The figures must read "0", not an empty text.
TEST_F(NotarisationHubTest, NoProofsAndNoFoldersShowZerosAndTheEmptyState) {
    openHub();
    EXPECT_EQ(figures("hubStats"), (QStringList{"0", "0", "0"}));
    EXPECT_TRUE(shown("hubEmptyState"));
    saveScreenshot(*navigator, QStringLiteral("hub_empty"), {600, 900});
}

// The steps build on each other: folders made early are renamed, moved and deleted later, and are
// found by position in creation order, the first at index 0 and the second at index 1.
TEST_F(NotarisationHubTest, FolderDialogsOfTheNarrowLayout) {
    NotarisationHubScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);

    SCOPED_TRACE("a blank name keeps the dialog open");
    click("hubNewFolder");
    ASSERT_TRUE(shown("newFolderDialog"));
    saveScreenshot(*navigator, QStringLiteral("hub_new_folder_dialog"), {600, 900});
    // Three spaces count as an empty name once trimmed, so no folder is made and the dialog waits
    // for a better one.
    type("newFolderDialogName", QStringLiteral("   "));
    click("newFolderDialogConfirm");
    EXPECT_TRUE(shown("newFolderDialog"));
    EXPECT_TRUE(hub->state().folders().empty());

    SCOPED_TRACE("a new folder has a 16-digit id, its trimmed name and the chosen colour");
    type("newFolderDialogName", QStringLiteral("  Contrats  "));
    shownChild<shell::JapandiColorPicker>("newFolderDialogPicker")->selectColor(QColor(0xc2, 0x7d, 0x56));
    click("newFolderDialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return !shown("newFolderDialog"); }));
    ASSERT_EQ(hub->state().folders().size(), 1u);
    // A copy, since the folder list changes in the steps below while the id is still needed.
    const LocalDirectory contracts = hub->state().folders()[0];
    // The id is clockMicros as text, and the timestamp is the same moment in milliseconds:
    // 1800000000000000 / 1000 = 1800000000000.
    EXPECT_EQ(contracts.id, QStringLiteral("1800000000000000"));
    EXPECT_EQ(contracts.name, QStringLiteral("Contrats"));
    EXPECT_EQ(contracts.colorHex, QStringLiteral("#C27D56"));
    EXPECT_EQ(contracts.timestamp, 1800000000000);
    EXPECT_TRUE(storedFolders().contains(QStringLiteral("\"Contrats\"")));

    SCOPED_TRACE("a folder made inside the open folder shows there only");
    click(QStringLiteral("hubFolderTile_") + contracts.id);
    // The clock moves on by 1000 microseconds, so the second id is 1800000000001000 and differs
    // from the first.
    clockMicros += 1000;
    click("hubNewFolder");
    type("newFolderDialogName", QStringLiteral("2025"));
    click("newFolderDialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return hub->state().folders().size() == 2; }));
    const LocalDirectory year = hub->state().folders()[1];
    // The new folder takes the folder open at that moment as its parent.
    EXPECT_EQ(year.parentId, contracts.id);
    EXPECT_TRUE(shown(QStringLiteral("hubFolderTile_") + year.id));
    click("hubCrumbRoot");
    EXPECT_FALSE(shown(QStringLiteral("hubFolderTile_") + year.id));

    SCOPED_TRACE("options: a new colour with the same name changes only the colour; cancel changes nothing");
    trigger(QStringLiteral("hubFolderTile_") + contracts.id, "hubFolderRename");
    ASSERT_TRUE(shown("folderOptionsDialog"));
    EXPECT_EQ(shownChild<QLineEdit>("folderOptionsDialogName")->text(), QStringLiteral("Contrats"));
    // A colour is picked before the cancel so that there is a change to discard.
    shownChild<shell::JapandiColorPicker>("folderOptionsDialogPicker")->selectColor(QColor(0x59, 0x74, 0x87));
    click("folderOptionsDialogCancel");
    ASSERT_TRUE(waitUntil([&] { return !shown("folderOptionsDialog"); }));
    EXPECT_EQ(hub->state().folders()[0].colorHex, QStringLiteral("#C27D56"));
    trigger(QStringLiteral("hubFolderTile_") + contracts.id, "hubFolderRename");
    shownChild<shell::JapandiColorPicker>("folderOptionsDialogPicker")->selectColor(QColor(0x59, 0x74, 0x87));
    click("folderOptionsDialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return !shown("folderOptionsDialog"); }));
    EXPECT_EQ(hub->state().folders()[0].name, QStringLiteral("Contrats"));
    EXPECT_EQ(hub->state().folders()[0].colorHex, QStringLiteral("#597487"));

    SCOPED_TRACE("the move dialog offers the root and no descendant; moving to the root");
    // The tile of the inner folder exists only inside its parent, which therefore has to be opened
    // first.
    click(QStringLiteral("hubFolderTile_") + contracts.id);
    trigger(QStringLiteral("hubFolderTile_") + year.id, "hubFolderMove");
    ASSERT_TRUE(shown("moveFolderDialog"));
    saveScreenshot(*navigator, QStringLiteral("hub_move_folder_dialog"), {600, 900});
    EXPECT_TRUE(shown("moveFolderDialogRoot"));
    EXPECT_TRUE(shown(QStringLiteral("moveFolderDialogTarget_") + contracts.id));
    // A folder is not offered as its own target, which would cut it off from the root.
    EXPECT_FALSE(shown(QStringLiteral("moveFolderDialogTarget_") + year.id));
    click("moveFolderDialogRoot");
    ASSERT_TRUE(waitUntil([&] { return !shown("moveFolderDialog"); }));
    EXPECT_EQ(hub->state().folders()[1].parentId, std::nullopt);
    // The parent is still the open folder, so the moved one disappears from view.
    EXPECT_FALSE(shown(QStringLiteral("hubFolderTile_") + year.id));

    SCOPED_TRACE("delete at once: the proofs go to the open folder");
    click("hubCrumbRoot");
    // The proof is saved behind the open screen, which does not notice it by itself; reloadHub()
    // makes it read the store again.
    storeProofs({record('e', "Bail", "bail.pdf", now - 10, true, contracts.id)});
    hub->state().reloadHub();
    // The root shows nothing yet because the proof lies in the folder about to be deleted.
    EXPECT_TRUE(listed("hubProofList").isEmpty());
    trigger(QStringLiteral("hubFolderTile_") + contracts.id, "hubFolderDelete");
    ASSERT_TRUE(waitUntil([&] { return listed("hubProofList") == QStringList{"Bail"}; }));
    // The other folder survives because it was moved to the root before its former parent was
    // deleted.
    EXPECT_EQ(hub->state().folders().size(), 1u);
    EXPECT_EQ(repository->loadNotarisations()[0].directoryId, std::nullopt);
    // With that move done, no remaining folder names the deleted id as its parent, so the id must
    // be gone from the whole text.
    EXPECT_FALSE(storedFolders().contains(contracts.id));
}

// Folders are made in the desktop layout, then the narrow one, then the desktop one again. Each
// switch must find what the other layout added, in the state and in the store.
TEST_F(NotarisationHubTest, BothLayoutsChangeTheOneFolderList) {
    NotarisationHubScreen* hub = openHub({1280, 720});
    ASSERT_NE(hub, nullptr);
    NotarisationHubDesktopLayout* desktop = hub->desktopLayout();
    ASSERT_TRUE(desktopShown(*hub));
    // The narrow layout's set-up ran under the desktop one.
    EXPECT_FALSE(hub->state().isLoading());
    EXPECT_TRUE(shown("hubDesktopProofList") || shown("hubDesktopEmptyState"));
    // The sidebar is created after the first events, so it is awaited before its fields are read.
    ASSERT_TRUE(waitUntil([&] { return desktop->sidebar() != nullptr; }));
    EXPECT_EQ(desktop->sidebar()->selectedIndex(), 1);
    EXPECT_EQ(desktop->sidebar()->userEmail(), QStringLiteral("ana@example.org"));
    EXPECT_FALSE(desktop->sidebar()->isAdmin());

    SCOPED_TRACE("the desktop's new folder closes first and has a 13-digit id in lower-case colour");
    click("hubDesktopNewFolder");
    ASSERT_TRUE(shown("desktopNewFolderDialog"));
    saveScreenshot(*navigator, QStringLiteral("hub_desktop_new_folder_dialog"), {1280, 720});
    type("desktopNewFolderDialogName", QStringLiteral("   "));
    click("desktopNewFolderDialogConfirm");
    EXPECT_TRUE(shown("desktopNewFolderDialog"));
    type("desktopNewFolderDialogName", QStringLiteral("Bureau"));
    shownChild<shell::JapandiColorPicker>("desktopNewFolderDialogPicker")
        ->selectColor(QColor(0xc2, 0x7d, 0x56));
    click("desktopNewFolderDialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return hub->state().folders().size() == 1; }));
    // The desktop layout cuts the clock to milliseconds, giving 13 digits where the narrow layout
    // writes 16, and keeps the colour in lower case.
    EXPECT_EQ(hub->state().folders()[0].id, QStringLiteral("1800000000000"));
    EXPECT_EQ(hub->state().folders()[0].colorHex, QStringLiteral("#c27d56"));

    SCOPED_TRACE("a narrow window keeps it and adds its own");
    navigator->resize(600, 900);
    QCoreApplication::processEvents();
    EXPECT_FALSE(desktopShown(*hub));
    // The tile bears the id the desktop layout gave, which shows that both layouts read one list.
    EXPECT_TRUE(shown("hubFolderTile_1800000000000"));
    // The step of 5000 microseconds is 5 milliseconds, enough to change a desktop id as well: the
    // third folder gets 1800000000005, the first had 1800000000000.
    clockMicros += 5000;
    click("hubNewFolder");
    type("newFolderDialogName", QStringLiteral("Mobile"));
    click("newFolderDialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return hub->state().folders().size() == 2; }));

    SCOPED_TRACE("wide again: the new desktop layout shows both and renames one; both survive in the box");
    navigator->resize(1280, 720);
    QCoreApplication::processEvents();
    ASSERT_TRUE(desktopShown(*hub));
    EXPECT_EQ(hub->state().folders().size(), 2u);
    click("hubDesktopNewFolder");
    type("desktopNewFolderDialogName", QStringLiteral("Troisième"));
    click("desktopNewFolderDialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return hub->state().folders().size() == 3; }));
    // The names are searched with their quotes, as JSON strings in the stored text, so a longer
    // name that contains one would not match.
    for (const char* name : {"\"Bureau\"", "\"Mobile\"", "\"Troisième\""}) {
        EXPECT_TRUE(storedFolders().contains(QString::fromUtf8(name))) << name;
    }
}

// Works on a child folder inside a parent, so that going up, renaming and deleting can be checked
// one level below the root.
TEST_F(NotarisationHubTest, TheDesktopFolderRowOptionsAndDeletion) {
    storeFolders(
        QStringLiteral(R"([{"id":"1","name":"Parent","parentId":null,"colorHex":"#557A61","timestamp":1},)"
                       R"({"id":"2","name":"Enfant","parentId":"1","colorHex":"#557A61","timestamp":2}])"));
    // The draft is newer than the anchored proof, which puts it first in the records and "Acte" at
    // index 1.
    storeProofs({record('a', "Acte", "acte.pdf", now - 100, true, QStringLiteral("2")),
                 record('b', "Brouillon", "brouillon.pdf", now - 50, false)});
    NotarisationHubScreen* hub = openHub({1280, 720});
    ASSERT_TRUE(desktopShown(*hub));
    ASSERT_TRUE(waitUntil([&] { return hub->state().folders().size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(figures("hubDesktopStats"), (QStringList{"2", "1", "1"}));
    saveScreenshot(*navigator, QStringLiteral("hub_desktop_list"), {1280, 720});

    SCOPED_TRACE("a folder opens; its parent tile goes back up");
    click("hubDesktopFolderTile_1");
    EXPECT_TRUE(shown("hubDesktopParentTile"));
    click("hubDesktopFolderTile_2");
    EXPECT_EQ(listed("hubDesktopProofList"), QStringList{"Acte"});
    saveScreenshot(*navigator, QStringLiteral("hub_desktop_folder_open"), {1280, 720});
    // The parent tile climbs one level, from folder 2 to folder 1, not to the root.
    click("hubDesktopParentTile");
    EXPECT_EQ(hub->state().filter().currentFolderId, QStringLiteral("1"));

    SCOPED_TRACE("rename through the options: upper-case colour, blank name keeps the dialog");
    click("hubDesktopFolderTile_2");
    click("hubDesktopParentTile");
    // The button is looked up inside the tile, since its name does not tell one folder from
    // another.
    auto* more = shownChild<QWidget>("hubDesktopFolderTile_2")
                     ->findChild<QToolButton*>(QStringLiteral("hubFolderTileMore"));
    ASSERT_NE(more, nullptr);
    more->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown("folderMenuDialog"));
    saveScreenshot(*navigator, QStringLiteral("hub_desktop_folder_options"), {1280, 720});
    click("folderMenuRename");
    ASSERT_TRUE(waitUntil([&] { return shown("renameFolderDialog"); }));
    // A single space is blank as well and must leave the dialog open.
    type("renameFolderDialogName", QStringLiteral(" "));
    click("renameFolderDialogConfirm");
    EXPECT_TRUE(shown("renameFolderDialog"));
    type("renameFolderDialogName", QStringLiteral("Enfant renommé"));
    shownChild<shell::JapandiColorPicker>("renameFolderDialogPicker")->selectColor(QColor(0x59, 0x74, 0x87));
    click("renameFolderDialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return !shown("renameFolderDialog"); }));
    EXPECT_EQ(hub->state().folders()[1].name, QStringLiteral("Enfant renommé"));
    EXPECT_EQ(hub->state().folders()[1].colorHex, QStringLiteral("#597487"));

    SCOPED_TRACE("a cancelled deletion changes nothing; a confirmed one moves the proof to the parent");
    // Opens the menu of folder 2 and asks for deletion up to the confirmation, used once for the
    // cancel and once for the real deletion. It needs folder 1 open, where that tile shows.
    const auto askDeletion = [&] {
        shownChild<QWidget>("hubDesktopFolderTile_2")
            ->findChild<QToolButton*>(QStringLiteral("hubFolderTileMore"))
            ->click();
        QCoreApplication::processEvents();
        click("folderMenuDelete");
        ASSERT_TRUE(waitUntil([&] { return shown("deleteFolderDialog"); }));
    };
    askDeletion();
    saveScreenshot(*navigator, QStringLiteral("hub_desktop_delete_folder"), {1280, 720});
    click("deleteFolderDialogCancel");
    ASSERT_TRUE(waitUntil([&] { return !shown("deleteFolderDialog"); }));
    EXPECT_EQ(hub->state().folders().size(), 2u);
    askDeletion();
    click("deleteFolderDialogAccept");
    ASSERT_TRUE(waitUntil([&] { return hub->state().folders().size() == 1; }));
    // Folder 1 is still open, so the proof that moved there from folder 2 now appears in the list.
    EXPECT_EQ(listed("hubDesktopProofList"), QStringList{"Acte"});
    EXPECT_EQ(hub->state().records()[1].directoryId, QStringLiteral("1"));
    // The state changes before the store has to, so the store is read again until the proof names
    // folder 1. It is found by hash, which makes the check independent of order, and a proof not
    // found counts as not yet done.
    ASSERT_TRUE(waitUntil([&] {
        for (const NotarisationRecord& stored : repository->loadNotarisations()) {
            if (stored.fileHash == hashOf('a')) {
                return stored.directoryId == QStringLiteral("1");
            }
        }
        return false;
    }));
}

TEST_F(NotarisationHubTest, CrossingTheDesktopWidthKeepsTheOpenFolderTheSearchAndTheCategory) {
    storeFolders(QStringLiteral(
        R"([{"id":"1","name":"Factures","parentId":null,"colorHex":"#557A61","timestamp":1},)"
        R"({"id":"2","name":"Factures 2024","parentId":"1","colorHex":"#557A61","timestamp":2}])"));
    // The two proofs in folder 1 both match "facture" and differ in file type; the third is a
    // photo at the root that the open folder keeps out.
    storeProofs({record('a', "Facture photo", "scan.jpg", now - 300, true, QStringLiteral("1")),
                 record('b', "Facture vidéo", "film.mp4", now - 200, false, QStringLiteral("1")),
                 record('c', "Photo de la racine", "racine.jpg", now - 100, true)});
    openHub({1280, 720});
    ASSERT_TRUE(waitUntil([&] { return shown("hubDesktopFolderTile_1"); }));
    click("hubDesktopFolderTile_1");
    search("hubDesktopSearch", QStringLiteral("facture"));
    click("hubDesktopChip_photo");
    EXPECT_EQ(listed("hubDesktopProofList"), QStringList{"Facture photo"});

    SCOPED_TRACE("narrow: the same folder, search and chip; the sort is the narrow layout's own");
    navigator->resize(600, 900);
    QCoreApplication::processEvents();
    ASSERT_FALSE(shown("notarisationHubDesktopLayout"));
    EXPECT_TRUE(shown("hubCrumb_1"));
    EXPECT_EQ(shownChild<QLineEdit>("hubSearch")->text(), QStringLiteral("facture"));
    EXPECT_EQ(listed("hubProofList"), QStringList{"Facture photo"});
    // The category is widened to both proofs first, so that the order becomes visible: oldest
    // first puts the photo, 300 ms old, before the video, 200 ms old.
    click("hubChip_all");
    click("hubSortChip");
    EXPECT_EQ(listed("hubProofList"), (QStringList{"Facture photo", "Facture vidéo"}));
    // Opening the inner folder here lets the next step check that the desktop layout takes over a
    // folder chosen in the narrow one.
    click("hubFolderTile_2");

    SCOPED_TRACE("wide again: what the narrow layout chose shows, newest first as the desktop always is");
    navigator->resize(1280, 720);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown("notarisationHubDesktopLayout"));
    EXPECT_TRUE(shown("hubDesktopParentTile"));
    // Folder 2 is the open folder now, so it has no tile of its own.
    EXPECT_FALSE(shown("hubDesktopFolderTile_2"));
    EXPECT_EQ(shownChild<QLineEdit>("hubDesktopSearch")->text(), QStringLiteral("facture"));
    EXPECT_TRUE(shown("hubDesktopSearchClear"));
    click("hubDesktopParentTile");
    // The desktop layout lists the newest first although the narrow one was set to oldest first.
    EXPECT_EQ(listed("hubDesktopProofList"), (QStringList{"Facture vidéo", "Facture photo"}));
    navigator->resize(600, 900);
    QCoreApplication::processEvents();
    // The sort chosen in the narrow layout is still there after the visit to the desktop one.
    EXPECT_EQ(listed("hubProofList"), (QStringList{"Facture photo", "Facture vidéo"}));
}

TEST_F(NotarisationHubTest, TheDesktopDetailStandsInA680PixelDialog) {
    storeProofs({record('a', "Acte", "acte.pdf", now - 100, true)});
    NotarisationHubScreen* hub = openHub({1280, 720});
    ASSERT_TRUE(desktopShown(*hub));
    QCoreApplication::processEvents();
    clickRow("hubDesktopProofList", 0);
    auto* detail =
        navigator->findChild<proofs::NotarisationBundleDetail*>(QStringLiteral("notarisationBundleDetail"));
    ASSERT_NE(detail, nullptr);
    // The sheet found last is taken as the one holding the detail, whose presence has just been
    // asserted.
    framework::BottomSheet* sheet = navigator->findChildren<framework::BottomSheet*>().back();
    const QRect panel = sheet->panel()->geometry();
    EXPECT_EQ(panel.width(), 680);
    // Centred in the window: (1280 - 680) / 2 = 300.
    EXPECT_EQ(panel.left(), 300);
    EXPECT_GE(panel.top(), 24);
    // At least 24 px stay free above and below in a window 720 px high.
    EXPECT_LE(panel.bottom(), 720 - 24);

    saveScreenshot(*navigator, QStringLiteral("hub_desktop_detail"), {1280, 720});
    tapOutside();
    ASSERT_TRUE(waitUntil([&] { return !shown("notarisationBundleDetail"); }));
}

// The title is changed through the desktop detail, then looked up in both layouts to see that
// neither shows an older copy.
TEST_F(NotarisationHubTest, AChangeSavedInTheDesktopDetailShowsInTheNarrowLayoutAfterwards) {
    storeProofs({record('a', "Acte", "acte.pdf", now - 100, true)});
    NotarisationHubScreen* hub = openHub({1280, 720});
    ASSERT_TRUE(desktopShown(*hub));
    QCoreApplication::processEvents();
    clickRow("hubDesktopProofList", 0);
    // The title field and the save button are reached through this tab.
    click("bundleDetailTabManage");
    type("bundleDetailTitleField", QStringLiteral("Acte signé"));
    click("bundleDetailSave");
    ASSERT_TRUE(waitUntil([&] { return !shown("notarisationBundleDetail"); }));
    EXPECT_EQ(listed("hubDesktopProofList"), QStringList{"Acte signé"});

    navigator->resize(600, 900);
    QCoreApplication::processEvents();
    EXPECT_FALSE(desktopShown(*hub));
    EXPECT_EQ(listed("hubProofList"), QStringList{"Acte signé"});
    navigator->resize(1280, 720);
    QCoreApplication::processEvents();
    ASSERT_TRUE(desktopShown(*hub));
    EXPECT_EQ(listed("hubDesktopProofList"), QStringList{"Acte signé"});
}

TEST_F(NotarisationHubTest, ADraftsDotBreathesWithTheClockWhileADraftIsListed) {
    storeProofs(
        {record('a', "Brouillon", "b.pdf", now - 100, false), record('b', "Acte", "a.pdf", now - 200, true)});
    openHub();
    auto* list = shownChild<QListView>("hubProofList");
    ASSERT_NE(list, nullptr);
    auto* pulse = navigator->findChild<QTimer*>(QStringLiteral("hubDraftPulse"));
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->isActive());

    // Half a period apart the dot differs; a whole cycle later the row is drawn the same again.
    clockMicros = 1800000000000000;
    // grab() paints the list at once at the present clock, without waiting for the pulse timer, so
    // the images compare exactly.
    const QImage low = list->viewport()->grab().toImage();
    // One second is half the cycle; the second step below completes the two seconds after which
    // the image must repeat.
    clockMicros += 1000000;
    const QImage high = list->viewport()->grab().toImage();
    clockMicros += 1000000;
    const QImage again = list->viewport()->grab().toImage();
    EXPECT_NE(low, high);
    EXPECT_EQ(low, again);

    SCOPED_TRACE("only anchored proofs listed: nothing redraws");
    // Both files are PDFs, so the search for "Acte" is what removes the draft from the list.
    click("hubChip_document");
    search("hubSearch", QStringLiteral("Acte"));
    EXPECT_EQ(listed("hubProofList"), QStringList{"Acte"});
    // With no draft left in the list the timer stops, which spares needless repaints.
    EXPECT_FALSE(pulse->isActive());
}

// The limit belongs to the desktop side: 1023 px is still narrow, 1024 px is already desktop. Each
// pass opens a new screen, so no resize is involved.
TEST_F(NotarisationHubTest, TheLayoutFollowsTheWidthAt1024Pixels) {
    const std::pair<int, bool> cases[] = {{1023, false}, {1024, true}};
    for (const auto& [width, desktop] : cases) {
        SCOPED_TRACE(width);
        NotarisationHubScreen* hub = openHub({width, 720});
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(desktopShown(*hub), desktop);
        EXPECT_FALSE(hub->state().isLoading());
    }
}

TEST_F(NotarisationHubTest, AnExpiredDraftGoesWhenTheApplicationComesBack) {
    // The draft is one hour old and the anchored proof two, so neither goes when the screen opens.
    storeProofs({record('a', "Brouillon", "b.pdf", now - 3600000, false),
                 record('b', "Ancrée", "a.pdf", now - 7200000, true)});
    NotarisationHubScreen* hub = openHub();
    ASSERT_EQ(hub->state().records().size(), 2u);
    // A proof added elsewhere does not show at a resume that purged nothing.
    storeProofs({record('a', "Brouillon", "b.pdf", now - 3600000, false),
                 record('b', "Ancrée", "a.pdf", now - 7200000, true),
                 record('c', "Ailleurs", "c.pdf", now, true)});
    // The signal is emitted by hand, as the window system would do on return to the application.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCoreApplication::processEvents();
    EXPECT_EQ(hub->state().records().size(), 2u);
    // now is in milliseconds, so this adds 48 hours. The draft is then 49 hours old and the
    // anchored proof 50, yet the draft alone expires.
    now += 48 * 3600000;
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // The count is 2 before and after, since the draft goes as "Ailleurs" comes in. The title of
    // the first record is what shows that the reload has happened.
    ASSERT_TRUE(waitUntil([&] {
        return hub->state().records().size() == 2 &&
               hub->state().records()[0].title == QStringLiteral("Ailleurs");
    }));
    EXPECT_EQ(listed("hubProofList"), (QStringList{"Ailleurs", "Ancrée"}));
}

TEST_F(NotarisationHubTest, TheBackArrowOfTheOnlyPageShowsTheHome) {
    openHub();
    click("hubBack");
    // The hub may be destroyed or merely hidden once the home shows; both count as gone.
    ASSERT_TRUE(waitUntil([&] {
        return navigator->findChild<NotarisationHubScreen*>() == nullptr ||
               !navigator->findChild<NotarisationHubScreen*>()->isVisible();
    }));
    // Nothing lies beneath the home: it took the hub's place instead of being put on top of it.
    EXPECT_FALSE(navigator->canPop());
}

TEST_F(NotarisationHubTest, OnlyAFinishedNotarisationReloadsTheList) {
    NotarisationHubScreen* hub = openHub();
    // Saved after the hub was opened, so the screen has not seen the proof until it reloads.
    storeProofs({record('a', "Nouvelle", "n.pdf", now, true)});
    // The abandoned visit must come first. After a finished one the proof is loaded, and a missing
    // reload could no longer be told from a needless one.
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished);
        click("hubAnchorButton");
        ASSERT_TRUE(waitUntil([&] { return shown("newNotarisationTestPage"); }));
        // Only a true result stands for a finished notarisation; an empty QVariant is what a page
        // closed early returns.
        navigator->pop(finished ? QVariant(true) : QVariant());
        ASSERT_TRUE(waitUntil([&] { return !shown("newNotarisationTestPage"); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(hub->state().records().size(), finished ? 1u : 0u);
    }
}

TEST_F(NotarisationHubTest, AnUnreadableFolderEntryIsLoggedAndKeptAside) {
    storeFolders(QStringLiteral("{pas une liste"));
    NotarisationHubScreen* hub = openHub();
    ASSERT_TRUE(waitUntil([&] {
        return consoleLines.filter(QStringLiteral("[EXPLORER] Error loading directories: ")).size() == 1;
    }));
    EXPECT_TRUE(hub->state().folders().empty());
    // Failing to read the list must not overwrite it: the text stays as it was until a folder is
    // saved.
    EXPECT_EQ(storedFolders(), QStringLiteral("{pas une liste"));
    click("hubNewFolder");
    type("newFolderDialogName", QStringLiteral("Neuf"));
    click("newFolderDialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return hub->state().folders().size() == 1; }));
    // Copies are kept under keys that begin with this text and go on with a suffix of their own,
    // so the full key is read from the index entry.
    const QString copy = QStringLiteral("local_directories_unreadable_") + uid + QStringLiteral("_");
    const QString index = box->value(QStringLiteral("local_directories_unreadable_") + uid);
    ASSERT_TRUE(index.contains(copy)) << index.toStdString();
    // The index is a JSON list of one key, so two characters are cut from each end: ["k_1"] has 7
    // characters, and mid(2, 3) gives k_1. With a second entry this would not yield a key.
    const QString copyKey = index.mid(2, index.size() - 4);
    EXPECT_EQ(box->value(copyKey), QStringLiteral("{pas une liste"));
    EXPECT_TRUE(storedFolders().contains(QStringLiteral("\"Neuf\"")));
}

TEST_F(NotarisationHubTest, AFailedFolderWriteIsShownAndTheStoredListComesBack) {
    NotarisationHubScreen* hub = openHub();
    // Writes fail from here on; the screen has opened normally before that.
    box->failWrites = true;
    click("hubNewFolder");
    type("newFolderDialogName", QStringLiteral("Perdu"));
    click("newFolderDialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    // The placeholder e is filled with an empty text, so the comparison covers the message up to
    // where the error itself begins.
    EXPECT_TRUE(snackText().startsWith(localisation.tr(
        "ui.notarisation_hub_screen.echec_enregistrement_dossiers", {{QStringLiteral("e"), QString()}})));
    EXPECT_TRUE(snackIn(framework::Palette::draftRed));
    // The folder is taken back out of the state, which again matches the store.
    EXPECT_TRUE(hub->state().folders().empty());
    // The dialog stays open so the name is not lost.
    EXPECT_TRUE(shown("newFolderDialog"));
    // Writes work again before the tear-down runs.
    box->failWrites = false;
}

TEST_F(NotarisationHubTest, ScreenshotsInFrenchAndEnglish) {
    // Folders and proofs live in box and repository, not in the container, so one seeding serves
    // both languages.
    storeFolders(QStringLiteral(
        R"([{"id":"1765800000000001","name":"Factures","parentId":null,"colorHex":"#C27D56","timestamp":1}])"));
    storeProofs(
        {record('a', "Contrat de bail", "bail.pdf", now - 3000, true),
         record('b', "Photo de vacances", "plage.jpg", now - 2000, false),
         record('c', "Facture EDF", "edf.pdf", now - 1000, true, QStringLiteral("1765800000000001"))});
    for (const char* language : {"fr", "en"}) {
        SCOPED_TRACE(language);
        // Must come before openHub(), as it destroys the navigator and replaces the container the
        // screen is built from.
        speak(QString::fromLatin1(language));
        NotarisationHubScreen* hub = openHub({1280, 720});
        ASSERT_NE(hub, nullptr);
        ASSERT_TRUE(waitUntil([&] { return hub->state().folders().size() == 1; }));
        EXPECT_EQ(text("hubDesktopTitle"), spoken->tr("ui.notarisation_hub_desktop_layout.explorateur_zk"));
        saveScreenshot(*navigator, QStringLiteral("hub_desktop_list_%1").arg(language), {1280, 720});
        // The narrow picture is taken from the same screen after a resize, so both layouts show
        // the same data.
        navigator->resize(600, 900);
        QCoreApplication::processEvents();
        EXPECT_EQ(text("hubTitle"), spoken->tr("ui.notarisation_hub_screen.explorateur_zk"));
        saveScreenshot(*navigator, QStringLiteral("hub_list_%1").arg(language), {600, 900});
    }
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::testing
