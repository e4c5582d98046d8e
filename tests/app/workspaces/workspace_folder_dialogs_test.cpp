/*
 * Drives the dialogs that create, configure and delete a shared folder, by pressing their buttons,
 * and checks the outcome on screen and in the stored documents. The fixture replaces each client's
 * notifier with one whose open folder can be set by the test, selects the workspace for B and
 * shows a page for the dialogs to open over. A test starts a dialog without awaiting it, waits for
 * it to appear, fills it in, presses a button and waits for it to go. It then reads the snack bar
 * and decrypts the folder's metadata outside the application, so the exact stored text is
 * compared. Tests acting as C select the workspace for C first.
 */
#include "../../support/screenshot.h"
#include "navigation/bottom_sheet.h"
#include "navigation/snack_bar.h"
#include "notarisation/hub/folder_name_dialog.h"
#include "shell/widgets/japandi_color_picker.h"
#include "state/async_value.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/text_field.h"
#include "workspace_screen_fixture.h"
#include "workspaces/screens/workspace_folder_dialogs.h"
#include "workspaces/workspace_providers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace ws = quorvantis::workspaces;
using quorvantis::framework::Palette;
using quorvantis::notarisation::FolderNameDialog;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

const QString kFolder = QStringLiteral("6b1d2e3f-4a5b-4c6d-8e7f-0a1b2c3d4e01");

// The last group is the index in 12 decimal digits, so 1 ends in 000000000001. kFolder ends in a
// group with hexadecimal letters, so the two kinds of id cannot meet.
QString folderNumbered(int index) {
    return QStringLiteral("6b1d2e3f-4a5b-4c6d-8e7f-%1").arg(index, 12, 10, QLatin1Char('0'));
}

// The notifier with an open folder the test chooses, as the vault's folder navigation publishes it.
class FolderOpeningNotifier : public ws::WorkspaceNotifier {
public:
    using WorkspaceNotifier::WorkspaceNotifier;

    // Copies the current state, changes the open folder alone and publishes the copy as data,
    // without a request to the backend. The state must already hold a value, since it is
    // dereferenced unchecked; no folder id means the root.
    void open(std::optional<QString> folderId) {
        ws::WorkspaceState next = *state().valueOrNull();
        next.currentDirectoryId = std::move(folderId);
        setState(quorvantis::framework::state::AsyncValue<ws::WorkspaceState>::data(std::move(next)));
    }
};

// A's workspace with B (admin) and C (member), B having it selected, and a page of B's application root
// for the dialogs to open over. The notifiers' lines go to notifierLines.
class WorkspaceFoldersDialogs : public quorvantis::testing::WorkspaceScreenFixture {
public:
    void SetUp() override {
        WorkspaceScreenFixture::SetUp();
        // The previous function is captured by copy before the assignment replaces it. Calling
        // extraOverrides from inside the new one would call itself without end. This has to be set
        // before makeTrio and select put the clients to work, so that their notifiers are of the
        // replaced type.
        extraOverrides = [this, screens = extraOverrides] {
            std::vector<quorvantis::framework::state::ProviderOverride> overrides = screens();
            overrides.push_back(ws::workspaceProvider.overrideWith([this] {
                return std::make_shared<FolderOpeningNotifier>(
                    [this](const QString& line) { notifierLines.append(line); });
            }));
            return overrides;
        };
        makeTrio();
        select(B());
        page = show(B(), new QWidget());
        page->setObjectName(QStringLiteral("folderDialogsPage"));
    }
    FolderOpeningNotifier& notifierOf(WorkspaceClient& client) {
        // An unchecked cast: it holds because SetUp overrides workspaceProvider with this type,
        // and it would be undefined behaviour for a client started without that override.
        return static_cast<FolderOpeningNotifier&>(client.notifier());
    }
    // The root at that size, with a screenshot of it.
    void capture(const char* name, QSize size) {
        // The root ends at 1280 by 720 whatever size it had before, so a test that works in a
        // narrow root must resize it again after a capture.
        root().resize(size);
        quorvantis::testing::saveScreenshot(root(), QString::fromLatin1(name), size);
        root().resize(1280, 720);
    }
    // The page belongs to B's root whichever client is given, so C's dialogs and snack bars are
    // also looked up there; what changes with the client is the scope, and with it the notifier
    // that acts.
    ws::WorkspaceFolderDialogs::Context context(WorkspaceClient& client, bool desktop = true) {
        return {*client.scope, page, desktop};
    }
    // The shown widget of that name, null while there is none.
    template <typename T = QWidget> T* shown(const QString& name) {
        // Several widgets may carry the same name, for example a closed dialog that is not yet
        // deleted next to a new one, so the search goes on past the hidden ones.
        for (T* widget : root().findChildren<T*>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    template <typename T = QWidget> T* awaitShown(const QString& name) {
        // A timeout gives null rather than a failure, so the callers assert on the result before
        // they use it.
        waitUntil([&] { return shown<T>(name) != nullptr; }, kWithinPolls);
        return shown<T>(name);
    }
    bool awaitGone(const QString& name) {
        // Also true at once for a widget that was never shown, so it means something only after
        // the widget has been seen.
        return waitUntil([&] { return shown(name) == nullptr; }, kWithinPolls);
    }
    void click(const QString& name) {
        auto* button = shown<QAbstractButton>(name);
        // A failed assertion leaves this function but not the test that called it; the test goes
        // on without the press, and its later checks fail too.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        QApplication::processEvents();
    }
    FolderNameDialog* openCreate(WorkspaceClient& client) {
        // The dialog's task is started without being awaited, because it stays open until a button
        // is pressed, which is the test's next step. The same holds for the other two open
        // helpers.
        quorvantis::framework::startDetached(
            ws::WorkspaceFolderDialogs::showCreateFolderDialog(context(client)));
        return awaitShown<FolderNameDialog>(QStringLiteral("workspaceCreateFolderDialog"));
    }
    FolderNameDialog* openConfigure(WorkspaceClient& client, const QString& id, const QString& name,
                                    const QString& colorHex) {
        quorvantis::framework::startDetached(
            ws::WorkspaceFolderDialogs::showConfigureFolderDialog(context(client), id, name, colorHex));
        return awaitShown<FolderNameDialog>(QStringLiteral("workspaceConfigureFolderDialog"));
    }
    void openOptions(WorkspaceClient& client, const QString& id, const QString& name, bool desktop) {
        quorvantis::framework::startDetached(ws::WorkspaceFolderDialogs::showFolderOptions(
            context(client, desktop), id, name, QStringLiteral("#557A61")));
        ASSERT_NE(awaitShown(QStringLiteral("folderMenuDialog")), nullptr);
    }
    // Types into the picker's text field as a user would, without the leading #: "FF0000" makes
    // the dialog report "#ff0000".
    static void pick(FolderNameDialog* dialog, const char* hex) {
        dialog->findChild<quorvantis::shell::JapandiColorPicker*>()->hexField()->setText(
            QString::fromLatin1(hex));
    }
    QString snack() {
        // Without a bar the text is empty, so comparing with QString() checks that no message is
        // shown.
        const auto* bar = snackBar();
        return bar != nullptr ? bar->text() : QString();
    }
    QString folderPath(const QString& id) { return "workspaces/" + workspaceId + "/directories/" + id; }
    std::vector<nlohmann::json> folderDocuments() {
        return documentsIn("workspaces/" + workspaceId + "/directories");
    }
    // The folder's metadata as Python's AES-GCM opens it.
    QByteArray openedMetadata(const nlohmann::json& fields) {
        // A's key is used whichever client wrote the folder, so a match also shows that it was
        // encrypted under the key the members share. The field must be present, as it is
        // dereferenced unchecked.
        return openInPython(storedText(fields, "encryptedMetadata")->toStdString(),
                            *A().state().workspaceKey);
    }
    // A folder of A's at the root that the client lists decrypted.
    void putListedFolder(WorkspaceClient& client, const QString& id, const QString& name) {
        // Waits for the decrypted metadata and not just for the folder, since the dialogs work on
        // what the client could open. The client must have the workspace selected, or the wait
        // runs out.
        putFolder(id, std::nullopt, name, *A().state().workspaceKey);
        ASSERT_TRUE(waitUntil([&] { return client.state().directoryMetadata.contains(id); }, kWithinPolls));
    }
    std::size_t renamedEntries() {
        std::size_t count = 0;
        for (const ws::WorkspaceAuditEvent& event : auditEventsUnder(*A().state().workspaceKey)) {
            count += event.type == ws::WorkspaceAuditEventType::directoryRenamed ? 1 : 0;
        }
        return count;
    }

    QWidget* page = nullptr;
    QStringList notifierLines;
};

TEST_F(WorkspaceFoldersDialogs, CreatesTheTrimmedNameAtTheRootAndABlankNameKeepsTheDialogOpen) {
    FolderNameDialog* dialog = openCreate(B());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("workspaceCreateFolderDialogTitle"))->text(),
              B().localisation.tr("ui.workspace_vault_screen.creer_un_dossier_collaboratif"));
    EXPECT_LE(dialog->width(), 440);
    EXPECT_EQ(dialog->colorHex(), QStringLiteral("#557A61"));
    capture("workspace_create_folder_dialog", {1280, 720});
    capture("workspace_create_folder_dialog", {600, 720});

    // Three spaces trim to an empty name, which must neither close the dialog nor reach the
    // backend.
    dialog->nameField()->edit()->setText(QStringLiteral("   "));
    click(QStringLiteral("workspaceCreateFolderDialogConfirm"));
    QApplication::processEvents();
    // Compared by address: the same dialog must still be there, not a new one opened in its place.
    EXPECT_EQ(shown(QStringLiteral("workspaceCreateFolderDialog")), dialog);
    EXPECT_TRUE(folderDocuments().empty());

    dialog->nameField()->edit()->setText(QStringLiteral("  Clients "));
    click(QStringLiteral("workspaceCreateFolderDialogConfirm"));
    ASSERT_TRUE(awaitGone(QStringLiteral("workspaceCreateFolderDialog")));
    EXPECT_TRUE(snackBarShows(B().localisation.tr("ui.workspace_vault_screen.dossier_cree_avec_succes",
                                                  {{QStringLiteral("name"), QStringLiteral("Clients")}}),
                              Palette::successGreen));
    // Read right after the dialog has gone, so the dialog has to stay open until the folder is
    // stored.
    const std::vector<nlohmann::json> stored = folderDocuments();
    ASSERT_EQ(stored.size(), 1U);
    // A folder at the root stores an explicit null as its parent, not a missing field.
    EXPECT_TRUE(stored[0]["fields"]["parentId"].contains("nullValue"));
    // Untouched, the default keeps its upper-case digits.
    EXPECT_EQ(openedMetadata(stored[0]["fields"]),
              QByteArray(R"({"name":"Clients","colorHex":"#557A61","bundleIds":[]})"));
}

TEST_F(WorkspaceFoldersDialogs, TheNewFolderGoesIntoTheFolderOpenAtThePress) {
    putListedFolder(B(), kFolder, QStringLiteral("Parent"));
    FolderNameDialog* dialog = openCreate(B());
    ASSERT_NE(dialog, nullptr);
    // Opened at the root; the folder is opened before the press.
    notifierOf(B()).open(kFolder);
    dialog->nameField()->edit()->setText(QStringLiteral("Enfant"));
    click(QStringLiteral("workspaceCreateFolderDialogConfirm"));
    ASSERT_TRUE(awaitGone(QStringLiteral("workspaceCreateFolderDialog")));
    // Parent and child are both stored, so the child is found by its decrypted name and not by its
    // position. If it is not found this stays empty, and the comparison below fails just as it
    // would for a child at the root.
    std::optional<QString> parentOfChild;
    for (const nlohmann::json& document : folderDocuments()) {
        if (openedMetadata(document["fields"]).contains("\"Enfant\"")) {
            parentOfChild = storedText(document["fields"], "parentId");
        }
    }
    EXPECT_EQ(parentOfChild, kFolder);
}

TEST_F(WorkspaceFoldersDialogs, PickingPureRedCreatesTheFolderInLowerCase) {
    // C is a plain member, so this also shows that creating a folder does not take an admin.
    select(C());
    FolderNameDialog* dialog = openCreate(C());
    ASSERT_NE(dialog, nullptr);
    dialog->nameField()->edit()->setText(QStringLiteral("Rouge"));
    pick(dialog, "FF0000");
    EXPECT_EQ(dialog->colorHex(), QStringLiteral("#ff0000"));
    click(QStringLiteral("workspaceCreateFolderDialogConfirm"));
    ASSERT_TRUE(awaitGone(QStringLiteral("workspaceCreateFolderDialog")));
    const std::vector<nlohmann::json> stored = folderDocuments();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(openedMetadata(stored[0]["fields"]),
              QByteArray(R"({"name":"Rouge","colorHex":"#ff0000","bundleIds":[]})"));
}

TEST_F(WorkspaceFoldersDialogs, AFailedCreationShowsItsErrorInRedAndLeavesTheStateWithoutError) {
    select(C());
    // C selected the workspace while still a member and keeps that state, so its dialog opens
    // normally and the refusal comes with the creation itself.
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));
    FolderNameDialog* dialog = openCreate(C());
    ASSERT_NE(dialog, nullptr);
    dialog->nameField()->edit()->setText(QStringLiteral("Clients"));
    click(QStringLiteral("workspaceCreateFolderDialogConfirm"));
    ASSERT_TRUE(awaitGone(QStringLiteral("workspaceCreateFolderDialog")));
    const QString prefix = QStringLiteral("[WORKSPACE_PROVIDER] Erreur création dossier: ");
    QString error;
    // The error's wording is taken from the notifier's console line, so the snack bar is held to
    // the same text without spelling it out here. The last matching line wins, and without one the
    // error stays empty and fails the next assertion.
    for (const QString& line : notifierLines) {
        if (line.startsWith(prefix)) {
            error = line.mid(prefix.size());
        }
    }
    ASSERT_TRUE(error.startsWith(QStringLiteral("Exception: "))) << error.toStdString();
    EXPECT_TRUE(snackBarShows(C().localisation.tr("ui.workspace_vault_screen.echec_de_la_creation",
                                                  {{QStringLiteral("errorMsg"), error}}),
                              Palette::workspaceDangerRed));
    // The dialog reports the failure itself, so the state must not keep an error that would be
    // shown a second time elsewhere.
    EXPECT_EQ(C().state().error, std::nullopt);
    EXPECT_TRUE(folderDocuments().empty());
}

struct ColourCase {
    const char* name;
    // The colour text the dialog is opened with.
    const char* given;
    // Typed into the picker's field; none for an untouched picker.
    const char* picked;
    // The colour expected in the decrypted metadata, character for character, including case and a
    // missing #.
    const char* stored;
};

TEST_F(WorkspaceFoldersDialogs, SavingTheSameNameWritesTheChosenColourTextWithoutARenameEntry) {
    // An untouched picker must hand back the text it was given: "557A61" lacks the # and is still
    // written as it stands, not replaced by a default. A picked colour is written in the picker's
    // own lower-case form.
    const ColourCase cases[] = {
        {"untouched_default", "#557A61", nullptr, "#557A61"},
        {"untouched_unreadable", "557A61", nullptr, "557A61"},
        {"pure_red_picked", "#557A61", "FF0000", "#ff0000"},
    };
    int index = 0;
    for (const ColourCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets its own folder, numbered 1 to 3, so an earlier row's save cannot pass for
        // a later one's.
        const QString id = folderNumbered(++index);
        putListedFolder(B(), id, QStringLiteral("Parent"));
        const nlohmann::json before = *stored(folderPath(id));
        FolderNameDialog* dialog =
            openConfigure(B(), id, QStringLiteral("Parent"), QString::fromLatin1(row.given));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Parent"));
        if (row.picked != nullptr) {
            pick(dialog, row.picked);
        }
        if (index == 1) {
            capture("workspace_configure_folder_dialog", {1280, 720});
            capture("workspace_configure_folder_dialog", {600, 720});
        }
        click(QStringLiteral("workspaceConfigureFolderDialogConfirm"));
        ASSERT_TRUE(awaitGone(QStringLiteral("workspaceConfigureFolderDialog")));
        EXPECT_TRUE(snackBarShows(B().localisation.tr("ui.workspace_vault_screen.dossier_mis_a_jour_avec"),
                                  Palette::successGreen));
        const nlohmann::json after = *stored(folderPath(id));
        // The changed time proves that the save was written even though the name is the same.
        EXPECT_NE(after["updatedAt"], before["updatedAt"]);
        EXPECT_EQ(openedMetadata(after), QByteArray(R"({"name":"Parent","colorHex":")") + row.stored +
                                             QByteArray(R"(","bundleIds":[]})"));
    }
    // Checked once after the loop, so it covers the saves of all three rows: a new colour alone
    // must not be logged as a rename.
    EXPECT_EQ(renamedEntries(), 0U);
}

TEST_F(WorkspaceFoldersDialogs, PickingAColourThenCancellingChangesNothing) {
    putListedFolder(B(), kFolder, QStringLiteral("Parent"));
    const nlohmann::json before = *stored(folderPath(kFolder));
    FolderNameDialog* dialog =
        openConfigure(B(), kFolder, QStringLiteral("Parent"), QStringLiteral("#557A61"));
    ASSERT_NE(dialog, nullptr);
    pick(dialog, "FF0000");
    // Name and colour are both changed before cancelling, so a write of either would show in the
    // comparison with the earlier document, which includes its update time.
    dialog->nameField()->edit()->setText(QStringLiteral("Autre"));
    click(QStringLiteral("workspaceConfigureFolderDialogCancel"));
    ASSERT_TRUE(awaitGone(QStringLiteral("workspaceConfigureFolderDialog")));
    // Whatever was under way has settled: a later creation's outcome is the only snack bar.
    FolderNameDialog* next = openCreate(B());
    ASSERT_NE(next, nullptr);
    next->nameField()->edit()->setText(QStringLiteral("Suivant"));
    click(QStringLiteral("workspaceCreateFolderDialogConfirm"));
    ASSERT_TRUE(awaitGone(QStringLiteral("workspaceCreateFolderDialog")));
    EXPECT_EQ(*stored(folderPath(kFolder)), before);
    EXPECT_EQ(snack(), B().localisation.tr("ui.workspace_vault_screen.dossier_cree_avec_succes",
                                           {{QStringLiteral("name"), QStringLiteral("Suivant")}}));
}

TEST_F(WorkspaceFoldersDialogs, RenamingAFolderNotDecryptedIsShownInRed) {
    // Encrypted under 32 bytes of 'k' instead of the workspace's key, so B receives the folder but
    // cannot open its metadata.
    putFolder(kFolder, std::nullopt, QStringLiteral("Ailleurs"), QByteArray(32, 'k'));
    // Waits for the folder itself, as putListedFolder would wait in vain for metadata that cannot
    // be decrypted.
    ASSERT_TRUE(waitUntil([&] { return !B().state().directories.empty(); }, kWithinPolls));
    ASSERT_FALSE(B().state().directoryMetadata.contains(kFolder));
    const QString placeholder = B().localisation.tr("ui.workspace_vault_screen.dossier_chiffre");
    FolderNameDialog* dialog = openConfigure(B(), kFolder, placeholder, QStringLiteral("#557A61"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameField()->text(), placeholder);
    // The placeholder is confirmed as it stands. It is not blank, so the dialog accepts it, and
    // the failure comes from the folder that could not be decrypted.
    click(QStringLiteral("workspaceConfigureFolderDialogConfirm"));
    ASSERT_TRUE(awaitGone(QStringLiteral("workspaceConfigureFolderDialog")));
    EXPECT_TRUE(
        snackBarShows(B().localisation.tr("ui.workspace_vault_screen.echec_de_la_mise_a_jour_du_dossier"),
                      Palette::workspaceDangerRed));
    EXPECT_EQ(B().state().error, std::nullopt);
}

TEST_F(WorkspaceFoldersDialogs, TheNarrowOptionsAreASheetWhoseRenameOpensTheConfigureDialog) {
    putListedFolder(B(), kFolder, QStringLiteral("Parent"));
    root().resize(600, 720);
    openOptions(B(), kFolder, QStringLiteral("Parent"), false);
    // The handle and the missing title tell the sheet from the card that the desktop form shows.
    EXPECT_NE(shown(QStringLiteral("folderMenuDialogHandle")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("folderMenuDialogTitle")), nullptr);
    EXPECT_EQ(shown<QLabel>(QStringLiteral("folderMenuDeleteNote"))->text(),
              B().localisation.tr("ui.workspace_vault_screen.les_sous_dossiers_et_preuves"));
    capture("workspace_folder_options_sheet", {600, 720});
    // The capture has put the root back to 1280 by 720, so the configure dialog opens over a wide
    // root although the options were opened in a narrow one.
    click(QStringLiteral("folderMenuRename"));
    FolderNameDialog* dialog = awaitShown<FolderNameDialog>(QStringLiteral("workspaceConfigureFolderDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shown(QStringLiteral("folderMenuDialog")), nullptr);
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Parent"));
    EXPECT_EQ(dialog->colorHex(), QStringLiteral("#557A61"));
}

struct DeleteCase {
    const char* name;
    // The button pressed in the confirmation; none for Escape.
    const char* button;
    // Whether the folder's document must be gone afterwards; the success message is expected in
    // the same case.
    bool deleted;
};

TEST_F(WorkspaceFoldersDialogs, OnlyAConfirmedDeletionDeletesTheFolder) {
    // The confirmed row comes last because it leaves a snack bar behind, while the two rows before
    // it expect none.
    const DeleteCase cases[] = {
        {"cancelled", "deleteFolderDialogCancel", false},
        {"dismissed", nullptr, false},
        {"confirmed", "deleteFolderDialogAccept", true},
    };
    int index = 0;
    for (const DeleteCase& row : cases) {
        SCOPED_TRACE(row.name);
        const QString id = folderNumbered(++index);
        putListedFolder(B(), id, QStringLiteral("Parent"));
        openOptions(B(), id, QStringLiteral("Parent"), true);
        EXPECT_EQ(shown<QLabel>(QStringLiteral("folderMenuDialogTitle"))->text(),
                  B().localisation.tr("ui.workspace_vault_screen.options_du_dossier"));
        EXPECT_LE(shown(QStringLiteral("folderMenuDialog"))->width(), 320);
        if (index == 1) {
            capture("workspace_folder_options_card", {1280, 720});
        }
        click(QStringLiteral("folderMenuDelete"));
        QWidget* confirmation = awaitShown(QStringLiteral("deleteFolderDialog"));
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(shown(QStringLiteral("folderMenuDialog")), nullptr);
        EXPECT_LE(confirmation->width(), 400);
        EXPECT_EQ(shown<QLabel>(QStringLiteral("deleteFolderDialogTitle"))->text(),
                  B().localisation.tr("ui.workspace_vault_screen.supprimer",
                                      {{QStringLiteral("currentName"), QStringLiteral("Parent")}}));
        // However it wraps at the panel's width, the question is shown whole.
        const QLabel* question = shown<QLabel>(QStringLiteral("deleteFolderDialogText"));
        // heightForWidth gives the height the wrapped text needs at the label's actual width; a
        // smaller label would cut off its last lines.
        EXPECT_GE(question->height(), question->heightForWidth(question->width()));
        if (index == 1) {
            capture("workspace_delete_folder_dialog", {1280, 720});
            capture("workspace_delete_folder_dialog", {600, 720});
        }
        if (row.button != nullptr) {
            click(QString::fromLatin1(row.button));
        } else {
            // Escape is sent to the sheet that encloses the confirmation, found by climbing its
            // parents, so the key press does not depend on which widget has the focus.
            QWidget* sheet = confirmation;
            while (sheet != nullptr && qobject_cast<quorvantis::framework::BottomSheet*>(sheet) == nullptr) {
                sheet = sheet->parentWidget();
            }
            ASSERT_NE(sheet, nullptr);
            QTest::keyClick(sheet, Qt::Key_Escape);
        }
        ASSERT_TRUE(awaitGone(QStringLiteral("deleteFolderDialog")));
        if (row.deleted) {
            EXPECT_TRUE(snackBarShows(
                B().localisation.tr("ui.workspace_vault_screen.dossier_supprime_ses_elements_ont",
                                    {{QStringLiteral("currentName"), QStringLiteral("Parent")}}),
                Palette::successGreen));
        } else {
            EXPECT_EQ(snack(), QString());
        }
        // Cancelled and dismissed rows must still find the document, and the confirmed row must
        // not.
        EXPECT_EQ(stored(folderPath(id)).has_value(), !row.deleted);
    }
}

TEST_F(WorkspaceFoldersDialogs, AFailedDeletionIsShownInRed) {
    select(C());
    // The folder has to reach C before the revocation, since C could no longer receive it
    // afterwards. C's client then still offers the deletion, and the backend refuses it.
    putListedFolder(C(), kFolder, QStringLiteral("Parent"));
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));
    openOptions(C(), kFolder, QStringLiteral("Parent"), true);
    click(QStringLiteral("folderMenuDelete"));
    ASSERT_NE(awaitShown(QStringLiteral("deleteFolderDialog")), nullptr);
    click(QStringLiteral("deleteFolderDialogAccept"));
    EXPECT_TRUE(
        snackBarShows(C().localisation.tr("ui.workspace_vault_screen.echec_de_la_suppression_du_dossier",
                                          {{QStringLiteral("currentName"), QStringLiteral("Parent")}}),
                      Palette::workspaceDangerRed));
    // The red message alone would not show that nothing was deleted, so the stored document is
    // checked too.
    EXPECT_TRUE(stored(folderPath(kFolder)).has_value());
}

} // namespace QV_UNIT_ID
} // namespace
