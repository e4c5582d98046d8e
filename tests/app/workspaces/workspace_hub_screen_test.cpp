/*
 * Exercises the workspace hub screen in a shown root widget, with clients that talk to a test
 * store, and reads the result from widgets looked up by object name. A test opens a hub with
 * open() or from a preset state, resizes the root to switch between desktop and mobile layouts,
 * and looks at the cards or at the page on top of the navigator. The id in workspaceId ties these
 * steps together: card() builds the card's object name from it, so it has to be set before card()
 * is called.
 */
#include "../../support/screenshot.h"
#include "workspace_screen_fixture.h"
#include "workspaces/screens/workspace_hub_screen.h"

namespace ws = quorvantis::workspaces;
namespace fw = quorvantis::framework;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

// Both layouts can hold widgets of the same object name, so the helpers search below a given
// parent instead of the whole window.
class WorkspaceHubTest : public quorvantis::testing::WorkspaceScreenFixture {
public:
    ws::WorkspaceHubScreen* open(WorkspaceClient& client, QSize size) {
        auto* hub = new ws::WorkspaceHubScreen(*client.scope);
        show(client, hub, size);
        return hub;
    }
    // The card of the workspace in the layout shown, once listed.
    fw::TappableCard* card(const QString& layout) {
        // Outlives the waiting lambda, which writes it by reference. When the wait runs out, the
        // last lookup is returned: null if the layout or the card is missing, the card itself if
        // it exists but is not visible.
        fw::TappableCard* found = nullptr;
        waitUntil(
            [&] {
                // Looked up again on every poll, so a card replaced while the list refreshes is
                // not held on to.
                QWidget* shown = find(layout.toLatin1().constData());
                found = shown == nullptr ? nullptr
                                         : shown->findChild<fw::TappableCard*>(
                                               QStringLiteral("workspaceHubCard_") + workspaceId);
                return found != nullptr && found->isVisible();
            },
            kWithinPolls);
        return found;
    }
    // A missing label reads as an empty string, so comparing with QString() accepts a label that
    // is absent as well as one without text.
    QString textIn(QWidget* parent, const char* name) {
        auto* label = parent->findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QString();
    }
};

// 1024 is the first desktop width: the hub is desktop at 1024 and mobile at 1023.
TEST_F(WorkspaceHubTest, TheLayoutFollowsTheWidthAt1024) {
    auto* hub = open(A(), {1024, 720});
    EXPECT_TRUE(hub->showsDesktop());
    EXPECT_TRUE(find("workspaceHubDesktopLayout")->isVisible());
    EXPECT_TRUE(waitUntil(
        [&] {
            return find("workspaceHubEmpty") &&
                   find("workspaceHubDesktopLayout")->findChild<QWidget*>("workspaceHubEmpty")->isVisible();
        },
        kWithinPolls));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_hub_empty"), QSize(1280, 720));
    root().resize(1023, 720);
    // Runs the pending resize events, because the checks below read the layout at once instead of
    // waiting for it.
    QApplication::processEvents();
    EXPECT_FALSE(hub->showsDesktop());
    EXPECT_TRUE(find("workspaceHubMobileLayout")->isVisible());
    EXPECT_FALSE(find("workspaceHubDesktopLayout")->isVisible());
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_hub_empty"), QSize(600, 800));
}

TEST_F(WorkspaceHubTest, CardsShowCountsOfZeroAndTheNamePlaceholder) {
    const QString code = create(A(), QStringLiteral("Cabinet Martin"), QStringLiteral("Dossiers partagés"));
    // The id comes from the code that create() returns, and the lookups in card() depend on it.
    workspaceId = workspaceOfCode(code);
    open(A(), {1280, 720});
    fw::TappableCard* desktop = card(QStringLiteral("workspaceHubDesktopLayout"));
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(textIn(desktop, "workspaceHubCardName"), QStringLiteral("Cabinet Martin"));
    EXPECT_EQ(textIn(desktop, "workspaceHubCardDescription"), QStringLiteral("Dossiers partagés"));
    // The creator counts as a member, so a new workspace shows 1 here while its proofs stay at 0.
    EXPECT_EQ(textIn(desktop, "workspaceHubCardMembers"), QStringLiteral("1 membre(s)"));
    EXPECT_EQ(textIn(desktop, "workspaceHubCardProofs"), QStringLiteral("0 preuve(s)"));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_hub_list"), QSize(1280, 720));
    root().resize(600, 800);
    fw::TappableCard* mobile = card(QStringLiteral("workspaceHubMobileLayout"));
    ASSERT_NE(mobile, nullptr);
    // The mobile card has its own label for the proof count, and its text is compared with the
    // translation filled with a count of 0.
    EXPECT_EQ(
        textIn(mobile, "workspaceHubCardProofsText"),
        A().localisation.tr("ui.workspace_hub_screen.preuve_s", {{QStringLiteral("bundleCount"), "0"}}));
    // The workspace does have a description; the mobile card gives no text for it.
    EXPECT_EQ(textIn(mobile, "workspaceHubCardDescription"), QString());
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_hub_list"), QSize(600, 800));

    // A name under another key: the placeholder in both layouts.
    auto fields = workspaceFields();
    // Sealed under 32 bytes of 'k' instead of the workspace's key, so the client cannot open the
    // name. The other fields come from workspaceFields() and stay as they were.
    fields["encryptedName"] =
        text(awaitTask(cipher.encryptWorkspaceString(QStringLiteral("Autre"), QByteArray(32, 'k'))));
    putDocument("workspaces/" + workspaceId, fields);
    const QString placeholder = A().localisation.tr("ui.workspace_model.workspace_chiffre");
    EXPECT_TRUE(waitUntil(
        [&] {
            // The mobile card is already on screen with the old name, so the wait has to be on the
            // text: the card alone would satisfy card() before the change has arrived.
            return card(QStringLiteral("workspaceHubMobileLayout")) &&
                   textIn(card(QStringLiteral("workspaceHubMobileLayout")), "workspaceHubCardName") ==
                       placeholder;
        },
        kWithinPolls));
    root().resize(1280, 720);
    EXPECT_EQ(textIn(card(QStringLiteral("workspaceHubDesktopLayout")), "workspaceHubCardName"), placeholder);
}

// The two layouts order the same steps differently. Desktop pushes the vault page first and gets
// the key afterwards; mobile stays on the hub until the key is there, then pushes the page.
TEST_F(WorkspaceHubTest, TheDesktopOpensTheVaultAtOnceTheMobileAfterTheSelection) {
    const QString code = create(A());
    workspaceId = workspaceOfCode(code);
    {
        SCOPED_TRACE("desktop");
        open(A(), {1280, 720});
        fw::TappableCard* desktop = card(QStringLiteral("workspaceHubDesktopLayout"));
        ASSERT_NE(desktop, nullptr);
        // The signal is emitted directly, and the next line expects the vault page without any
        // wait, so the desktop push has to happen within the emit.
        emit desktop->tapped();
        EXPECT_EQ(top()->objectName(), QStringLiteral("workspaceVaultScreen"));
        // The key must still be absent when the page opens. A wait between the tap and this check
        // could let the selection finish and hide the order being tested.
        EXPECT_NE(A().state().workspaceKey.has_value(), true);
        EXPECT_TRUE(waitUntil([&] { return A().state().workspaceKey.has_value(); }, kWithinPolls));
    }
    {
        SCOPED_TRACE("mobile");
        // B has to be a member before the hub can list the workspace for it. Using a second client
        // also means the key seen at the end comes from this tap and not from the desktop half.
        ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(code)), workspaceId);
        open(B(), {600, 800});
        fw::TappableCard* mobile = card(QStringLiteral("workspaceHubMobileLayout"));
        ASSERT_NE(mobile, nullptr);
        emit mobile->tapped();
        // Right after the tap the hub is still on top, unlike on desktop.
        EXPECT_EQ(top()->objectName(), QStringLiteral("workspaceHubScreen"));
        ASSERT_TRUE(waitUntil([&] { return top()->objectName() == QLatin1String("workspaceVaultScreen"); },
                              kWithinPolls));
        // Checked without a wait: by the time the mobile layout shows the vault, the key must
        // already be set.
        EXPECT_TRUE(B().state().workspaceKey.has_value());
    }
}

// The desktop layout follows the sign-in state, the mobile one does not watch it.
TEST_F(WorkspaceHubTest, AFailingSignInStateEmptiesTheDesktopPageWhileTheMobileStillLists) {
    workspaceId = QStringLiteral("6f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f");
    ws::WorkspaceModel listed;
    // Has to equal workspaceId, because card() finds the card through that id.
    listed.id = workspaceId;
    listed.decryptedName = QStringLiteral("Cabinet Martin");
    listed.memberCount = 2;
    ws::WorkspaceState state;
    state.workspaces = {listed};
    // The list is given ready-made while the sign-in state is scripted to fail, so whatever a
    // layout hides is due to the sign-in state and not to an empty list.
    preset(state, quorvantis::testing::Scripted::error);
    showPreset(new ws::WorkspaceHubScreen(presetScope()), {1280, 720});
    auto* desktop = find("workspaceHubDesktopLayout");
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(waitUntil([&] { return find("workspaceHubDesktopEmptyPage")->isVisible(); }, 2000));
    EXPECT_FALSE(find("workspaceHubDesktopPage")->isVisible());
    const auto* sidebar = desktop->findChild<QWidget*>(QStringLiteral("desktopSidebar"));
    // The sidebar may be missing altogether or exist hidden; both count as not shown.
    EXPECT_TRUE(sidebar == nullptr || !sidebar->isVisible());
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_hub_auth_failed"),
                                        QSize(1280, 720));
    // Same hub and same failing state, only narrower: the card is expected again.
    root().resize(600, 800);
    fw::TappableCard* mobile = card(QStringLiteral("workspaceHubMobileLayout"));
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(textIn(mobile, "workspaceHubCardName"), QStringLiteral("Cabinet Martin"));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_hub_auth_failed"), QSize(600, 800));
}

TEST_F(WorkspaceHubTest, BackOnTheOnlyPageLeadsHome) {
    auto* hub = open(A(), {600, 800});
    // A predicate that answers false for each route keeps none of them, so the marker page
    // replaces the hub opened above.
    root().navigator()->pushAndRemoveUntil(new QLabel(QStringLiteral("marqueur")), QStringLiteral("/x"),
                                           [](const fw::Navigator::Route&) { return false; });
    // The hub alone on the stack.
    hub = new ws::WorkspaceHubScreen(*A().scope);
    // The marker is removed the same way, which leaves the new hub with no page beneath it to go
    // back to.
    root().navigator()->pushAndRemoveUntil(hub, QStringLiteral("/hub"),
                                           [](const fw::Navigator::Route&) { return false; });
    QApplication::processEvents();
    ASSERT_EQ(root().navigator()->routes().size(), 1u);
    find<QToolButton>("workspaceHubBack")->click();
    ASSERT_TRUE(waitUntil([&] { return top()->objectName() == QLatin1String("homeScreen"); }, 2000));
    // Still one route: the home page has taken the hub's place instead of being pushed on top of
    // it.
    EXPECT_EQ(root().navigator()->routes().size(), 1u);
}

} // namespace QV_UNIT_ID
} // namespace
