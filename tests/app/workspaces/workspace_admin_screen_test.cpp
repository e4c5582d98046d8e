/*
 * Drives the workspace administration screen as a user would and checks what it shows, what
 * reaches the test server and how failures are reported. Most tests call makeTrio, which sets the
 * workspaceId that open() hands to the screen, then find controls by object name and click them.
 * Changes come back to the clients by polling, so results are awaited and not read at once.
 * Failures are produced by making the server answer commits with 403. The preset tests skip the
 * server and hand the screen ready-made states.
 */
#include "../../support/screenshot.h"
#include "theme/palette.h"
#include "widgets/tappable_card.h"
#include "workspace_screen_fixture.h"
#include "workspaces/invites/invite_code.h"
#include "workspaces/screens/workspace_admin_screen.h"
#include "workspaces/widgets/workspace_audit_panel.h"
#include "workspaces/widgets/workspace_expiry_chip.h"
#include "workspaces/widgets/workspace_role_menu_button.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace ws = quorvantis::workspaces;
namespace fw = quorvantis::framework;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

// Shared helpers of the screen tests. The screen keeps its panels and its refusal as pages of one
// stacked widget, so the name of the current page tells what the caller is allowed to see. Widgets
// are looked up again on each call, as rows come and go with the member list.
class WorkspaceAdminScreenTest : public quorvantis::testing::WorkspaceScreenFixture {
public:
    // The returned pointer lets a test read selectedExpiry, generatedCode and isGenerating from
    // the screen itself, next to what its widgets show.
    ws::WorkspaceAdminScreen* open(WorkspaceClient& client, QSize size = {1280, 720}) {
        auto* screen = new ws::WorkspaceAdminScreen(*client.scope, workspaceId);
        show(client, screen, size);
        return screen;
    }
    QWidget* shownState() { return find<QStackedWidget>("workspaceAdminStates")->currentWidget(); }
    // Returns as soon as the page is there and gives false only when the wait runs out. If the
    // page is already current it returns at once, so a test that expects a later change has to
    // wait for its cause first.
    bool showsPanels() {
        return waitUntil([&] { return shownState()->objectName() == QLatin1String("workspaceAdminScroll"); },
                         kWithinPolls);
    }
    bool showsRefusal() {
        return waitUntil([&] { return shownState()->objectName() == QLatin1String("workspaceAdminRefusal"); },
                         kWithinPolls);
    }
    QWidget* rowOf(WorkspaceClient& member) {
        return find(("workspaceMemberRow_" + member.uid).toLatin1().constData());
    }
    // A missing row also gives false, so a check that a control is absent means something only
    // once the row is known to exist.
    static bool has(QWidget* row, const char* part) {
        return row != nullptr && row->findChild<QWidget*>(QString::fromLatin1(part)) != nullptr;
    }
    // isSelectedNow is asked at the moment of the call, so the answer follows the test's clock and
    // not the last painting.
    bool chipSelected(const char* name) { return find<ws::WorkspaceExpiryChip>(name)->isSelectedNow(); }
    void generate() { find<QPushButton>("workspaceInviteGenerate")->click(); }
    QString shownCode() { return find<QLabel>("workspaceInviteCode")->text(); }
};

// Who sees which control, for each role, a stranger and a caller whose member document is not there.
TEST_F(WorkspaceAdminScreenTest, EachRoleSeesItsOwnControls) {
    makeTrio();
    {
        SCOPED_TRACE("owner");
        open(A());
        ASSERT_TRUE(showsPanels());
        // The member list arrives after the panels may already be up; without this wait the
        // negative checks below could pass on rows that do not exist yet.
        ASSERT_TRUE(waitUntil([&] { return rowOf(C()) != nullptr; }, kWithinPolls));
        EXPECT_TRUE(has(rowOf(A()), "workspaceMemberMe"));
        EXPECT_FALSE(has(rowOf(A()), "workspaceMemberRevoke"));
        EXPECT_FALSE(has(rowOf(A()), "workspaceMemberRoleMenu"));
        for (WorkspaceClient* other : {&B(), &C()}) {
            EXPECT_TRUE(has(rowOf(*other), "workspaceMemberRevoke"));
            EXPECT_TRUE(has(rowOf(*other), "workspaceMemberRoleMenu"));
        }
        // isVisibleTo asks whether anything between the zone and the screen hides it, whatever the
        // state of the window around them.
        EXPECT_TRUE(find("workspaceDangerZone")->isVisibleTo(find("workspaceAdminScreen")));
        EXPECT_EQ(
            find<QLabel>("workspaceMembersPanelTitle")->text(),
            A().localisation.tr("ui.workspace_admin_screen.membres", {{QStringLiteral("length"), "3"}}));
        quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_admin_owner"),
                                            QSize(1280, 720));
        quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_admin_owner"), QSize(600, 900));
    }
    {
        SCOPED_TRACE("admin");
        // makeTrio selects the workspace for A only, so B has to select it before opening the
        // screen.
        select(B());
        open(B());
        ASSERT_TRUE(showsPanels());
        ASSERT_TRUE(waitUntil([&] { return rowOf(C()) != nullptr; }, kWithinPolls));
        // An admin gets the panels but no control over members: every row, B's own included, shows
        // a plain role badge where the owner has a menu.
        for (WorkspaceClient* other : {&A(), &B(), &C()}) {
            EXPECT_FALSE(has(rowOf(*other), "workspaceMemberRevoke"));
            EXPECT_FALSE(has(rowOf(*other), "workspaceMemberRoleMenu"));
            EXPECT_TRUE(has(rowOf(*other), "workspaceRoleBadge"));
        }
        EXPECT_FALSE(find("workspaceDangerZone")->isVisibleTo(find("workspaceAdminScreen")));
        EXPECT_TRUE(find("workspaceInvitePanel")->isVisible());
        EXPECT_TRUE(find("workspaceAuditPanel")->isVisible());
    }
    {
        SCOPED_TRACE("member, then viewer");
        select(C());
        open(C());
        EXPECT_TRUE(showsRefusal());
        ASSERT_TRUE(awaitTask(A().notifier().changeMemberRole(C().uid, ws::WorkspaceRole::viewer)));
        // Waits until C's own client knows the new role, read from the last entry of its list. The
        // refusal is already on screen for the member role, so without this wait the next check
        // would say nothing about the viewer.
        ASSERT_TRUE(waitUntil(
            [&] {
                return !C().state().members.empty() &&
                       C().state().members.back().role == ws::WorkspaceRole::viewer;
            },
            kWithinPolls));
        EXPECT_TRUE(showsRefusal());
        quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_admin_refused"),
                                            QSize(600, 500));
    }
    {
        SCOPED_TRACE("not a member, nothing selected");
        // The newcomer has neither joined nor selected anything, yet the screen is given a real
        // workspace id; the id alone must not open the panels.
        open(newcomer());
        EXPECT_TRUE(showsRefusal());
    }
}

// The owner's panels wait for the owner's own member document, and go when it goes.
TEST_F(WorkspaceAdminScreenTest, TheOwnMemberDocumentDecidesWhileTheScreenIsOpen) {
    makeTrio();
    open(A());
    ASSERT_TRUE(showsPanels());
    // Taken off past the rules: the members subscription delivers the list without A.
    removeDocument("workspaces/" + workspaceId + "/members/" + A().uid);
    // No click or reopening happens here: the refusal has to come from the delivery of the new
    // member list to the open screen.
    EXPECT_TRUE(showsRefusal());
}

// States the stand-in cannot be held in: the selection before the caller's own member document first
// arrives, and a selected workspace gone from the list.
class WorkspaceAdminScreenPresetTest : public WorkspaceAdminScreenTest {
public:
    static inline const QString kPresetWorkspace = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

    // Builds a state with the workspace selected in every case, while the two flags decide whether
    // it is listed and whether the caller's own member entry exists. Another member is always
    // present, so a refusal cannot be put down to an empty member list.
    static ws::WorkspaceState selection(bool listed, bool ownMemberArrived) {
        ws::WorkspaceState state;
        state.selectedWorkspaceId = kPresetWorkspace;
        if (listed) {
            ws::WorkspaceModel workspace;
            workspace.id = kPresetWorkspace;
            workspace.decryptedName = QStringLiteral("Cabinet Martin");
            state.workspaces = {workspace};
        }
        ws::WorkspaceMember other;
        other.uid = QStringLiteral("uid-other");
        other.email = QStringLiteral("autre@example.org");
        other.role = ws::WorkspaceRole::member;
        state.members = {other};
        if (ownMemberArrived) {
            ws::WorkspaceMember me;
            // The uid must be that of the user the preset scope is signed in as, since the screen
            // looks for its own entry among the members.
            me.uid = quorvantis::testing::kScriptedUser.uid;
            me.email = quorvantis::testing::kScriptedUser.email;
            me.role = ws::WorkspaceRole::owner;
            state.members.insert(state.members.begin(), me);
        }
        return state;
    }
    // The state is set before the screen is constructed, so its first decision already rests on
    // it.
    void openPreset(const ws::WorkspaceState& state) {
        preset(state);
        showPreset(new ws::WorkspaceAdminScreen(presetScope(), kPresetWorkspace));
    }
};

TEST_F(WorkspaceAdminScreenPresetTest, TheOwnerSeesThePanelsOnlyWithTheirMemberDocumentAndAListedWorkspace) {
    // Each condition is missing once while the other holds, which shows that neither is enough
    // alone; the owner role in the second row does not make up for the unlisted workspace.
    const struct {
        const char* name;
        bool listed;
        bool ownMemberArrived;
        bool panels;
    } cases[] = {
        {"own member document not there yet", true, false, false},
        {"workspace no longer listed", false, true, false},
        {"both there", true, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        openPreset(selection(row.listed, row.ownMemberArrived));
        EXPECT_TRUE(row.panels ? showsPanels() : showsRefusal());
    }
}

TEST_F(WorkspaceAdminScreenPresetTest, EachDeliveryDecidesAgain) {
    openPreset(selection(true, false));
    ASSERT_TRUE(showsRefusal());
    // The cast holds because the preset scope provides a PresetWorkspaces as its workspace
    // notifier; deliver then changes the state under the open screen.
    auto& notifier =
        static_cast<quorvantis::testing::PresetWorkspaces&>(presetScope().notifier(ws::workspaceProvider));
    notifier.deliver(selection(true, true));
    EXPECT_TRUE(showsPanels());
    EXPECT_NE(find(("workspaceMemberRow_" + quorvantis::testing::kScriptedUser.uid).toLatin1().constData()),
              nullptr);
    // The owner's member entry is still there, so the panels go only because the workspace has
    // left the list.
    notifier.deliver(selection(false, true));
    EXPECT_TRUE(showsRefusal());
}

TEST_F(WorkspaceAdminScreenTest, AChipReadsAsChosenWithinAMinuteOfItsLifetime) {
    makeTrio();
    // The fixture's clock is copied because the loop below moves it, and the chosen date must be
    // measured from the opening.
    const QDateTime opened = now;
    auto* screen = open(A());
    ASSERT_TRUE(showsPanels());
    // Seven days is the choice the screen starts with, before a chip is clicked.
    EXPECT_EQ(screen->selectedExpiry(), opened.addDays(7));
    EXPECT_TRUE(chipSelected("workspaceInviteExpiry_7j"));
    find<ws::WorkspaceExpiryChip>("workspaceInviteExpiry_24h")->click();
    EXPECT_EQ(screen->selectedExpiry(), opened.addDays(1));
    // With 24h chosen at the opening, the date is fixed at opened + 24 h. After 59 s the chip
    // stands for a date 59 s later, still within the minute; after 61 s the gap is too wide and no
    // chip reads as chosen.
    const struct {
        int afterSeconds;
        bool selected;
    } cases[] = {{0, true}, {59, true}, {61, false}};
    for (const auto& step : cases) {
        SCOPED_TRACE(step.afterSeconds);
        now = opened.addSecs(step.afterSeconds);
        EXPECT_EQ(chipSelected("workspaceInviteExpiry_24h"), step.selected);
        // Their lifetimes miss the chosen date by about 6 and 29 days, so a minute of tolerance
        // never reaches them.
        EXPECT_FALSE(chipSelected("workspaceInviteExpiry_7j"));
        EXPECT_FALSE(chipSelected("workspaceInviteExpiry_30j"));
    }
    // The date chosen stays in force.
    EXPECT_EQ(screen->selectedExpiry(), opened.addDays(1));
}

TEST_F(WorkspaceAdminScreenTest, ARenewalShowsItsCodeCopiesItAsASecretAndAFailureKeepsIt) {
    makeTrio();
    auto* screen = open(A());
    ASSERT_TRUE(showsPanels());
    EXPECT_FALSE(find("workspaceInviteCodeBox")->isVisible());
    generate();
    // Waits for the end of the generation as well as for the code, so that the second renewal
    // below starts from an idle screen.
    ASSERT_TRUE(waitUntil([&] { return screen->generatedCode().has_value() && !screen->isGenerating(); },
                          kWithinPolls));
    // Kept as a copy, to tell after the failed renewal whether the screen still holds this very
    // code.
    const QString code = *screen->generatedCode();
    EXPECT_TRUE(kCodeShape.match(code).hasMatch());
    EXPECT_EQ(shownCode(), code);
    // The invitation is stored under the SHA-256 of the code without its dashes.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QString(code).remove('-').toUtf8(), QCryptographicHash::Sha256).toHex());
    // The server is asked for the hashed id, so the code must already be stored when the screen
    // shows it.
    EXPECT_TRUE(stored("workspaceInvites/" + hash).has_value());
    EXPECT_EQ(find<QPushButton>("workspaceInviteGenerate")->text(),
              A().localisation.tr("ui.workspace_admin_screen.regenerer"));
    EXPECT_EQ(find<QLabel>("workspaceInviteExpiryLine")->text(),
              A().localisation.tr(
                  "ui.workspace_admin_screen.expire_le",
                  {{QStringLiteral("format"), now.addDays(7).toLocalTime().toString("dd/MM/yyyy")}}));

    // The signal is emitted directly, which tests the copying without depending on mouse
    // positions.
    emit find<fw::TappableCard>("workspaceInviteCodeBox")->tapped();
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->mimeData() != nullptr; }, 2000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    // Clipboard managers such as Klipper read this format as a sign that the text is a secret to
    // be left out of their history.
    EXPECT_TRUE(
        QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_admin_code"), QSize(1280, 720));

    // Each commit is now refused, so the second renewal fails on its write while the first code is
    // still on display.
    addFault({{"path", documentsPath() + ":commit"}, {"status", 403}});
    generate();
    EXPECT_TRUE(snackBarShows(A().localisation.tr("ui.workspace_admin_screen.erreur_lors_de_la_regeneration"),
                              fw::Palette::workspaceDangerRed));
    EXPECT_FALSE(screen->isGenerating());
    EXPECT_EQ(screen->generatedCode(), code);
    EXPECT_EQ(shownCode(), code);
    clearFaults();
    // Joining with the first code shows that the failed renewal left its invitation valid on the
    // server, and not merely its text on the screen.
    EXPECT_EQ(awaitTask(newcomer().notifier().joinWorkspace(code)), workspaceId);
}

TEST_F(WorkspaceAdminScreenTest, ChoosingTheRoleAlreadyHeldStillWritesIt) {
    makeTrio();
    open(A());
    ASSERT_TRUE(waitUntil([&] { return has(rowOf(C()), "workspaceMemberRoleMenu"); }, kWithinPolls));
    const std::string memberPath = documentsPath("workspaces/" + workspaceId + "/members/" + C().uid);
    // The write may go to the member document itself or through a commit, so both counts are added
    // and only the growth of the sum matters.
    const int before = requestsTo(memberPath) + requestsTo(documentsPath() + ":commit");
    auto* menu =
        rowOf(C())->findChild<ws::WorkspaceRoleMenuButton*>(QStringLiteral("workspaceMemberRoleMenu"));
    // C joined as a member and still is one, so this picks the role already held. The action is
    // triggered without opening the menu, which would otherwise wait for input.
    menu->roleMenu()->findChild<QAction*>(QStringLiteral("workspaceRole_MEMBER"))->trigger();
    EXPECT_TRUE(
        waitUntil([&] { return requestsTo(memberPath) + requestsTo(documentsPath() + ":commit") > before; },
                  kWithinPolls));
    // Neither an error nor a success message is expected after a role change that goes through.
    EXPECT_EQ(snackBar(), nullptr);
}

TEST_F(WorkspaceAdminScreenTest, ARevocationRunsOnlyWhenConfirmedAndAFailureShowsRed) {
    makeTrio();
    open(A());
    ASSERT_TRUE(waitUntil([&] { return has(rowOf(C()), "workspaceMemberRevoke"); }, kWithinPolls));
    // The button is looked up on each call instead of being kept, since C's row disappears once
    // the revocation succeeds.
    const auto revokeC = [&] {
        rowOf(C())->findChild<QToolButton*>(QStringLiteral("workspaceMemberRevoke"))->click();
        return dialogNamed("workspaceRevokeDialog");
    };
    {
        SCOPED_TRACE("cancelled, then dismissed");
        QDialog* dialog = revokeC();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->findChild<QLabel*>("workspaceRevokeText")->text().contains(C().email));
        quorvantis::testing::saveScreenArea(root(), QStringLiteral("workspace_admin_revoke_dialog"));
        dialog->findChild<QPushButton*>("workspaceRevokeCancel")->click();
        dialog = revokeC();
        ASSERT_NE(dialog, nullptr);
        // Rejecting is what closing a dialog with Escape does, and it must count as a refusal just
        // as the cancel button does.
        dialog->reject();
        // Nothing visible marks a request that was not sent, so a few polls are let pass to give a
        // wrong revocation time to reach the server.
        severalPollIntervals();
        EXPECT_TRUE(stored("workspaces/" + workspaceId + "/members/" + C().uid).has_value());
    }
    {
        SCOPED_TRACE("failing");
        addFault({{"path", documentsPath() + ":commit"}, {"status", 403}});
        revokeC()->findChild<QPushButton*>("workspaceRevokeConfirm")->click();
        EXPECT_TRUE(
            snackBarShows(A().localisation.tr("ui.workspace_admin_screen.erreur_lors_de_la_revocation",
                                              {{QStringLiteral("email"), C().email}}),
                          fw::Palette::workspaceDangerRed));
        // The red message alone would not prove it: the member document must have survived the
        // refused commit.
        EXPECT_TRUE(stored("workspaces/" + workspaceId + "/members/" + C().uid).has_value());
        clearFaults();
    }
    {
        SCOPED_TRACE("confirmed");
        revokeC()->findChild<QPushButton*>("workspaceRevokeConfirm")->click();
        EXPECT_TRUE(snackBarShows(A().localisation.tr("ui.workspace_admin_screen.a_ete_revoque",
                                                      {{QStringLiteral("email"), C().email}}),
                                  fw::Palette::successGreen));
        // Read without waiting, so the green message may appear only after the member document is
        // gone.
        EXPECT_FALSE(stored("workspaces/" + workspaceId + "/members/" + C().uid).has_value());
        // The row goes with a later delivery of the member list, hence the wait here and not
        // above.
        EXPECT_TRUE(waitUntil([&] { return rowOf(C()) == nullptr; }, kWithinPolls));
    }
}

// The dissolution asks for the exact name, trimmed; with a name that did not decrypt, for the placeholder.
TEST_F(WorkspaceAdminScreenTest, TheDissolutionIsEnabledOnTheExactNameOnly) {
    makeTrio();
    const QString placeholder = A().localisation.tr("ui.workspace_model.workspace_chiffre");
    // The typed text is trimmed and then compared with case: "  Cabinet Martin \t" becomes
    // "Cabinet Martin" and passes, "cabinet martin" does not. The placeholder is refused here
    // because this name did decrypt.
    const struct {
        const char* name;
        QString typed;
        bool enabled;
    } cases[] = {
        {"exact", QStringLiteral("Cabinet Martin"), true},
        {"spaces around", QStringLiteral("  Cabinet Martin \t"), true},
        {"another case", QStringLiteral("cabinet martin"), false},
        {"a part", QStringLiteral("Cabinet"), false},
        {"the placeholder", placeholder, false},
    };
    open(A());
    ASSERT_TRUE(showsPanels());
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        find<QPushButton>("workspaceDissolve")->click();
        QDialog* dialog = dialogNamed("workspaceDissolveDialog");
        ASSERT_NE(dialog, nullptr);
        auto* confirm = dialog->findChild<QPushButton*>("workspaceDissolveConfirm");
        // Checked before typing, since a button that was enabled from the start would make the
        // positive cases pass for nothing.
        EXPECT_FALSE(confirm->isEnabled());
        dialog->findChild<QLineEdit*>()->setText(row.typed);
        EXPECT_EQ(confirm->isEnabled(), row.enabled);
        dialog->findChild<QPushButton*>("workspaceDissolveCancel")->click();
        // Lets the cancelled dialog finish closing before the next round looks for a dialog of the
        // same name.
        QApplication::processEvents();
    }
    // The confirm button was enabled twice but never clicked, so the workspace must still exist.
    EXPECT_TRUE(stored("workspaces/" + workspaceId).has_value());
}

TEST_F(WorkspaceAdminScreenTest, AnUndecryptableNameAsksForThePlaceholder) {
    makeTrio();
    // A name under another key: A's list shows it undecrypted.
    auto fields = workspaceFields();
    // 32 bytes are a valid AES-256 key, so the encryption succeeds; it is just not the workspace's
    // key, and A's client cannot open the result.
    fields["encryptedName"] =
        text(awaitTask(cipher.encryptWorkspaceString(QStringLiteral("Autre"), QByteArray(32, 'k'))));
    putDocument("workspaces/" + workspaceId, fields);
    // The screen is opened only once A's list has taken up the unreadable name, otherwise the
    // dialog could still compare with the old one.
    ASSERT_TRUE(waitUntil([&] { return A().listed(workspaceId) && !A().listed(workspaceId)->decryptedName; },
                          kWithinPolls));
    open(A());
    ASSERT_TRUE(showsPanels());
    find<QPushButton>("workspaceDissolve")->click();
    QDialog* dialog = dialogNamed("workspaceDissolveDialog");
    ASSERT_NE(dialog, nullptr);
    // With no name to compare, the user could never confirm; the placeholder shown in its place is
    // then the text to type.
    dialog->findChild<QLineEdit*>()->setText(A().localisation.tr("ui.workspace_model.workspace_chiffre"));
    EXPECT_TRUE(dialog->findChild<QPushButton*>("workspaceDissolveConfirm")->isEnabled());
    dialog->findChild<QPushButton*>("workspaceDissolveCancel")->click();
}

TEST_F(WorkspaceAdminScreenTest, ADissolutionGoesBackToTheStartOrShowsRed) {
    makeTrio();
    open(A());
    ASSERT_TRUE(showsPanels());
    // Runs the whole dialog with the exact name, so the failing and the successful attempt differ
    // only in the server's answer.
    const auto dissolve = [&] {
        find<QPushButton>("workspaceDissolve")->click();
        QDialog* dialog = dialogNamed("workspaceDissolveDialog");
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("Cabinet Martin"));
        quorvantis::testing::saveScreenArea(root(), QStringLiteral("workspace_admin_dissolve_dialog"));
        dialog->findChild<QPushButton*>("workspaceDissolveConfirm")->click();
    };
    addFault({{"path", documentsPath() + ":commit"}, {"status", 403}});
    dissolve();
    EXPECT_TRUE(snackBarShows(A().localisation.tr("ui.workspace_admin_screen.erreur_lors_de_la_dissolution"),
                              fw::Palette::workspaceDangerRed));
    // After a failure the admin screen stays on top, which lets the owner try again from the same
    // place.
    EXPECT_EQ(top()->objectName(), QStringLiteral("workspaceAdminScreen"));
    clearFaults();
    dissolve();
    EXPECT_TRUE(
        snackBarShows(A().localisation.tr("ui.workspace_admin_screen.le_workspace_a_ete_dissous",
                                          {{QStringLiteral("name"), QStringLiteral("Cabinet Martin")}}),
                      fw::Palette::successGreen));
    // One route left means that every screen above the start was closed, not just the admin
    // screen.
    EXPECT_TRUE(waitUntil([&] { return root().navigator()->routes().size() == 1; }, kWithinPolls));
    EXPECT_FALSE(stored("workspaces/" + workspaceId).has_value());
}

} // namespace QV_UNIT_ID
} // namespace
