/*
 * Follows stored audit entries to the rows a member sees in the admin screen. The first test puts
 * entries straight into the store, opens the screen and compares the panel's model with the
 * expected sentences, times and order. The second feeds a panel directly with many rows and checks
 * the geometry of its view, without store or screen.
 */
#include "../../support/screenshot.h"
#include "workspace_screen_fixture.h"
#include "workspaces/screens/workspace_admin_screen.h"
#include "workspaces/widgets/workspace_audit_model.h"
#include "workspaces/widgets/workspace_audit_panel.h"
#include "workspaces/widgets/workspace_audit_view.h"

#include <QUuid>

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Adds a way to plant entries the application wouldn't write itself, and a shortcut to the model
// behind the panel on screen.
class WorkspaceAuditPanelTest : public quorvantis::testing::WorkspaceScreenFixture {
public:
    // An entry written past the rules, its action encrypted under key unless it is given as stored.
    void putEntry(const QString& action, std::optional<QDateTime> at, const QByteArray& key,
                  bool encrypt = true) {
        // The actor id carries the start of the action, so an empty action leaves just "actor-",
        // the part the test looks for.
        nlohmann::json fields = {
            {"actorUid", text(QStringLiteral("actor-") + action.left(8))},
            {"encryptedAction",
             text(encrypt ? awaitTask(cipher.encryptWorkspaceString(action, key)) : action)}};
        // Without a time the field is left out altogether, which gives an undated entry.
        if (at) {
            fields["timestamp"] = timestamp(*at);
        }
        putDocument("workspaces/" + workspaceId + "/auditLog/" +
                        QUuid::createUuid().toString(QUuid::WithoutBraces),
                    fields);
    }
    // The panel must already be on screen, as the result of find is dereferenced unchecked.
    const ws::WorkspaceAuditModel& shownModel() {
        return find<ws::WorkspaceAuditPanel>("workspaceAuditPanel")->model();
    }
};

TEST_F(WorkspaceAuditPanelTest, EveryEntryReadsAsItsSentenceNewestFirst) {
    makeTrio();
    const QByteArray key = *A().state().workspaceKey;
    // One hour ahead of now, so that the dated entries planted here sort above those that makeTrio
    // has just caused.
    const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(3600);
    const auto& texts = A().localisation;
    const QString unsupported = texts.tr("ui.workspace_audit.unsupported_event");
    // An action that can't be decrypted gets its own sentence, distinct from the unsupported one
    // for an event that decrypts but isn't known. The empty action is stored unencrypted and must
    // give an empty sentence, not an error.
    const struct {
        const char* name;
        QString action;
        bool encrypt;
        bool otherKey;
        QString sentence;
    } cases[] = {
        {"plain text", QStringLiteral("Archivage manuel du dossier"), true, false,
         QStringLiteral("Archivage manuel du dossier")},
        {"JSON without the audit flag", QStringLiteral(R"({"type":"memberJoined"})"), true, false,
         QStringLiteral(R"({"type":"memberJoined"})")},
        {"audit flag 2", QStringLiteral(R"({"qr_audit":2,"type":"memberJoined","params":{}})"), true, false,
         unsupported},
        {"unknown type", QStringLiteral(R"({"qr_audit":1,"type":"teleported","params":{}})"), true, false,
         unsupported},
        {"empty action", QString(), false, false, QString()},
        {"another key", QStringLiteral("Écrit sous une autre clé"), true, true,
         texts.tr("ui.workspace_audit.undecryptable")},
    };
    // Counts down so that the table order is also the newest-first order: with six cases, the
    // first is dated base plus 6 h and the last base plus 1 h.
    int hour = int(std::size(cases));
    for (const auto& row : cases) {
        putEntry(row.action, base.addSecs(3600 * hour--), row.otherKey ? QByteArray(32, 'o') : key,
                 row.encrypt);
    }
    putEntry(QStringLiteral("Sans date"), std::nullopt, key);

    auto* screen = new ws::WorkspaceAdminScreen(*A().scope, workspaceId);
    show(A(), screen);
    // Created, two joins, B made admin, then the seven written here.
    ASSERT_TRUE(waitUntil([&] { return find("workspaceAuditPanel") && shownModel().rowCount() == 11; },
                          kWithinPolls * 2));
    const auto& rows = shownModel().shownRows();
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].name);
        EXPECT_EQ(rows[index].sentence, cases[index].sentence);
        // Row index holds base plus (6 - index) hours, so index 0 expects 6 h and index 5 expects
        // 1 h, shown in local time.
        EXPECT_EQ(
            shownModel().timeLine(index),
            base.addSecs(3600 * qint64(std::size(cases) - index)).toLocalTime().toString("dd/MM/yyyy HH:mm"));
        EXPECT_TRUE(shownModel().actorLine(index).contains(QStringLiteral("actor-")));
    }
    // Rows 6 to 9 are the four entries the application wrote itself. Their wording isn't fixed
    // here, but each must decrypt and be recognised.
    for (std::size_t index = std::size(cases); index < 10; ++index) {
        EXPECT_NE(rows[index].sentence, unsupported);
        EXPECT_NE(rows[index].sentence, texts.tr("ui.workspace_audit.undecryptable"));
        EXPECT_FALSE(rows[index].sentence.isEmpty());
    }
    // The undated entry counts as the epoch, which puts it last and shows that date in local time.
    EXPECT_EQ(rows.back().sentence, QStringLiteral("Sans date"));
    EXPECT_EQ(shownModel().timeLine(rows.size() - 1),
              QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).toLocalTime().toString("dd/MM/yyyy HH:mm"));
    EXPECT_FALSE(find("workspaceAuditEmpty")->isVisible());
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_audit_panel"), QSize(1280, 720));
    quorvantis::testing::saveScreenshot(root(), QStringLiteral("workspace_audit_panel"), QSize(600, 900));
}

TEST_F(WorkspaceAuditPanelTest, FiveThousandRowsAreAllLaidOut) {
    A();
    ws::WorkspaceAuditPanel panel(A().localisation);
    // The panel is never shown, so isVisible would be false whatever its state; isVisibleTo asks
    // whether the child would appear along with it.
    EXPECT_TRUE(panel.findChild<QWidget*>("workspaceAuditEmpty")->isVisibleTo(&panel));
    std::vector<ws::DecryptedAuditRow> rows;
    // Each row is one second older than the one before, so the input is already newest first.
    for (int index = 0; index < 5000; ++index) {
        rows.push_back({QStringLiteral("uid-%1").arg(index), QStringLiteral("Action %1").arg(index), true,
                        QDateTime::currentDateTimeUtc().addSecs(-index)});
    }
    panel.setRows(rows);
    panel.resize(600, 400);
    ASSERT_EQ(panel.model().rowCount(), 5000);
    const QRect last = panel.view().rowRect(4999);
    EXPECT_TRUE(last.isValid());
    EXPECT_GT(last.top(), panel.view().rowRect(4998).top());
    // QRect::bottom is top + height - 1, hence the + 1. The last row must end exactly at the
    // height the view asks for, or rows would be cut off or followed by a gap.
    EXPECT_EQ(last.bottom() + 1, panel.view().heightForWidth(panel.view().width()));
    EXPECT_EQ(panel.model().shownRows()[4999].sentence, QStringLiteral("Action 4999"));
    EXPECT_FALSE(panel.findChild<QWidget*>("workspaceAuditEmpty")->isVisibleTo(&panel));
}

} // namespace QV_UNIT_ID
} // namespace
