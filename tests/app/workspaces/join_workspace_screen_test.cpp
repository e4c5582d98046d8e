/*
 * Drives the four-box entry of an invite code and the joining that follows it. Groups go into
 * boxes numbered from 1, by key events where focus or the length limit is under test and by
 * setText elsewhere. Codes come from create(), called before the screen is opened. The outcome of
 * a click arrives asynchronously, so the tests poll for the error or for the vault on top of the
 * navigator before they check anything else.
 */
#include "../../support/screenshot.h"
#include "workspace_screen_fixture.h"
#include "workspaces/screens/join_workspace_screen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace ws = quorvantis::workspaces;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class JoinWorkspaceScreenTest : public quorvantis::testing::WorkspaceScreenFixture {
public:
    ws::JoinWorkspaceScreen* open(QSize size = {1280, 720}) {
        auto* screen = new ws::JoinWorkspaceScreen(*B().scope);
        show(B(), screen, size);
        return screen;
    }
    QLineEdit* box(int number) {
        // box(2) looks up "joinWorkspaceBox2". The temporary byte array lives until the end of the
        // full expression, so the pointer stays valid during the lookup.
        return find<QLineEdit>(QStringLiteral("joinWorkspaceBox%1").arg(number).toLatin1().constData());
    }
    void type(const QStringList& groups) {
        for (int index = 0; index < groups.size(); ++index) {
            // Replaces the text, so successive calls on one screen don't add up.
            box(index + 1)->setText(groups[index]);
        }
    }
    QPushButton* button() { return find<QPushButton>("joinWorkspaceSubmit"); }
};

TEST_F(JoinWorkspaceScreenTest, AFullBoxMovesTheFocusOnExceptTheLast) {
    open();
    box(1)->setFocus();
    QTest::keyClicks(box(1), QStringLiteral("ABCD"));
    // The window's focusWidget() is asked instead of hasFocus(), because it also answers when the
    // window isn't the active one.
    EXPECT_EQ(root().window()->focusWidget(), box(2));
    QTest::keyClicks(box(2), QStringLiteral("EF"));
    EXPECT_EQ(root().window()->focusWidget(), box(2));
    box(4)->setFocus();
    QTest::keyClicks(box(4), QStringLiteral("WXYZ"));
    EXPECT_EQ(root().window()->focusWidget(), box(4));
    // A full box takes no fifth character, and the last one has no successor to pass it to.
    QTest::keyClicks(box(4), QStringLiteral("Q"));
    EXPECT_EQ(box(4)->text(), QStringLiteral("WXYZ"));
}

TEST_F(JoinWorkspaceScreenTest, TheButtonWaitsForFourFullGroups) {
    open();
    // The rows run one after another on the same screen. "NP  " has four characters, but its two
    // spaces don't count, so the group is still incomplete; lower-case "abcd" counts as full.
    const struct {
        const char* name;
        QStringList groups;
        bool enabled;
    } cases[] = {
        {"three full boxes", {"ABCD", "EFGH", "JKLM", ""}, false},
        {"one of three", {"ABCD", "EFGH", "JKLM", "NPQ"}, false},
        {"spaces fill nothing", {"ABCD", "EFGH", "JKLM", "NP  "}, false},
        {"four full", {"abcd", "EFGH", "JKLM", "NPQR"}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        type(row.groups);
        EXPECT_EQ(button()->isEnabled(), row.enabled);
    }
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("join_workspace"), QSize(1280, 720));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("join_workspace"), QSize(600, 800));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("join_workspace"), QSize(360, 700));
}

TEST_F(JoinWorkspaceScreenTest, AnExpiredCodeShowsItsErrorAndKeepsTheBoxes) {
    // The expiry lies one second in the past, so the code has run out from the start and the test
    // needn't wait.
    const QString code = create(A(), QStringLiteral("Cabinet Martin"), std::nullopt,
                                QDateTime::currentDateTimeUtc().addSecs(-1));
    auto* screen = open();
    const QStringList groups = code.split('-');
    type(groups);
    button()->click();
    // The end of loading is awaited together with the error, since the checks below expect a
    // button that can be clicked again.
    ASSERT_TRUE(
        waitUntil([&] { return screen->errorText().has_value() && !screen->isLoading(); }, kWithinPolls));
    EXPECT_EQ(*screen->errorText(), QStringLiteral("Exception: Ce code d'invitation a expiré"));
    EXPECT_TRUE(find("joinWorkspaceError")->isVisible());
    EXPECT_EQ(find<QLabel>("joinWorkspaceErrorText")->text(), *screen->errorText());
    for (int number = 1; number <= 4; ++number) {
        EXPECT_EQ(box(number)->text(), groups[number - 1]);
    }
    EXPECT_TRUE(button()->isEnabled());
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("join_workspace_expired"), QSize(600, 800));
}

TEST_F(JoinWorkspaceScreenTest, ACodeTypedInLowerCaseJoinsAndTheVaultTakesThePlace) {
    const QString code = create(A());
    workspaceId = workspaceOfCode(code);
    open();
    // A box holds four characters: a space typed before a group leaves it one short.
    type({QStringLiteral(" ") + code.split('-')[0].left(3), code.split('-')[1], code.split('-')[2],
          code.split('-')[3]});
    EXPECT_FALSE(button()->isEnabled());
    // Overwrites all four boxes, including the short first group, so the same screen can go on to
    // a successful join.
    type(code.toLower().split('-'));
    button()->click();
    ASSERT_TRUE(waitUntil([&] { return top()->objectName() == QLatin1String("workspaceVaultScreen"); },
                          kWithinPolls));
    // The vault route is read as a QLabel whose text is the workspace id, which shows that the
    // right workspace was opened.
    EXPECT_EQ(static_cast<QLabel*>(top())->text(), workspaceId);
    EXPECT_EQ(B().state().selectedWorkspaceId, workspaceId);
    // Nothing of the join screen is left below the vault: back leads to what was under it.
    EXPECT_EQ(root().navigator()->routes().size(), 2u);
    root().navigator()->pop();
    EXPECT_EQ(static_cast<QLabel*>(top())->text(), QStringLiteral("accueil"));
}

} // namespace QV_UNIT_ID
} // namespace
