/*
 * Drives the workspace creation form through its widgets, found by object name, and checks the
 * outcome on the screen and in the stored documents. A test opens the screen, fills the fields and
 * clicks submit; where creation should succeed, it polls until the screen holds an invite code.
 * That code leads to the workspace id, which is kept in workspaceId before the stored fields are
 * read. The tests set the shared clock value now by hand, so expected expiry dates are worked out
 * from it.
 */
#include "../../support/screenshot.h"
#include "theme/palette.h"
#include "workspace_screen_fixture.h"
#include "workspaces/screens/create_workspace_screen.h"
#include "workspaces/widgets/workspace_expiry_chip.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ws = quorvantis::workspaces;
namespace fw = quorvantis::framework;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class CreateWorkspaceScreenTest : public quorvantis::testing::WorkspaceScreenFixture {
public:
    ws::CreateWorkspaceScreen* open(QSize size = {1280, 720}) {
        auto* screen = new ws::CreateWorkspaceScreen(*A().scope);
        show(A(), screen, size);
        return screen;
    }
    void fill(const QString& name, const QString& description = {}) {
        find<QLineEdit>("createWorkspaceName")->setText(name);
        find<QPlainTextEdit>("createWorkspaceDescription")->setPlainText(description);
    }
    void submit() { find<QPushButton>("createWorkspaceSubmit")->click(); }
    // Creation finishes asynchronously, so the invite code is polled for. A false result means
    // that the limit ran out, and callers assert on it before they dereference the code.
    bool created(ws::CreateWorkspaceScreen* screen) {
        return waitUntil([&] { return screen->createdInviteCode().has_value(); }, kWithinPolls);
    }
    // An object without timestampValue yields an invalid QDateTime, which then compares unequal to
    // the expected time.
    static QDateTime timeOf(const nlohmann::json& stored) {
        return QDateTime::fromString(QString::fromStdString(stored.value("timestampValue", "")),
                                     Qt::ISODateWithMs);
    }
};

TEST_F(CreateWorkspaceScreenTest, ANameOfSpacesIsRefusedAndNothingIsWritten) {
    open();
    // Counted before the click, so that commits already sent by the setup don't disturb the
    // comparison.
    const int commits = requestsTo(documentsPath() + ":commit");
    fill(QStringLiteral("   "));
    submit();
    EXPECT_TRUE(find("createWorkspaceNameError")->isVisible());
    // A request that must not happen can't be waited for, so several polling rounds pass first; an
    // immediate check would miss a write still on its way.
    severalPollIntervals();
    EXPECT_EQ(requestsTo(documentsPath() + ":commit"), commits);
    EXPECT_TRUE(documentsIn(QStringLiteral("workspaces")).empty());
}

TEST_F(CreateWorkspaceScreenTest, ADescriptionOfSpacesLeavesNoDescriptionAndTheResultShowsTheCode) {
    auto* screen = open();
    // The name is expected back trimmed, while a description made up of spaces and a line break
    // has to count as none.
    fill(QStringLiteral("  Cabinet Martin "), QStringLiteral("  \n "));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("create_workspace_form"), QSize(1280, 720));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("create_workspace_form"), QSize(600, 900));
    root().resize(1280, 720);
    submit();
    ASSERT_TRUE(created(screen));
    workspaceId = workspaceOfCode(*screen->createdInviteCode());
    const nlohmann::json fields = workspaceFields();
    EXPECT_FALSE(fields.contains("encryptedDescription"));
    // The next check dereferences the listed entry, so its arrival is asserted first.
    ASSERT_TRUE(awaitListed(A(), workspaceId).has_value());
    EXPECT_EQ(A().listed(workspaceId)->decryptedName, QStringLiteral("Cabinet Martin"));
    EXPECT_EQ(find<QLabel>("createWorkspaceCode")->text(), *screen->createdInviteCode());
    // Seven days is the lifetime when no chip is tapped. The conversion to local time comes before
    // the split into day, month and year, because 23:30 UTC is already the next day at UTC+1.
    const QDate day = now.addDays(7).toLocalTime().date();
    EXPECT_EQ(find<QLabel>("createWorkspaceExpiresOn")->text(),
              A().localisation.tr("ui.create_workspace_screen.expire_le",
                                  {{QStringLiteral("day"), QString::number(day.day())},
                                   {QStringLiteral("month"), QString::number(day.month())},
                                   {QStringLiteral("year"), QString::number(day.year())}}));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("create_workspace_result"), QSize(1280, 720));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("create_workspace_result"), QSize(600, 900));
    EXPECT_EQ(find<QLabel>("createWorkspaceTitle")->text(),
              A().localisation.tr("ui.create_workspace_screen.workspace_cree"));
    find<QPushButton>("createWorkspaceClose")->click();
    EXPECT_TRUE(waitUntil([&] { return root().navigator()->routes().size() == 1; }, 2000));
}

TEST_F(CreateWorkspaceScreenTest, TheLifetimeCountsFromTheTapOnItsChip) {
    const QDateTime opened = now;
    auto* screen = open();
    // The seven-day chip still counts as selected 59 seconds after opening, but not after 61, when
    // seven days from now has moved more than a minute past the expiry fixed at opening.
    const struct {
        int afterSeconds;
        bool sevenDaysChosen;
    } cases[] = {{0, true}, {59, true}, {61, false}};
    for (const auto& step : cases) {
        SCOPED_TRACE(step.afterSeconds);
        now = opened.addSecs(step.afterSeconds);
        EXPECT_EQ(find<ws::WorkspaceExpiryChip>("createWorkspaceExpiry_7d")->isSelectedNow(),
                  step.sevenDaysChosen);
    }
    // The clock stands 61 seconds later by now, yet without a tap the expiry still counts from the
    // opening.
    EXPECT_EQ(screen->expiry(), opened.addDays(7));
    const QDateTime tapped = now;
    find<ws::WorkspaceExpiryChip>("createWorkspaceExpiry_30d")->click();
    EXPECT_TRUE(find<ws::WorkspaceExpiryChip>("createWorkspaceExpiry_30d")->isSelectedNow());
    // Two minutes between tap and submit tell the possible starting points apart: the stored
    // expiry must be 30 days after the tap, without the extra 120 seconds.
    now = tapped.addSecs(120);
    fill(QStringLiteral("Cabinet Martin"));
    submit();
    ASSERT_TRUE(created(screen));
    workspaceId = workspaceOfCode(*screen->createdInviteCode());
    EXPECT_EQ(timeOf(workspaceFields()["inviteCodeExpiry"]), tapped.addDays(30));
}

TEST_F(CreateWorkspaceScreenTest, ARefusedCreationShowsItsFullErrorAndKeepsTheForm) {
    auto* screen = open();
    // Must be in place before the click, so that the commit of this submission is the one answered
    // with 403.
    addFault({{"path", documentsPath() + ":commit"}, {"status", 403}});
    fill(QStringLiteral("Cabinet Martin"), QStringLiteral("Dossiers"));
    submit();
    ASSERT_TRUE(waitUntil(
        [&] {
            const fw::SnackBar* bar = snackBar();
            return bar != nullptr && bar->text().startsWith(QStringLiteral("Exception: "));
        },
        kWithinPolls));
    // The colour is matched with its alpha, spelled #AARRGGBB, so the style sheet must contain it
    // in that form.
    EXPECT_TRUE(snackBar()->styleSheet().contains(fw::Palette::workspaceDangerRed.name(QColor::HexArgb)));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_FALSE(screen->createdInviteCode().has_value());
    EXPECT_EQ(find<QLineEdit>("createWorkspaceName")->text(), QStringLiteral("Cabinet Martin"));
    EXPECT_EQ(find<QPlainTextEdit>("createWorkspaceDescription")->toPlainText(), QStringLiteral("Dossiers"));
    EXPECT_TRUE(find<QPushButton>("createWorkspaceSubmit")->isEnabled());
}

} // namespace QV_UNIT_ID
} // namespace
