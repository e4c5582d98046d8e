/*
 * Checks how an audit event travels from a typed value to JSON, to an encrypted entry in the
 * store, and back to a sentence on screen. The text tests are pure: they pass their own translator
 * and date formatter into auditRowText, so no interface language is involved. The writing tests
 * run a real log against the fixture's server with a fixed entry id and a fixed clock, which lets
 * them look the entry up by path and compare its timestamp exactly. They also pin down that a
 * failed write ends in a console line and not in an exception for the caller.
 */
#include "../../support/await_task.h"
#include "workspace_rules_fixture.h"
#include "workspaces/audit/audit_event_description.h"
#include "workspaces/audit/workspace_audit_log.h"

#include <QHash>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// A translation table of the test's own, filled in as the interface's translation fills its texts.
QString translate(const QString& key, const ws::WorkspaceAuditEvent::Parameters& params) {
    // The braces in these texts are placeholders that translate fills from the event's parameters.
    static const QHash<QString, QString> table = {
        {"ui.workspace_audit.workspaceCreated", "created {name}"},
        {"ui.workspace_audit.inviteCodeGenerated", "code until {expiry}"},
        {"ui.workspace_audit.memberJoined", "{email} joined"},
        {"ui.workspace_audit.roleChanged", "{member} is {role}"},
        {"ui.workspace_audit.memberRevoked", "{member} out v{from}>v{to}"},
        {"ui.workspace_audit.bundleAdded", "added {title}"},
        {"ui.workspace_audit.bundleDeleted", "deleted {title}"},
        {"ui.workspace_audit.bundleMoved", "{title} to {destination}"},
        {"ui.workspace_audit.directoryCreated", "folder {name}"},
        {"ui.workspace_audit.directoryRenamed", "{from} renamed {to} by {member}"},
        {"ui.workspace_audit.directoryDeleted", "folder {directory} gone"},
        {"ui.workspace_audit.root", "ROOT"},
        {"ui.workspace_audit.unknown_directory", "SOMEWHERE"},
        {"ui.workspace_audit.unsupported_event", "UNSUPPORTED"},
    };
    // A key without an entry comes back as itself, so a wrong key shows up in the compared text
    // instead of turning into an empty string.
    QString text = table.value(key, key);
    // A placeholder that has no parameter stays in the text with its braces. An expected " joined"
    // therefore proves that auditRowText handed over an empty email, not that it left the
    // parameter out.
    for (const auto& [name, value] : params) {
        text.replace('{' + name + '}', value);
    }
    return text;
}

// Formats the date it is given without converting the zone, so the caller has to pass local time.
QString formatted(const QDateTime& local) {
    return local.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Text that isn't a flagged event is shown as it was decrypted. Once the flag is there, anything
// but the number 1 with a known type gives the unsupported sentence.
TEST(WorkspaceAuditLogText, EachDecryptedActionGivesItsSentence) {
    // The type name is case-sensitive, and a flag written as the string "1" doesn't count as 1.
    // Missing or null parameters become empty text, while other values keep their JSON form: 1 and
    // 2.0 give "v1>v2.0", and the list stays ["A"]. For a move, "root" is translated, "directory"
    // takes the name from the directory parameter, and an absent or unknown destination falls back
    // to SOMEWHERE. An expiry that can't be read as a date is shown unchanged.
    const struct Case {
        const char* decrypted;
        const char* shown;
    } cases[] = {
        {"Ajout d'un membre", "Ajout d'un membre"},
        {"{\"type\":\"memberJoined\"}", "{\"type\":\"memberJoined\"}"},
        {"{pas du json", "{pas du json"},
        {"[1,2]", "[1,2]"},
        {R"({"qr_audit":2,"type":"memberJoined","params":{}})", "UNSUPPORTED"},
        {R"({"qr_audit":"1","type":"memberJoined","params":{}})", "UNSUPPORTED"},
        {R"({"qr_audit":1,"type":"MemberJoined","params":{}})", "UNSUPPORTED"},
        {R"({"qr_audit":1,"type":"teleported","params":{}})", "UNSUPPORTED"},
        {R"({"qr_audit":1,"params":{}})", "UNSUPPORTED"},
        {R"({"qr_audit":1,"type":"memberJoined","params":{"email":"ana@example.org"}})",
         "ana@example.org joined"},
        {R"({"qr_audit":1,"type":"memberJoined","params":"ana"})", " joined"},
        {R"({"qr_audit":1,"type":"memberRevoked","params":{"member":"u2","from":1,"to":2.0}})",
         "u2 out v1>v2.0"},
        {R"({"qr_audit":1,"type":"roleChanged","params":{"member":null,"role":"ADMIN"}})", " is ADMIN"},
        {R"({"qr_audit":1,"type":"roleChanged","params":{"member":true,"role":["A"]}})", "true is [\"A\"]"},
        {R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Bail","destination":"root"}})",
         "Bail to ROOT"},
        {R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Bail","destination":"directory","directory":"Baux"}})",
         "Bail to Baux"},
        {R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Bail","destination":"directory"}})",
         "Bail to "},
        {R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Bail","destination":"unknown"}})",
         "Bail to SOMEWHERE"},
        {R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Bail"}})", "Bail to SOMEWHERE"},
        {R"({"qr_audit":1,"type":"inviteCodeGenerated","params":{"expiry":"bientôt"}})",
         "code until bientôt"},
        {R"({"qr_audit":1,"type":"inviteCodeGenerated","params":{}})", "code until "},
        {R"({"qr_audit":1,"type":"directoryRenamed","params":{"from":"A","to":"B"}})", "A renamed B by "},
        {R"({"qr_audit":1,"type":"bundleDeleted"})", "deleted "},
    };
    for (const Case& c : cases) {
        // Names the failing input in the report, since all cases share one assertion.
        SCOPED_TRACE(c.decrypted);
        EXPECT_EQ(ws::auditRowText(QString::fromUtf8(c.decrypted), translate, formatted).toStdString(),
                  c.shown);
    }
}

// Stored entries are read back by this form, so a change to it would affect entries that already
// exist.
TEST(WorkspaceAuditLogText, TheActionJsonHasItsFixedForm) {
    const ws::WorkspaceAuditEvent moved{
        ws::WorkspaceAuditEventType::bundleMoved,
        {{"title", "Bail « 2026 »"}, {"destination", "directory"}, {"directory", "Baux"}}};
    // The parameters keep the order in which they were given: title, destination, directory.
    // Sorting by name would put destination first and break the comparison.
    EXPECT_EQ(
        ws::auditEventToJson(moved).toStdString(),
        R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Bail « 2026 »","destination":"directory","directory":"Baux"}})");
    // An event without parameters still writes an empty params object, although the reader also
    // accepts an action that lacks it.
    EXPECT_EQ(ws::auditEventToJson({ws::WorkspaceAuditEventType::bundleDeleted, {}}).toStdString(),
              R"({"qr_audit":1,"type":"bundleDeleted","params":{}})");
    EXPECT_EQ(ws::decodeAuditEvent(ws::auditEventToJson(moved)), moved);
}

// The invite's expiry shows in the local time of the machine.
TEST(WorkspaceAuditLogText, TheExpiryShowsInLocalTime) {
    // The value is copied into a string because the pointer from getenv may no longer hold after
    // the variable is changed. The pointer itself is kept to tell an unset variable from an empty
    // one.
    const char* previous = std::getenv("TZ");
    const std::string restore = previous ? previous : "";
    const QString action = QStringLiteral(
        R"({"qr_audit":1,"type":"inviteCodeGenerated","params":{"expiry":"2026-03-01T22:30:00.000Z"}})");
    // The same instant in two zones: 22:30 UTC plus 5 h 30 is 04:00 on the next day, so the date
    // has to move along with the hour.
    for (const auto& [zone, shown] : {std::pair{"UTC", "code until 01/03/2026 22:30"},
                                      std::pair{"Asia/Kolkata", "code until 02/03/2026 04:00"}}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        // The C library keeps the zone it has read, so it must be told to read TZ again after each
        // change.
        tzset();
        EXPECT_EQ(ws::auditRowText(action, translate, formatted).toStdString(), shown);
    }
    // The zone belongs to the whole process, so later tests would inherit the last one if it
    // weren't put back.
    if (previous) {
        qputenv("TZ", restore.c_str());
    } else {
        qunsetenv("TZ");
    }
    tzset();
}

// Holds what the writing tests share: one key and one event per test, and a log whose id and clock
// don't vary.
class WorkspaceAuditLogWriting : public quorvantis::testing::WorkspaceRulesFixture {
protected:
    void SetUp() override { create("olivia"); }

    // The log acts with the session of the named user. Its id is constant, so each write in a test
    // aims at the same document, and the clock stands at 2026-01-01 00:00:00.123 UTC.
    ws::WorkspaceAuditLog logOf(const std::string& name) {
        return ws::WorkspaceAuditLog(
            as(name), cipher, [] { return QStringLiteral("6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3"); },
            [] { return QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC); });
    }
    // Reads the document at the fixed id, and is empty when no write got through.
    std::optional<nlohmann::json> entry() {
        return stored("workspaces/" + kWorkspace + "/auditLog/6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3");
    }

    const ws::WorkspaceCipher cipher{};
    const QByteArray key = ws::WorkspaceCipher::generateWorkspaceKey();
    const ws::WorkspaceAuditEvent event{ws::WorkspaceAuditEventType::memberJoined,
                                        {{"email", "mia@example.org"}}};
};

TEST_F(WorkspaceAuditLogWriting, WritesTheEncryptedActionOfTheWriter) {
    ::testing::internal::CaptureStdout();
    // A successful write must print nothing, which is why the output is captured around this call.
    runTask(logOf("olivia").logWorkspaceEvent(uidOf("olivia"), event, key, kWorkspace));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    const std::optional<nlohmann::json> written = entry();
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ((*written)["actorUid"]["stringValue"], uidOf("olivia").toStdString());
    EXPECT_EQ((*written)["timestamp"]["timestampValue"], "2026-01-01T00:00:00.123000Z");
    // Encrypting the same text twice gives different results, so the stored action can't be
    // compared directly and is decrypted first.
    const QString action =
        QString::fromStdString((*written)["encryptedAction"]["stringValue"].get<std::string>());
    EXPECT_EQ(awaitTask(cipher.decryptWorkspaceString(action, key)), ws::auditEventToJson(event));
}

TEST_F(WorkspaceAuditLogWriting, ARefusedWriteLeavesTheCallerSuccessful) {
    // The entry must be absent after each case. As both cases use the same id, a write that
    // slipped through in the first would also show in the second.
    const struct Case {
        const char* name;
        std::function<void(WorkspaceAuditLogWriting&)> arrange;
        std::string writer;
    } cases[] = {
        {"a refused commit",
         [](WorkspaceAuditLogWriting& f) {
             f.server().documentFaults().refuseCommits(
                 "workspaces/" + kWorkspace.toStdString() + "/auditLog/", 1);
         },
         "olivia"},
        {"a writer outside the workspace", {}, "sam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling an empty std::function throws, so a case without preparation has to be skipped
        // here.
        if (c.arrange) {
            c.arrange(*this);
        }
        ::testing::internal::CaptureStdout();
        EXPECT_NO_THROW(runTask(logOf(c.writer).logWorkspaceEvent(uidOf(c.writer), event, key, kWorkspace)));
        const std::string console = ::testing::internal::GetCapturedStdout();
        // rfind with position 0 matches at the start only, which makes this a prefix check; the
        // cause that follows is left open.
        EXPECT_EQ(console.rfind("[WORKSPACE] Erreur writeAuditLogEntry: ", 0), 0u) << console;
        EXPECT_FALSE(entry().has_value());
    }
    ::testing::internal::CaptureStdout();
    // With an empty key the failure comes before the store is involved, and the console line
    // differs from the one for a refused write.
    EXPECT_NO_THROW(
        runTask(logOf("olivia").logWorkspaceEvent(uidOf("olivia"), event, QByteArray(), kWorkspace)));
    EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("[WORKSPACE] Erreur journal d'audit: ", 0), 0u);
}

} // namespace QV_UNIT_ID
} // namespace
