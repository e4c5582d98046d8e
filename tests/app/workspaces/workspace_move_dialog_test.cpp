/*
 * Exercises the sheet that moves a proof to another folder, from the tree it shows to the message
 * left once an answer is applied. One fixture opens the sheet over a plain window from hand-made
 * folder data and reads rows, selection and footer back from the dialog. The other skips the sheet
 * and passes answers straight to applyAnswer, then compares the stored bundle, the audit log and
 * the snack bar. The tests hold choosing the root apart from giving no answer.
 */
#include "../../support/screenshot.h"
#include "navigation/snack_bar.h"
#include "proofs/folders/move_to_folder_dialog.h"
#include "tasks/start_detached.h"
#include "widgets/elided_label.h"
#include "workspace_admin_clients.h"
#include "workspaces/screens/workspace_move_dialog.h"

#include <QApplication>
#include <QLineEdit>

namespace ws = quorvantis::workspaces;
using quorvantis::proofs::MoveToFolderAnswer;
using quorvantis::proofs::MoveToFolderDialog;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

const QString kFolderA = QStringLiteral("1a2b3c4d-0000-4000-8000-00000000000a");
const QString kFolderB = QStringLiteral("1a2b3c4d-0000-4000-8000-00000000000b");
const QString kLoopX = QStringLiteral("1a2b3c4d-0000-4000-8000-00000000000c");
const QString kLoopY = QStringLiteral("1a2b3c4d-0000-4000-8000-00000000000d");
const QString kOrphan = QStringLiteral("1a2b3c4d-0000-4000-8000-00000000000e");
const QString kSealed = QStringLiteral("1a2b3c4d-0000-4000-8000-00000000000f");

ws::WorkspaceDirectoryModel directory(const QString& id, std::optional<QString> parentId) {
    return {id, std::move(parentId), QStringLiteral("scellé"), 1800000000000};
}
// The default colour equals the fallback expected for the undecrypted folder, so only Clients,
// with #C27D56, shows that a colour is really taken from the metadata.
ws::WorkspaceDirectoryMetadata named(const QString& name, const char* colour = "#557A61") {
    ws::WorkspaceDirectoryMetadata metadata;
    metadata.name = name;
    metadata.colorHex = QString::fromLatin1(colour);
    return metadata;
}

// The sheet over a window, with A > B, a loop X <-> Y, an orphan and a folder whose metadata did not
// decrypt.
class WorkspaceMoveDialogTest : public ::testing::Test {
public:
    void SetUp() override {
        localisation.initialise();
        window.resize(600, 900);
        window.show();
        // The order counts: one test reads the first and last entries of the list built from this,
        // so Clients has to stay first and the sealed folder last.
        directories = {directory(kFolderA, std::nullopt),
                       directory(kFolderB, kFolderA),
                       directory(kLoopX, kLoopY),
                       directory(kLoopY, kLoopX),
                       directory(kOrphan, QStringLiteral("1a2b3c4d-0000-4000-8000-000000000099")),
                       directory(kSealed, std::nullopt)};
        metadata = {{kFolderA, named(QStringLiteral("Clients"), "#C27D56")},
                    {kFolderB, named(QStringLiteral("Factures"))},
                    {kLoopX, named(QStringLiteral("Boucle X"))},
                    {kLoopY, named(QStringLiteral("Boucle Y"))},
                    {kOrphan, named(QStringLiteral("Orpheline"))}};
    }
    // Starts the sheet without waiting for its answer; the coroutine stays suspended at co_await
    // while the test inspects the dialog.
    void open(std::optional<QString> current) {
        // The lambda takes the fixture and the id as parameters instead of capturing them:
        // parameters live in the coroutine's frame, whereas captures would go with the temporary
        // closure while the coroutine is still suspended.
        quorvantis::framework::startDetached(
            [](WorkspaceMoveDialogTest& test, std::optional<QString> id) -> QCoro::Task<> {
                test.answer = co_await ws::WorkspaceMoveDialog::open(
                    test.window, test.localisation, test.directories, test.metadata, std::move(id));
                test.done = true;
            }(*this, std::move(current)));
        // Looking the dialog up at once relies on its being created before the coroutine first
        // suspends.
        dialog = window.findChild<MoveToFolderDialog*>(QStringLiteral("moveToFolderDialog"));
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
    }
    // Joins name and depth so that one comparison checks text, order and nesting: the root has
    // depth 0, Clients 1 and Factures, inside Clients, 2.
    QStringList rowNames() const {
        QStringList names;
        for (const auto& row : dialog->rows()) {
            names.append(row.name + QLatin1Char('@') + QString::number(row.depth));
        }
        return names;
    }
    void search(const QString& text) {
        dialog->findChild<QLineEdit*>(QStringLiteral("moveToFolderSearch"))->setText(text);
        QApplication::processEvents();
    }
    QString footerPath() const {
        return dialog
            ->findChild<quorvantis::framework::ElidedLabel*>(QStringLiteral("moveToFolderTargetPath"))
            ->fullText();
    }

    quorvantis::framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     QString()};
    QWidget window;
    std::vector<ws::WorkspaceDirectoryModel> directories;
    QHash<QString, ws::WorkspaceDirectoryMetadata> metadata;
    MoveToFolderDialog* dialog = nullptr;
    std::optional<std::optional<MoveToFolderAnswer>> answer;
    bool done = false;
};

TEST_F(WorkspaceMoveDialogTest, OpensOnTheProofsFolderWithItsAncestorsExpanded) {
    open(kFolderB);
    const QString root = localisation.tr("ui.workspace_vault_screen.racine_du_coffre");
    const QString sealed = localisation.tr("ui.workspace_vault_screen.dossier_chiffre_2");
    // The loop and the orphan name no folder that reaches the root: they are not in the tree.
    EXPECT_EQ(rowNames(), (QStringList{root + "@0", "Clients@1", "Factures@2", sealed + "@1"}));
    // The expanded set holds the selected folder itself as well as its ancestors: walking up from
    // B gives B, then A, then the fixed id of the root.
    EXPECT_EQ(dialog->state().selectedFolderId, kFolderB);
    EXPECT_EQ(dialog->state().expandedFolderIds, (QSet<QString>{QStringLiteral("root"), kFolderA, kFolderB}));
    EXPECT_EQ(footerPath(), QStringLiteral("Racine > Clients > Factures"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("moveToFolderTitle"))->text(),
              localisation.tr("ui.workspace_vault_screen.deplacer_vers"));
    quorvantis::testing::saveScreenshot(window, QStringLiteral("workspace_move_sheet_tree"));

    search(QStringLiteral("RAC"));
    EXPECT_EQ(rowNames().first(), root + "@0");
    // A search also reaches folders that the tree leaves out, so the two looped ones turn up here,
    // both at depth 1. The case of the typed text does not matter.
    search(QStringLiteral("boucle"));
    EXPECT_EQ(rowNames(), (QStringList{"Boucle X@1", "Boucle Y@1"}));
    quorvantis::testing::saveScreenshot(window, QStringLiteral("workspace_move_sheet_search"));
    search(QStringLiteral("zzz"));
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("moveToFolderEmptyText"))->text(),
              localisation.tr("ui.workspace_vault_screen.aucun_dossier_trouve"));
}

TEST_F(WorkspaceMoveDialogTest, ALoopedAncestryEndsTheWalkAndAnUndecryptedFolderKeepsTheDefaultColour) {
    // From X the walk goes to Y, whose parent is X again, and it stops there. Each folder is
    // therefore counted once, and the footer puts the farthest ancestor first: root, Y, X.
    open(kLoopX);
    EXPECT_EQ(dialog->state().expandedFolderIds, (QSet<QString>{QStringLiteral("root"), kLoopX, kLoopY}));
    EXPECT_EQ(footerPath(), QStringLiteral("Racine > Boucle Y > Boucle X"));
    const auto folders = ws::WorkspaceMoveDialog::folders(localisation, directories, metadata);
    EXPECT_EQ(folders.back().name, localisation.tr("ui.workspace_vault_screen.dossier_chiffre_2"));
    EXPECT_EQ(folders.back().colorHex, QStringLiteral("#557A61"));
    EXPECT_EQ(folders.front().colorHex, QStringLiteral("#C27D56"));
}

// The tile's handling of the answer, against B's notifier in A's workspace.
class WorkspaceMoveAnswer : public quorvantis::testing::WorkspaceAdminClients {
public:
    // Leaves B with the workspace selected, one proof shared by A at its root, and one folder
    // called Factures beside it.
    void SetUp() override {
        makeTrio();
        ws::WorkspaceNotifier::ProofShare share;
        share.fileHash = kHash;
        share.title = QStringLiteral("Contrat");
        share.workspaceId = workspaceId;
        ASSERT_TRUE(awaitTask(A().notifier().shareProofToWorkspace(share)));
        ws::WorkspaceDirectoryMetadata folder;
        folder.name = QStringLiteral("Factures");
        const QString sealed = awaitTask(cipher.encryptWorkspaceString(
            QString::fromStdString(ws::directoryMetadataToMap(folder).dump()), *A().state().workspaceKey));
        putDocument("workspaces/" + workspaceId + "/directories/" + kFolderA,
                    {{"id", text(kFolderA)}, {"encryptedMetadata", text(sealed)}, {"updatedAt", integer(1)}});
        select(B());
        // Both halves must have reached B before a test acts: the metadata of the proof being
        // moved, and the single folder, whose decrypted name goes into the message.
        ASSERT_TRUE(waitUntil(
            [&] {
                return B().state().bundleMetadata.contains(kHash) &&
                       B().state().directoryMetadata.size() == 1;
            },
            kWithinPolls));
        host.resize(600, 400);
        host.show();
        before = *stored(bundlePath());
    }
    QString bundlePath() const { return "workspaces/" + workspaceId + "/bundles/" + kHash; }
    // An absent current folder means the proof lies at the root. The outer optional of the answer
    // tells no answer from a choice; the one inside it tells the root from a folder.
    void apply(std::optional<MoveToFolderAnswer> answer, std::optional<QString> current = std::nullopt) {
        awaitTask(ws::WorkspaceMoveDialog::applyAnswer(std::move(answer), kHash, std::move(current),
                                                       B().notifier(), host, B().localisation));
    }
    QString snack() const {
        const auto* bar = quorvantis::framework::SnackBar::current(host);
        return bar != nullptr ? bar->text() : QString();
    }
    int auditEntries() { return int(documentsIn("workspaces/" + workspaceId + "/auditLog").size()); }

    const QString kHash = QString(64, QLatin1Char('9'));
    QWidget host;
    nlohmann::json before;
};

TEST_F(WorkspaceMoveAnswer, NoAnswerOrTheSameFolderDoesNothing) {
    const int entries = auditEntries();
    apply(std::nullopt);
    // Chooses the root for a proof already at the root: both sides are null, so this is the same
    // folder and not a missing answer.
    apply(MoveToFolderAnswer{std::nullopt});
    EXPECT_EQ(*stored(bundlePath()), before);
    EXPECT_EQ(auditEntries(), entries);
    EXPECT_EQ(snack(), QString());
}

TEST_F(WorkspaceMoveAnswer, AMoveNamesItsTargetAndAFailedOneIsShownInRed) {
    apply(MoveToFolderAnswer{kFolderA});
    EXPECT_EQ(snack(), B().localisation.tr("ui.workspace_vault_screen.preuve_deplacee_vers",
                                           {{QStringLiteral("targetName"), QStringLiteral("Factures")}}));
    EXPECT_TRUE(
        quorvantis::framework::SnackBar::current(host)->styleSheet().contains(QStringLiteral("#ff557a61")));

    // Removing the document while the proof is inside it sets up both outcomes: moving out to the
    // root needs no folder document and succeeds, moving back in needs one and fails.
    removeDocument("workspaces/" + workspaceId + "/directories/" + kFolderA);
    apply(MoveToFolderAnswer{std::nullopt}, kFolderA);
    EXPECT_EQ(snack(), B().localisation.tr("ui.workspace_vault_screen.preuve_deplacee_vers",
                                           {{QStringLiteral("targetName"),
                                             B().localisation.tr("ui.workspace_vault_screen.la_racine")}}));
    // No current folder is passed, since the proof is back at the root; with kFolderA passed as
    // current, the answer would count as the same folder and do nothing.
    apply(MoveToFolderAnswer{kFolderA});
    EXPECT_EQ(snack(), B().localisation.tr("ui.workspace_vault_screen.deplacement_impossible"));
    EXPECT_TRUE(
        quorvantis::framework::SnackBar::current(host)->styleSheet().contains(QStringLiteral("#ffc53929")));
}

} // namespace QV_UNIT_ID
} // namespace
