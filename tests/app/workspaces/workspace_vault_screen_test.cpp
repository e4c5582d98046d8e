/*
 * Drives the vault screen through real clicks and key presses, or through its notifier, and reads
 * the result from widgets found by object name. The fixture creates three members of one
 * workspace, writes encrypted folders and proofs as backend documents, and opens the screen on a
 * chosen client. Data then comes back through that client's subscriptions, so tests wait for it
 * before they look; changes made locally need at most one round of event processing. Two tests
 * replace the workspace notifier with one whose state they set.
 */
#include "../../support/screenshot.h"
#include "../auth/auth_backend_fixture.h"
#include "notarisation/hub/folder_name_dialog.h"
#include "platform/file_selector_provider.h"
#include "shell/backend/backend_access.h"
#include "shell/backend/backend_providers.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "widgets/elided_label.h"
#include "widgets/text_field.h"
#include "workspace_screen_fixture.h"
#include "workspaces/screens/shared_proof_list.h"
#include "workspaces/screens/shared_proof_model.h"
#include "workspaces/screens/workspace_vault_screen.h"
#include "workspaces/widgets/shared_proof_details.h"
#include "workspaces/workspace_notifier.h"
#include "workspaces/workspace_providers.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

namespace ws = quorvantis::workspaces;
namespace fw = quorvantis::framework;
using quorvantis::testing::awaitTask;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

const QString kParentFolder = QStringLiteral("2a3b4c5d-6e7f-4081-9203-a4b5c6d7e8f9");
const QString kChildFolder = QStringLiteral("3b4c5d6e-7f80-4192-a314-b5c6d7e8f90a");

// The workspace state a test sets, for views no real selection reaches (a provider failure, a member
// list without the signed-in user).
class SetWorkspaceNotifier : public ws::WorkspaceNotifier {
public:
    explicit SetWorkspaceNotifier(ws::WorkspaceState initial)
        : m_initial(std::move(initial)) {}
    // Replaces the whole value by an error, as a failing provider would. The exception is wrapped
    // without being thrown, and its message is the text the screen quotes.
    void fail(const char* message) {
        setState(fw::state::AsyncValue<ws::WorkspaceState>::error(
            std::make_exception_ptr(std::runtime_error(message))));
    }

protected:
    // Returns without awaiting anything, so the given state needs no selection or backend.
    QCoro::Task<ws::WorkspaceState> build() override { co_return m_initial; }

private:
    ws::WorkspaceState m_initial;
};

class WorkspaceVaultScreenTest : public quorvantis::testing::WorkspaceScreenFixture {
public:
    void SetUp() override {
        WorkspaceScreenFixture::SetUp();
        // The details opened from a tile fetch the archive from this backend.
        extraOverrides = [this, screens = extraOverrides] {
            // The earlier function was copied at capture. Calling extraOverrides here instead
            // would call this lambda again, without end.
            std::vector<fw::state::ProviderOverride> overrides = screens();
            overrides.push_back(quorvantis::shell::backendOriginProvider.overrideWithValue(origin));
            overrides.push_back(quorvantis::shell::backendAccessProvider.overrideWithValue(&m_backendAccess));
            // Nothing is saved here.
            overrides.push_back(fw::fileSelectorProvider.overrideWithValue(nullptr));
            return overrides;
        };
        // Comes after the overrides are set, so that they are in place when the three clients are
        // made.
        makeTrio();
    }
    // Each call makes a new screen, so a test can open the same client again at another width. The
    // default size is wide enough for the desktop layout.
    ws::WorkspaceVaultScreen* open(WorkspaceClient& client, QSize size = {1280, 720}) {
        auto* screen = new ws::WorkspaceVaultScreen(*client.scope, workspaceId);
        show(client, screen, size);
        return screen;
    }
    // The outer stack: loading, refused, error or content. What the content shows is a second
    // stack, read by currentBody.
    QWidget* currentView() { return find<QStackedWidget>("workspaceVaultViews")->currentWidget(); }
    QWidget* currentBody() { return find<QStackedWidget>("workspaceVaultBody")->currentWidget(); }
    // Visibility is asked relative to the root, so it depends on the widgets in between and not on
    // the window being on screen. A widget that does not exist counts as not shown.
    bool shows(const char* name) {
        QWidget* widget = find(name);
        return widget != nullptr && widget->isVisibleTo(&root());
    }
    bool sidebarShown() {
        const auto* sidebar = root().findChild<quorvantis::shell::DesktopSidebar*>();
        return sidebar != nullptr && sidebar->isVisibleTo(&root());
    }
    // A missing label reads as an empty text, so a comparison with real text fails instead of
    // crashing the test.
    QString labelText(const char* name) {
        auto* label = find<QLabel>(name);
        return label != nullptr ? label->text() : QString();
    }
    // Several widgets can carry the same name, some of them hidden; the first one visible under
    // the root is taken, or null when there is none.
    QWidget* shownWidget(const QString& name) {
        for (QWidget* widget : root().findChildren<QWidget*>(name)) {
            if (widget->isVisibleTo(&root())) {
                return widget;
            }
        }
        return nullptr;
    }
    // The row's menu, opened by a click on its button; null when none opens.
    QMenu* openMenu(int row) {
        ws::SharedProofList& list = proofList();
        // The button's rectangle is relative to the list, the click to its viewport, hence the
        // subtraction of the viewport's position.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.menuRect(row).center() - list.viewport()->pos());
        QMenu* menu = nullptr;
        // The result of the wait is not needed: on a timeout menu is still null, and callers check
        // for that.
        waitUntil(
            [&] {
                menu = root().findChild<QMenu*>(QStringLiteral("sharedProofMenu"));
                return menu != nullptr;
            },
            5000);
        return menu;
    }
    ws::SharedProofList& proofList() { return *find<ws::SharedProofList>("workspaceVaultProofList"); }
    // Read from the model and not from what is painted, so rows scrolled out of view are included,
    // in list order.
    std::vector<QString> shownTitles() {
        std::vector<QString> titles;
        const ws::SharedProofModel& model = proofList().model();
        for (int row = 0; row < model.rowCount(); ++row) {
            titles.push_back(model.data(model.index(row), Qt::DisplayRole).toString());
        }
        return titles;
    }
    // Goes through key events like a user: the old text is selected and erased first, then each
    // character arrives on its own. Typing "BAIL" thus passes through "B", "BA" and "BAI" before
    // the text a test checks.
    void type(const QString& text) {
        auto* search = find<QLineEdit>("workspaceVaultSearch");
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClicks(search, text);
    }
    // A proof of A shared into the workspace, in folder (none is the root).
    void putProof(char digit, const QString& title, const std::optional<QString>& folder) {
        ws::WorkspaceBundleMetadata metadata;
        metadata.title = title;
        metadata.description = QStringLiteral("Pièces du dossier ") + title;
        metadata.tags = {QStringLiteral("comptes"), QStringLiteral("2026")};
        metadata.authorUid = A().uid;
        metadata.directoryId = folder;
        // Only proof '1' is marked as a full archive; the other digits give a proof without one.
        metadata.notarisationMap =
            nlohmann::ordered_json{{"anchoringType", digit == '1' ? "fullArchive" : "proofOnly"}};
        // Sealed with the key A holds for the workspace, so members who selected it can read the
        // title and the folder. Another key would make it a sealed tile.
        const QString sealed = awaitTask(cipher.encryptWorkspaceString(
            ws::workspaceBundleMetadataToJson(metadata), *A().state().workspaceKey));
        // The digit's character code is added as milliseconds: '1' is 49 and '3' is 51, so a
        // higher digit means a later share date. The expected orders, newest first, rest on this.
        const QDateTime shared = QDateTime::fromMSecsSinceEpoch(1700000000000 + digit, Qt::UTC);
        // The bundle id is the digit repeated 64 times, which lets a test name a proof by its
        // digit.
        putDocument("workspaces/" + workspaceId + "/bundles/" + QString(64, digit),
                    {{"bundleId", text(QString(64, digit))},
                     {"encryptedMetadata", text(sealed)},
                     {"authorUid", text(A().uid)},
                     {"wmkVersion", integer(1)},
                     {"createdAt", timestamp(shared)},
                     {"updatedAt", timestamp(shared)}});
    }
    // Folders Contrats > Annexes, proofs at the root, in each folder and one under another key.
    void fillVault() {
        const QByteArray key = *A().state().workspaceKey;
        putFolder(kParentFolder, std::nullopt, QStringLiteral("Contrats"), key);
        putFolder(kChildFolder, kParentFolder, QStringLiteral("Annexes"), key);
        putProof('1', QStringLiteral("Rapport annuel"), std::nullopt);
        putProof('2', QStringLiteral("Bail commercial"), kParentFolder);
        putProof('3', QStringLiteral("Avenant au bail"), kChildFolder);
        // This key differs from the workspace's, so the proof is listed but its metadata does not
        // decrypt.
        putBundle('4', QStringLiteral("Sous une autre clé"), QByteArray(32, '\x07'), 1);
        // Proofs are counted by bundle, not by metadata: the fourth gets no metadata, and a wait
        // for 4 entries there would time out.
        ASSERT_TRUE(waitUntil(
            [&] { return A().state().bundles.size() == 4 && A().state().directoryMetadata.size() == 2; },
            kWithinPolls));
    }
    // A client whose workspace state the test sets, its screens under the root.
    SetWorkspaceNotifier& setState(ws::WorkspaceState state) {
        m_set = std::make_shared<SetWorkspaceNotifier>(std::move(state));
        // The local reference hides the method of the same name, so this-> is needed to call it.
        WorkspaceClient& client = this->client("E");
        client.stop();
        // The client is restarted because the override is given at its start. The factory hands
        // out the very notifier the test gets back, so a later fail() reaches the screen.
        client.start({ws::workspaceProvider.overrideWith([this] { return m_set; })});
        return *m_set;
    }

private:
    // Shared with the provider and kept here, so the reference returned by setState stays valid
    // for the whole test.
    std::shared_ptr<SetWorkspaceNotifier> m_set;
    // Declared before m_backendAccess, which is built from it: members are initialised in the
    // order of their declaration.
    quorvantis::testing::FixedAppCheckToken m_appCheckToken;
    quorvantis::shell::BackendAccess m_backendAccess{m_appCheckToken};
};

TEST_F(WorkspaceVaultScreenTest, OpenedBeforeTheSelectionCompletesItShowsLoadingThenTheVault) {
    // Started but not awaited yet, so the screen opens while the selection is still running.
    auto selection = B().notifier().selectWorkspace(workspaceId);
    open(B());
    EXPECT_EQ(currentView(), find("workspaceVaultLoading"));
    EXPECT_FALSE(sidebarShown());
    EXPECT_FALSE(shows("workspaceVaultAppBar"));
    awaitTask(std::move(selection));
    EXPECT_TRUE(waitUntil([&] { return currentView() == find("workspaceVaultContent"); }, kWithinPolls));
    EXPECT_TRUE(sidebarShown());
    // With no proof, no sub-folder and no search text, the body is the empty view.
    EXPECT_EQ(currentBody(), find("workspaceVaultEmpty"));
    // The members arrive through their own subscription.
    EXPECT_TRUE(waitUntil([&] { return labelText("workspaceVaultMembersValue") == QLatin1String("3"); },
                          kWithinPolls));
    EXPECT_EQ(labelText("workspaceVaultProofsValue"), QStringLiteral("0"));
    EXPECT_EQ(labelText("workspaceVaultKeyValue"), QStringLiteral("E2EE"));
    // The same view is saved in both layouts: 1280 px gives the desktop one, 600 px the narrow
    // one.
    saveScreenshot(root(), QStringLiteral("workspace_vault_empty"), QSize(1280, 720));
    saveScreenshot(root(), QStringLiteral("workspace_vault_empty"), QSize(600, 900));
}

TEST_F(WorkspaceVaultScreenTest, AFailedSelectionShowsAccessRefusedWithAnAppBarAndNoSidebar) {
    // The failed id is not the one the screen is opened with; the error left in the state is
    // enough to refuse access.
    awaitTask(B().notifier().selectWorkspace(QStringLiteral("00000000-0000-4000-8000-000000000000")));
    ASSERT_TRUE(B().state().error.has_value());
    open(B());
    EXPECT_EQ(currentView(), find("workspaceVaultRefusedView"));
    // The refused view has an app bar of its own, apart from the one of the narrow vault.
    EXPECT_TRUE(shows("workspaceVaultRefusedAppBar"));
    EXPECT_FALSE(sidebarShown());
    EXPECT_EQ(labelText("workspaceVaultRefusedText"), *B().state().error);
    saveScreenshot(root(), QStringLiteral("workspace_vault_refused"), QSize(1280, 720));
    saveScreenshot(root(), QStringLiteral("workspace_vault_refused"), QSize(600, 900));
    // The start screen lies under it: back pops.
    find<QToolButton>("workspaceVaultRefusedBack")->click();
    EXPECT_TRUE(
        waitUntil([&] { return top()->objectName() != QLatin1String("workspaceVaultScreen"); }, 5000));
}

TEST_F(WorkspaceVaultScreenTest, AProviderFailureShowsOnlyItsText) {
    // A default state already counts as a value, so the content shows first and the failure below
    // is a real change of view.
    SetWorkspaceNotifier& notifier = setState({});
    open(client("E"));
    EXPECT_EQ(currentView(), find("workspaceVaultContent"));
    notifier.fail("lecture impossible");
    // Checked without a wait: the screen follows the notifier within the call.
    EXPECT_EQ(currentView(), find("workspaceVaultError"));
    // The stack's page and the label go by one name. The expected text comes from A's
    // localisation, although the screen belongs to E.
    EXPECT_EQ(labelText("workspaceVaultError"),
              A().localisation.tr("ui.workspace_vault_screen.erreur",
                                  {{QStringLiteral("e"), "lecture impossible"}}));
    EXPECT_FALSE(sidebarShown());
    EXPECT_FALSE(shows("workspaceVaultAppBar"));
    EXPECT_FALSE(shows("workspaceVaultRefusedAppBar"));
}

TEST_F(WorkspaceVaultScreenTest, TheRoleDecidesTheAdministrationEntriesAndTheWidthTheLayout) {
    // Done before C selects the workspace, so C opens it as a viewer. A needs no selection below,
    // as the setup left the workspace selected.
    ASSERT_TRUE(awaitTask(A().notifier().changeMemberRole(C().uid, ws::WorkspaceRole::viewer)));
    select(B());
    select(C());
    // The client and the width are the inputs, the other fields what must follow from them.
    struct Case {
        const char* name;
        WorkspaceClient* client;
        int width;
        bool desktop;
        const char* role;
        bool administration;
    };
    // The layout changes between 1023 and 1024 px, and 1024 is already the desktop. B and C appear
    // in both layouts, so role and width are checked apart from each other.
    const std::vector<Case> cases = {
        {"owner at 1024", &A(), 1024, true, "OWNER", true},
        {"owner at 1023", &A(), 1023, false, "OWNER", true},
        {"admin at 1023", &B(), 1023, false, "ADMIN", true},
        {"admin at 1280", &B(), 1280, true, "ADMIN", true},
        {"viewer at 600", &C(), 600, false, "VIEWER", false},
        {"viewer at 1280", &C(), 1280, true, "VIEWER", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto* screen = open(*test.client, {test.width, 720});
        ASSERT_TRUE(waitUntil([&] { return currentView() == find("workspaceVaultContent"); }, kWithinPolls));
        EXPECT_EQ(screen->isDesktop(), test.desktop);
        EXPECT_EQ(sidebarShown(), test.desktop);
        EXPECT_EQ(shows("workspaceVaultAppBar"), !test.desktop);
        EXPECT_EQ(labelText("workspaceVaultRole"), QString::fromLatin1(test.role));
        // Each layout has its own administration entry. An owner or admin sees exactly one of the
        // two, a viewer neither.
        EXPECT_EQ(shows("workspaceVaultMobileAdministration"), !test.desktop && test.administration);
        EXPECT_EQ(shows("workspaceVaultAdministration"), test.desktop && test.administration);
        // Checked for every role and width: creating a folder is not an administration right.
        EXPECT_TRUE(shows("workspaceVaultNewFolder"));
    }
    // The owner's entry leads to the administration page of this workspace.
    open(A(), {1280, 720});
    find<QPushButton>("workspaceVaultAdministration")->click();
    EXPECT_TRUE(
        waitUntil([&] { return top()->objectName() == QLatin1String("workspaceAdminScreen"); }, 5000));
}

TEST_F(WorkspaceVaultScreenTest, ASignedInUserWhoIsNoMemberSeesNoRoleAndNoAdministration) {
    // A's loaded state is shown to E, whose user is not in its member list. The content opens all
    // the same, but no role can be found for E.
    ws::WorkspaceState state = A().state();
    setState(state);
    // Both widths, because the administration entry is a different widget in each.
    for (const int width : {600, 1280}) {
        SCOPED_TRACE(width);
        open(client("E"), {width, 720});
        EXPECT_EQ(currentView(), find("workspaceVaultContent"));
        EXPECT_FALSE(shows("workspaceVaultRole"));
        EXPECT_FALSE(shows("workspaceVaultMobileAdministration"));
        EXPECT_FALSE(shows("workspaceVaultAdministration"));
        EXPECT_TRUE(shows("workspaceVaultNewFolder"));
    }
}

TEST_F(WorkspaceVaultScreenTest, FoldersSearchAndThePathFollowTheStateAndTheQuery) {
    fillVault();
    open(A());
    // The figure counts the whole workspace: the proofs in both folders and the sealed one, not
    // just the two at the root.
    EXPECT_EQ(labelText("workspaceVaultProofsValue"), QStringLiteral("4"));
    EXPECT_EQ(currentBody(), find("workspaceVaultList"));
    // The root: its proof and the one under another key, by share date, newest first.
    const QString sealed = A().localisation.tr("ui.workspace_vault_screen.chiffre");
    EXPECT_EQ(shownTitles(), (std::vector<QString>{sealed, QStringLiteral("Rapport annuel")}));
    EXPECT_TRUE(shows("workspaceVaultFoldersTitle"));
    EXPECT_EQ(find<QPushButton>("workspaceVaultPath_0")->text(), QStringLiteral("Racine"));
    // The root's folder as a chip; its sub-folder only inside it.
    EXPECT_NE(shownWidget(QStringLiteral("workspaceFolderChip_") + kParentFolder), nullptr);
    EXPECT_EQ(shownWidget(QStringLiteral("workspaceFolderChip_") + kChildFolder), nullptr);
    saveScreenshot(root(), QStringLiteral("workspace_vault_folders_and_proofs"), QSize(1280, 720));
    // Below the desktop width the same folders show as cards instead of chips; the events must run
    // before the new layout can be read.
    root().resize(600, 900);
    QApplication::processEvents();
    EXPECT_NE(shownWidget(QStringLiteral("workspaceFolderCard_") + kParentFolder), nullptr);
    saveScreenshot(root(), QStringLiteral("workspace_vault_folders_and_proofs"), QSize(600, 900));
    root().resize(1280, 720);
    QApplication::processEvents();
    QWidget* chip = shownWidget(QStringLiteral("workspaceFolderChip_") + kParentFolder);
    ASSERT_NE(chip, nullptr);
    // The click lands 24 px from the chip's left edge, at mid height, whatever the chip's width.
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(24, chip->height() / 2));
    EXPECT_EQ(A().state().currentDirectoryId, kParentFolder);
    EXPECT_NE(shownWidget(QStringLiteral("workspaceFolderChip_") + kChildFolder), nullptr);

    A().notifier().navigateToDirectory(kChildFolder);
    QApplication::processEvents();
    EXPECT_EQ(shownTitles(), std::vector<QString>{QStringLiteral("Avenant au bail")});
    // Path items are numbered from the root: 0 is Racine, 1 Contrats, 2 the open folder Annexes.
    EXPECT_EQ(find<QPushButton>("workspaceVaultPath_1")->text(), QStringLiteral("Contrats"));
    auto* last = find<QPushButton>("workspaceVaultPath_2");
    EXPECT_EQ(last->text(), QStringLiteral("Annexes"));
    EXPECT_TRUE(last->font().bold());
    // Bold and gold mark the last item, the open folder; the one before it must not be bold.
    EXPECT_TRUE(last->styleSheet().contains(fw::Palette::gold.name(), Qt::CaseInsensitive));
    EXPECT_FALSE(find<QPushButton>("workspaceVaultPath_1")->font().bold());
    saveScreenshot(root(), QStringLiteral("workspace_vault_inside_a_folder"), QSize(1280, 720));
    saveScreenshot(root(), QStringLiteral("workspace_vault_inside_a_folder"), QSize(600, 900));
    root().resize(1280, 720);

    // A search covers the whole workspace, never the proof under another key; the sub-folders stay.
    A().notifier().navigateToDirectory(kParentFolder);
    // Matches "Avenant au bail" in Annexes and "Bail commercial" in Contrats, whatever the case.
    // Proof '3' was shared after '2', so it comes first.
    type(QStringLiteral("BAIL"));
    EXPECT_EQ(shownTitles(),
              (std::vector<QString>{QStringLiteral("Avenant au bail"), QStringLiteral("Bail commercial")}));
    EXPECT_TRUE(shows("workspaceVaultFoldersTitle"));
    // With its leading space kept, the text is found in "Avenant au bail" alone; "Rapport annuel"
    // has a space followed by "an".
    type(QStringLiteral(" au"));
    EXPECT_EQ(shownTitles(), std::vector<QString>{QStringLiteral("Avenant au bail")});
    type(QStringLiteral("introuvable"));
    // Contrats still has Annexes to show, so the body stays the list and a notice takes the place
    // of the proofs.
    EXPECT_EQ(currentBody(), find("workspaceVaultList"));
    EXPECT_TRUE(shows("workspaceVaultFolderWithoutProofs"));
    EXPECT_FALSE(shows("workspaceVaultProofList"));

    // No sub-folder and no match: the no-results view quoting the text, and its reset.
    A().notifier().navigateToDirectory(kChildFolder);
    // No title, description or tag holds this text, and the sealed proof has no metadata to
    // search. With no sub-folder here either, nothing is left to list.
    type(QStringLiteral("chiffr"));
    EXPECT_EQ(currentBody(), find("workspaceVaultNoResults"));
    EXPECT_EQ(labelText("workspaceVaultNoResultsText"),
              A().localisation.tr("ui.workspace_vault_screen.aucune_preuve_ne_correspond_a",
                                  {{QStringLiteral("searchQuery"), QStringLiteral("chiffr")}}));
    saveScreenshot(root(), QStringLiteral("workspace_vault_no_results"), QSize(1280, 720));
    saveScreenshot(root(), QStringLiteral("workspace_vault_no_results"), QSize(600, 900));
    root().resize(1280, 720);
    find<QPushButton>("workspaceVaultResetSearch")->click();
    EXPECT_EQ(find<QLineEdit>("workspaceVaultSearch")->text(), QString());
    // With the text gone the folder filter applies again, so only the proof of Annexes is back.
    EXPECT_EQ(shownTitles(), std::vector<QString>{QStringLiteral("Avenant au bail")});

    // The path's root item opens the root.
    find<QPushButton>("workspaceVaultPath_0")->click();
    EXPECT_EQ(A().state().currentDirectoryId, std::nullopt);
}

TEST_F(WorkspaceVaultScreenTest, TheNarrowBackOpensTheParentThenLeaves) {
    fillVault();
    // A folder whose parent is gone, and one whose metadata did not decrypt.
    const QString lost = QStringLiteral("4c5d6e7f-8091-42a3-b425-c6d7e8f90a1b");
    const QString sealed = QStringLiteral("5d6e7f80-91a2-43b4-8536-d7e8f90a1b2c");
    putFolder(lost, QStringLiteral("6e7f8091-a2b3-44c5-9647-e8f90a1b2c3d"), QStringLiteral("Perdu"),
              *A().state().workspaceKey);
    putFolder(sealed, std::nullopt, QStringLiteral("Scellé"), QByteArray(32, '\x09'));
    // Folders are counted here, not their metadata, since the sealed one adds none: 2 from
    // fillVault and these 2.
    ASSERT_TRUE(waitUntil([&] { return A().state().directories.size() == 4; }, kWithinPolls));
    open(A(), {600, 900});
    auto* back = find<QToolButton>("workspaceVaultBack");

    A().notifier().navigateToDirectory(sealed);
    QApplication::processEvents();
    // The path stops at the root, because a folder without a name cannot be listed in it.
    EXPECT_EQ(find<QPushButton>("workspaceVaultPath_1"), nullptr);
    A().notifier().navigateToDirectory(kChildFolder);
    // From Annexes, two clicks lead through Contrats to the root, one level each.
    back->click();
    EXPECT_EQ(A().state().currentDirectoryId, kParentFolder);
    back->click();
    EXPECT_EQ(A().state().currentDirectoryId, std::nullopt);
    A().notifier().navigateToDirectory(lost);
    back->click();
    // Back opens the stored parent id even though no such folder exists. That unknown folder has
    // no parent of its own, so the next click reaches the root.
    EXPECT_EQ(A().state().currentDirectoryId, QStringLiteral("6e7f8091-a2b3-44c5-9647-e8f90a1b2c3d"));
    back->click();
    EXPECT_EQ(A().state().currentDirectoryId, std::nullopt);
    // At the root with the start screen under it: the vault closes.
    back->click();
    EXPECT_TRUE(
        waitUntil([&] { return top()->objectName() != QLatin1String("workspaceVaultScreen"); }, 5000));

    // The only page: the home replaces it.
    auto* alone = new ws::WorkspaceVaultScreen(*A().scope, workspaceId);
    // The predicate refuses every route, so all earlier pages are removed and back has nothing to
    // return to.
    root().navigator()->pushAndRemoveUntil(alone, QStringLiteral("/vault"),
                                           [](const fw::Navigator::Route&) { return false; });
    QApplication::processEvents();
    find<QToolButton>("workspaceVaultBack")->click();
    EXPECT_TRUE(waitUntil([&] { return top()->objectName() == QLatin1String("homeScreen"); }, 5000));
}

TEST_F(WorkspaceVaultScreenTest, ATileWithoutMetadataOnlyWarnsAndOneWithMetadataOffersItsMenu) {
    fillVault();
    open(A());
    ASSERT_EQ(shownTitles().size(), 2U);
    ws::SharedProofList& list = proofList();
    const ws::SharedProofModel& model = list.model();
    // The list holds exactly two rows, checked above, so the row with metadata is 1 minus the
    // sealed one: 0 and 1, or 1 and 0.
    const int sealedRow = model.proofAt(0).metadata ? 1 : 0;
    const int openRow = 1 - sealedRow;
    EXPECT_NE(model.proofAt(openRow).metadata, nullptr);
    EXPECT_TRUE(ws::SharedProofTile::isMine(model.proofAt(openRow)));

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.tileRect(sealedRow).center() - list.viewport()->pos());
    EXPECT_TRUE(snackBarShows(A().localisation.tr("ui.workspace_vault_screen.cette_preuve_est_chiffree_de"),
                              fw::Palette::workspaceDangerRed));
    // Where the menu button would be, a sealed tile only warns.
    EXPECT_EQ(root().findChild<QMenu*>(QStringLiteral("sharedProofMenu")), nullptr);

    QMenu* menu = openMenu(openRow);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 2);
    // The data names the action whatever the language; the text is checked apart, against the
    // translation.
    EXPECT_EQ(entries[0]->data().toString(), QStringLiteral("details"));
    EXPECT_EQ(entries[0]->text(), A().localisation.tr("ui.workspace_vault_screen.details_de_la_preuve"));
    EXPECT_EQ(entries[1]->data().toString(), QStringLiteral("move"));
    EXPECT_EQ(entries[1]->text(), A().localisation.tr("ui.workspace_vault_screen.deplacer_le_fichier"));

    // The details: a panel of at most 640 px on the desktop, 24 px from the window's top and bottom.
    entries[0]->trigger();
    // The sheet appears only after the trigger, so it is looked up on each poll until it exists
    // and is visible.
    ws::SharedProofDetails* details = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            details = root().findChild<ws::SharedProofDetails*>();
            return details != nullptr && details->isVisible();
        },
        5000));
    auto* panel = root().findChild<QWidget*>(QStringLiteral("bottomSheetPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_LE(panel->width(), 640);
    // For a window of 720 px this asks for at least 720 - 48 - 2 = 670 px; the last 2 allow for
    // small differences in layout.
    EXPECT_GE(panel->height(), 720 - 2 * 24 - 2);
    saveScreenshot(root(), QStringLiteral("workspace_vault_proof_details"));
}

TEST_F(WorkspaceVaultScreenTest, MovingAProofFromItsMenuPutsItInTheChosenFolder) {
    fillVault();
    QWidget* vault = open(A());
    ws::SharedProofList& list = proofList();
    // Picks the row that has metadata, as a sealed tile offers no menu. The id check below
    // confirms that it is proof '1', "Rapport annuel".
    const int row = list.model().proofAt(0).metadata != nullptr ? 0 : 1;
    ASSERT_EQ(list.model().proofAt(row).bundleId, QString(64, QLatin1Char('1')));
    QMenu* menu = openMenu(row);
    ASSERT_NE(menu, nullptr);
    // The second entry is the move, after the details.
    menu->actions()[1]->trigger();
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            sheet = shownWidget(QStringLiteral("moveToFolderDialog"));
            return sheet != nullptr;
        },
        5000));
    // Narrows the list to one folder, so that row 0 is known to be Annexes.
    sheet->findChild<QLineEdit*>(QStringLiteral("moveToFolderSearch"))->setText(QStringLiteral("Annexes"));
    auto* rows = sheet->findChild<QListView*>(QStringLiteral("moveToFolderList"));
    ASSERT_TRUE(waitUntil(
        [&] {
            // One row is not enough: until it is laid out its rectangle has no height, and a click
            // on its centre could miss it.
            return rows->model()->rowCount() == 1 &&
                   rows->visualRect(rows->model()->index(0, 0)).height() > 0;
        },
        5000));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(rows->model()->index(0, 0)).center());
    // The target path shows that the click has selected the folder; only then is the proof placed.
    ASSERT_TRUE(waitUntil(
        [&] {
            return sheet->findChild<fw::ElidedLabel*>(QStringLiteral("moveToFolderTargetPath"))
                ->fullText()
                .endsWith(QStringLiteral("Annexes"));
        },
        5000));
    sheet->findChild<QPushButton*>(QStringLiteral("moveToFolderPlaceHere"))->click();
    // The move's notice shows over the vault.
    const QString moved = A().localisation.tr("ui.workspace_vault_screen.preuve_deplacee_vers",
                                              {{QStringLiteral("targetName"), QStringLiteral("Annexes")}});
    EXPECT_TRUE(waitUntil(
        [&] {
            const fw::SnackBar* bar = fw::SnackBar::current(*vault);
            return bar != nullptr && bar->text() == moved;
        },
        kWithinPolls));
    // It leaves the root's list once the subscription brings it back in its folder.
    EXPECT_TRUE(waitUntil([&] { return shownTitles().size() == 1; }, kWithinPolls));
    A().notifier().navigateToDirectory(kChildFolder);
    QApplication::processEvents();
    // The move keeps the share date, so "Rapport annuel", dated by '1', still follows "Avenant au
    // bail", dated by '3'.
    EXPECT_EQ(shownTitles(),
              (std::vector<QString>{QStringLiteral("Avenant au bail"), QStringLiteral("Rapport annuel")}));
}

TEST_F(WorkspaceVaultScreenTest, TheNewFolderButtonCreatesInTheOpenFolderForAViewerToo) {
    fillVault();
    ASSERT_TRUE(awaitTask(A().notifier().changeMemberRole(C().uid, ws::WorkspaceRole::viewer)));
    select(C());
    // C decrypts the folders on its own client, so the wait is on C's state and not on A's.
    ASSERT_TRUE(waitUntil([&] { return C().state().directoryMetadata.size() == 2; }, kWithinPolls));
    open(C(), {600, 900});
    // Navigation comes before the click, since the new folder takes the open one as its parent.
    C().notifier().navigateToDirectory(kParentFolder);
    find<QPushButton>("workspaceVaultNewFolder")->click();
    quorvantis::notarisation::FolderNameDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            dialog = root().findChild<quorvantis::notarisation::FolderNameDialog*>(
                QStringLiteral("workspaceCreateFolderDialog"));
            return dialog != nullptr && dialog->isVisible();
        },
        kWithinPolls));
    dialog->nameField()->edit()->setText(QStringLiteral("Pièces"));
    // The lookup returns a plain widget; the cast gives access to click().
    qobject_cast<QAbstractButton*>(shownWidget(QStringLiteral("workspaceCreateFolderDialogConfirm")))
        ->click();
    // The new folder lies in the open folder and shows there as a card.
    QString created;
    ASSERT_TRUE(waitUntil(
        [&] {
            // A copy for each poll, so the loop reads one fixed state.
            const ws::WorkspaceState state = C().state();
            for (const ws::WorkspaceDirectoryModel& folder : state.directories) {
                // A folder without metadata yields a default entry, whose empty name does not
                // match. The parent is checked as soon as the name is found.
                if (state.directoryMetadata.value(folder.id).name == QStringLiteral("Pièces")) {
                    created = folder.id;
                    EXPECT_EQ(folder.parentId, kParentFolder);
                }
            }
            return !created.isEmpty();
        },
        kWithinPolls));
    // A card and not a chip, as the window is 600 px wide.
    EXPECT_TRUE(
        waitUntil([&] { return shownWidget(QStringLiteral("workspaceFolderCard_") + created) != nullptr; },
                  kWithinPolls));
    EXPECT_EQ(currentView(), find("workspaceVaultContent"));
}

TEST_F(WorkspaceVaultScreenTest, AProofWhoseFolderIsGoneShowsAtTheRoot) {
    fillVault();
    open(A());
    // Only the folder's document goes. Proof '3' still names Annexes in its metadata, yet must now
    // be listed at the root, the folder open here.
    removeDocument("workspaces/" + workspaceId + "/directories/" + kChildFolder);
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::vector<QString> titles = shownTitles();
            // Looks for the title among the others, so neither its position nor the number of rows
            // matters.
            return std::find(titles.begin(), titles.end(), QStringLiteral("Avenant au bail")) != titles.end();
        },
        kWithinPolls));
}

} // namespace QV_UNIT_ID
} // namespace
