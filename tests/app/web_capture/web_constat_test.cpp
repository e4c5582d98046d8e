/*
 * Pins the JSON text, the reading rules and the derived answers of web constat records. Records
 * built in code are compared with fixed files both ways: written out they must match byte for
 * byte, so key order and escaping count, and read back they must equal the record. The anchored
 * and draft records share one audit and one set of captures, so a change to these helpers has to
 * go together with the data files. The remaining tests cover the stamped digest, expiry, draft
 * state, ledger changes, time text and the error form of a verification.
 */
#include "errors/format_error.h"
#include "web_capture/models/web_constat.h"
#include "web_capture/models/web_constat_time.h"
#include "web_capture/models/web_constat_verification.h"

#include <QFile>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

using quorvantis::framework::FormatError;
using quorvantis::web_capture::buildConstatJson;
using quorvantis::web_capture::compactJsonBytes;
using quorvantis::web_capture::parseWebConstatTime;
using quorvantis::web_capture::WebConstat;
using quorvantis::web_capture::WebConstatAuditReport;
using quorvantis::web_capture::WebConstatCapture;
using quorvantis::web_capture::WebConstatLedgerChanges;
using quorvantis::web_capture::WebConstatStatus;
using quorvantis::web_capture::webConstatTimeText;
using quorvantis::web_capture::WebConstatVerification;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// Serves as id and fileHash in both records. The expected digests and the fixed files depend on
// it, so it cannot change alone.
const QString kFingerprint =
    QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

// A file that cannot be opened gives empty bytes; callers either assert on that or let Json::parse
// throw on the empty text.
QByteArray dataFile(const char* name) {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/web_capture/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDateTime utc(const char* text) {
    // Dereferenced unchecked, so pass only literals that parseWebConstatTime() accepts, with their
    // zone.
    return *parseWebConstatTime(QString::fromLatin1(text));
}

// The records that make_web_constat_records.py lays out.
WebConstatAuditReport fixtureAudit() {
    // The offset is negative so that the sign is covered too. The four source fields stay unset,
    // which the test of older audits relies on.
    return {QStringLiteral("203.0.113.7"), -250, true, QStringLiteral("linux Debian GNU/Linux 12 (bookworm)"),
            QStringLiteral("2026-12-16T09:59:58.004Z")};
}

std::vector<WebConstatCapture> fixtureCaptures() {
    // Chosen to strain the JSON writer: quotes, a backslash, a line break, a tab, the control
    // character 0x1f, an emoji and right-to-left text. JSON requires escapes for characters below
    // 0x20 but not for 0x7f, so the fixed bytes settle how both are written. The middle capture
    // has an empty page text, and draftRecord() picks it by its index.
    return {
        {QStringLiteral("https://bücher.example/café?q=1&r=\"2\""),
         QStringLiteral(
             "/home/u/.local/share/com.quorvantis/quorvantis/documents/web_constat_screenshot_1_a.png"),
         QStringLiteral("<html><body>été — 😀\n\t\x1f</body></html>"), QStringLiteral("127.0.0.1, ::1"),
         QStringLiteral("2026-12-16T10:00:01.100Z")},
        {QStringLiteral("https://example.org/"), QStringLiteral("/tmp/b.png"), QString(),
         QStringLiteral("N/A"), QStringLiteral("2026-12-16T10:00:02.000Z")},
        {QStringLiteral("https://example.org/شكرا"), QStringLiteral("/tmp/c.png"),
         QStringLiteral("<p>\\ / \x7f</p>"), QStringLiteral("93.184.216.34"),
         QStringLiteral("2026-12-16T10:00:03.999Z")},
    };
}

// anchorError stays unset here, while the ledger and timestamp values are filled in; draftRecord()
// does the reverse.
WebConstat anchoredRecord() {
    WebConstat record;
    record.id = kFingerprint;
    record.title = QStringLiteral("Constat : l'offre « été »");
    record.timestamp = utc("2026-12-16T10:00:05.120Z");
    record.status = WebConstatStatus::anchored;
    record.auditReport = fixtureAudit();
    record.captures = fixtureCaptures();
    record.fileHash = kFingerprint;
    record.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    record.signature = QStringLiteral("ab01");
    record.publicKey = QStringLiteral("cd02");
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    record.tsSignatureB64 = QStringLiteral("MIIB");
    record.timestampedAt = QStringLiteral("2026-12-16T10:00:06Z");
    record.tsaProvider = QStringLiteral("Horodatage Qualifié");
    record.timestampStatus = QStringLiteral("ok");
    record.ownerUid = QStringLiteral("uid-alice");
    return record;
}

WebConstat draftRecord() {
    WebConstat record;
    record.id = kFingerprint;
    record.title = QStringLiteral("Brouillon");
    record.timestamp = utc("2026-12-16T10:00:05.000Z");
    record.status = WebConstatStatus::draft;
    record.auditReport = fixtureAudit();
    // The capture is copied out of the temporary vector before that vector goes away.
    record.captures = {fixtureCaptures()[1]};
    record.fileHash = kFingerprint;
    record.signature = QStringLiteral("ab01");
    record.publicKey = QStringLiteral("cd02");
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    // Stands where a txid would be: txid, the timestamp values and ownerUid are left unset, so the
    // draft file shows how missing values are written.
    record.anchorError = QStringLiteral("Erreur backend (500)");
    return record;
}

TEST(WebConstatFormatTest, ListEntriesAndConstatJsonMatchTheFixedBytes) {
    const struct {
        const char* name;
        // Compared as bytes rather than as parsed JSON, since parsing would hide a change of
        // spacing or escaping.
        QByteArray written;
        const char* file;
    } cases[] = {
        {"anchored entry", compactJsonBytes(anchoredRecord().toMap()), "web_constat_anchored_entry.json"},
        {"draft entry", compactJsonBytes(draftRecord().toMap()), "web_constat_draft_entry.json"},
        {"constat.json",
         compactJsonBytes(buildConstatJson(anchoredRecord().title, anchoredRecord().timestamp, fixtureAudit(),
                                           fixtureCaptures())),
         "constat_three_pages.json"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QByteArray expected = dataFile(testCase.file);
        // Tells a missing data file apart from a format change. It ends the whole test, so later
        // cases do not run.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(testCase.written, expected);
    }
}

TEST(WebConstatFormatTest, FixedEntriesReadBackAsTheirRecords) {
    // The reverse of the test above: a field that is written but not read back would make the
    // records differ.
    EXPECT_EQ(WebConstat::fromMap(Json::parse(dataFile("web_constat_anchored_entry.json").toStdString())),
              anchoredRecord());
    const WebConstat draft =
        WebConstat::fromMap(Json::parse(dataFile("web_constat_draft_entry.json").toStdString()));
    EXPECT_EQ(draft, draftRecord());
    EXPECT_TRUE(draft.isDraft());
    // The missing key has to read as no owner, not as an owner with an empty name.
    EXPECT_FALSE(draft.ownerUid.has_value());
}

TEST(WebConstatFormatTest, ConstatJsonCarriesNoPathNorLedgerData) {
    const Json constat = buildConstatJson(QStringLiteral("t"), utc("2026-12-16T10:00:05.120Z"),
                                          fixtureAudit(), fixtureCaptures());
    // Without this count an empty list would pass the loop below with nothing checked.
    ASSERT_EQ(constat["captures"].size(), 3U);
    for (const auto& capture : constat["captures"]) {
        // The captures passed in do carry a path, so buildConstatJson() has to drop it.
        EXPECT_FALSE(capture.contains("screenshotPath"));
    }
    // These keys belong to the list entry; buildConstatJson() is given only the title, the time,
    // the audit and the captures.
    for (const char* key : {"id", "status", "fileHash", "signature", "publicKey", "txid"}) {
        EXPECT_FALSE(constat.contains(key)) << key;
    }
}

TEST(WebConstatReadTest, ShapesTheListNeverHoldsFail) {
    // A valid entry is the starting point of each case, so the single change made to it is what
    // must cause the failure.
    const Json entry = Json::parse(dataFile("web_constat_anchored_entry.json").toStdString());
    const struct {
        const char* name;
        std::function<void(Json&)> change;
    } cases[] = {
        {"status pending",
         [](Json& e) {
             // An unknown status is refused, not taken for a draft.
             e["status"] = "pending";
         }},
        {"no publicKey",
         [](Json& e) {
             e.erase("publicKey");
         }},
        {"null signature",
         [](Json& e) {
             // Null counts as missing for a required key, unlike the optional pqcAlgorithm, which
             // reads as none when null.
             e["signature"] = nullptr;
         }},
        {"float offset",
         [](Json& e) {
             // A number, but not a whole one: it has to be refused, not cut down to 12.
             e["auditReport"]["ntpOffsetMs"] = 12.5;
         }},
        {"offset as text",
         [](Json& e) {
             e["auditReport"]["ntpOffsetMs"] = "12";
         }},
        {"proxy as text",
         [](Json& e) {
             e["auditReport"]["proxyDetected"] = "yes";
         }},
        {"audit without osInfo",
         [](Json& e) {
             e["auditReport"].erase("osInfo");
         }},
        {"audit not an object",
         [](Json& e) {
             e["auditReport"] = Json::array();
         }},
        {"captures not a list",
         [](Json& e) {
             e["captures"] = Json::object();
         }},
        {"capture without dnsResult",
         [](Json& e) {
             e["captures"][0].erase("dnsResult");
         }},
        {"capture not an object",
         [](Json& e) {
             // Placed at the second capture, so a reader that checks only the first would not
             // pass.
             e["captures"][1] = "x";
         }},
        {"timestamp not a time",
         [](Json& e) {
             e["timestamp"] = "yesterday";
         }},
        {"timestamp without zone",
         [](Json& e) {
             // Without a zone the same text would mean different instants on different machines.
             e["timestamp"] = "2026-12-16T10:00:05.120";
         }},
        {"txid a number",
         [](Json& e) {
             // An optional key may be absent or null, but when it has a value the type still has
             // to be right.
             e["txid"] = 5;
         }},
        {"tsaProvider a number",
         [](Json& e) {
             e["tsaProvider"] = 5;
         }},
        {"ownerUid a list",
         [](Json& e) {
             e["ownerUid"] = Json::array();
         }},
        {"an audit source a number",
         [](Json& e) {
             e["auditReport"]["ntpServer"] = 123;
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh copy for each case keeps one case's damage out of the next.
        Json changed = entry;
        testCase.change(changed);
        // The type matters: an exception of the JSON library escaping from fromMap() would fail
        // the test as well.
        EXPECT_THROW(WebConstat::fromMap(changed), FormatError);
    }
    // The entry itself has to be an object; this case has no entry to alter, so it stands outside
    // the table.
    EXPECT_THROW(WebConstat::fromMap(Json::array()), FormatError);
}

TEST(WebConstatReadTest, AbsentOrNullOptionalKeysReadAsNone) {
    Json entry = Json::parse(dataFile("web_constat_draft_entry.json").toStdString());
    // One key is removed and the other set to null, which covers both ways of having no value.
    entry.erase("txid");
    entry["pqcAlgorithm"] = nullptr;
    const WebConstat record = WebConstat::fromMap(entry);
    EXPECT_FALSE(record.txid.has_value());
    EXPECT_FALSE(record.pqcAlgorithm.has_value());
    const Json written = record.toMap();
    // Unset optional values are written in two ways. txid keeps its key with a null, even though
    // the entry read had no such key, while the keys in the loop below are left out altogether.
    EXPECT_TRUE(written.contains("txid"));
    EXPECT_TRUE(written["txid"].is_null());
    for (const char* key :
         {"pqcAlgorithm", "tsSignatureB64", "timestampedAt", "tsaProvider", "timestampStatus", "ownerUid"}) {
        EXPECT_FALSE(written.contains(key)) << key;
    }
}

// The checks' sources follow the five first keys, only when the audit kept them, so older audits keep
// their bytes.
TEST(WebConstatFormatTest, AnAuditsSourcesFollowItsFirstKeysAndReadBack) {
    WebConstatAuditReport audit = fixtureAudit();
    audit.ipLookupUrl = QStringLiteral("https://echo.example/ip");
    audit.ntpServer = QStringLiteral("[::1]:123");
    audit.proxyMethod = QString::fromLatin1(WebConstatAuditReport::kProxyMethodEnvironmentAndSystem);
    audit.osSource = QStringLiteral("/etc/os-release (PRETTY_NAME)");
    const QByteArray written = compactJsonBytes(audit.toMap());
    // The raw strings need the delimiter j because the text contains a closing parenthesis
    // followed by a quote, as after bookworm, which would end a plain raw string. Slashes are
    // expected without a backslash before them, and the sources in the order ipLookupUrl,
    // ntpServer, proxyMethod, osSource.
    EXPECT_EQ(written,
              QByteArray(R"j({"ipAddress":"203.0.113.7","ntpOffsetMs":-250,"proxyDetected":true,)j"
                         R"j("osInfo":"linux Debian GNU/Linux 12 (bookworm)",)j"
                         R"j("capturedAt":"2026-12-16T09:59:58.004Z",)j"
                         R"j("ipLookupUrl":"https://echo.example/ip","ntpServer":"[::1]:123",)j"
                         R"j("proxyMethod":"env+system","osSource":"/etc/os-release (PRETTY_NAME)"})j"));
    EXPECT_EQ(WebConstatAuditReport::fromMap(Json::parse(written.toStdString())), audit);
    const WebConstatAuditReport older = WebConstatAuditReport::fromMap(fixtureAudit().toMap());
    // One source set by mistake is enough to make this true, so all four have to stay unset.
    EXPECT_FALSE(older.ipLookupUrl || older.ntpServer || older.proxyMethod || older.osSource);
}

// SHA-256 of {"fileHash","pqcAlgorithm","publicKey","signature","v":1}, worked out with python3's json
// and hashlib.
TEST(WebConstatTest, TheStampedDigestCoversTheProofsFourValues) {
    WebConstat record = anchoredRecord();
    EXPECT_EQ(record.stampedDigestHex(),
              QStringLiteral("0d4010d0f06ea45a0ab5d617daa754377d52c7e00aa5ac07c2328b8eb93249d1"));
    // A record without an algorithm still has a digest, but a different one. How the absent value
    // enters the hash is therefore part of the format and cannot change without altering digests
    // of such records.
    record.pqcAlgorithm.reset();
    EXPECT_EQ(record.stampedDigestHex(),
              QStringLiteral("dfa432aed9f797a6bda8030d9b163f5c728e72d468fc9a1b59b410f056333fc3"));
}

TEST(WebConstatTest, DraftExpiresStrictlyAfterFortyEightHours) {
    const WebConstat draft = draftRecord();
    const QDateTime t = draft.timestamp;
    // For this draft, 2026-12-16T10:00:05.000Z plus 172800 seconds gives 2026-12-18T10:00:05.000Z.
    EXPECT_EQ(draft.expiresAt(), t.addSecs(48 * 3600));
    // The limit itself still counts as valid and one millisecond more does not, so the comparison
    // has to be strict and keep milliseconds. An anchored record does not expire as a draft, even
    // 365 days on.
    const struct {
        const char* name;
        WebConstatStatus status;
        QDateTime now;
        bool expired;
    } cases[] = {
        {"draft at T+48h", WebConstatStatus::draft, t.addSecs(48 * 3600), false},
        {"draft at T+48h+1ms", WebConstatStatus::draft, t.addSecs(48 * 3600).addMSecs(1), true},
        {"draft a second before", WebConstatStatus::draft, t.addSecs(48 * 3600 - 1), false},
        {"anchored a year later", WebConstatStatus::anchored, t.addDays(365), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        WebConstat record = draft;
        record.status = testCase.status;
        EXPECT_EQ(record.isExpiredDraft(testCase.now), testCase.expired);
    }
}

TEST(WebConstatTest, EmptyTxidIsADraft) {
    WebConstat record = anchoredRecord();
    EXPECT_FALSE(record.isDraft());
    // status stays anchored throughout, so isDraft() cannot rest on status alone. An empty txid
    // and an unset one must give the same answer.
    record.txid = QString();
    EXPECT_TRUE(record.isDraft());
    record.txid.reset();
    EXPECT_TRUE(record.isDraft());
}

TEST(WebConstatTest, LedgerChangesKeepTheProofAndFallBackToStoredTimestamps) {
    WebConstat draft = draftRecord();
    // draftRecord() has no provider, so one is stored here to give the fallback something to keep.
    draft.tsaProvider = QStringLiteral("old provider");
    WebConstatLedgerChanges changes;
    changes.txid = QStringLiteral("new-txid");
    // tsaProvider is left unset in the changes: a value given here replaces the stored one, and
    // one left out keeps it.
    changes.tsSignatureB64 = QStringLiteral("TOKEN");
    const WebConstat anchored = draft.withLedger(changes);
    EXPECT_EQ(anchored.status, WebConstatStatus::anchored);
    EXPECT_EQ(anchored.txid, QStringLiteral("new-txid"));
    // The draft came with the error of its failed attempt, which must not stay on an anchored
    // record.
    EXPECT_FALSE(anchored.anchorError.has_value());
    EXPECT_EQ(anchored.tsSignatureB64, QStringLiteral("TOKEN"));
    EXPECT_EQ(anchored.tsaProvider, QStringLiteral("old provider"));
    // From here on the values must be those of the draft: anchoring adds ledger data around the
    // proof without touching what was signed.
    EXPECT_EQ(anchored.fileHash, draft.fileHash);
    EXPECT_EQ(anchored.signature, draft.signature);
    EXPECT_EQ(anchored.title, draft.title);
    EXPECT_EQ(anchored.timestamp, draft.timestamp);
}

TEST(WebConstatTimeTest, TimeTextIsUtcWithMillisecondsAndZ) {
    // Paris is one hour ahead of UTC in December, so 11:04:05 becomes 10:04:05, and 7 milliseconds
    // are padded to 007.
    const QDateTime paris = QDateTime(QDate(2026, 12, 16), QTime(11, 4, 5, 7), QTimeZone("Europe/Paris"));
    EXPECT_EQ(webConstatTimeText(paris), QStringLiteral("2026-12-16T10:04:05.007Z"));
    // Zero milliseconds are still written, as .000, so the text has the same length for each of
    // these times.
    EXPECT_EQ(webConstatTimeText(utc("2026-01-02T03:04:05.000Z")),
              QStringLiteral("2026-01-02T03:04:05.000Z"));
    // The same instant given with an offset instead of a named zone has to end in the same text.
    const auto offset = parseWebConstatTime(QStringLiteral("2026-12-16T11:04:05.007+01:00"));
    ASSERT_TRUE(offset.has_value());
    EXPECT_EQ(webConstatTimeText(*offset), QStringLiteral("2026-12-16T10:04:05.007Z"));
    // Empty text gives no value here; it is WebConstat::fromMap() that turns an unusable time into
    // a FormatError.
    EXPECT_FALSE(parseWebConstatTime(QString()).has_value());
}

TEST(WebConstatVerificationTest, ErrorFormHasNoPassingCheck) {
    const QDateTime now = utc("2026-12-16T10:00:00.000Z");
    const auto result = WebConstatVerification::errorForm(QStringLiteral("gone"), now);
    // One flag left true would fail this, so a verification that broke off cannot look partly
    // passed.
    EXPECT_FALSE(result.gatewayReached || result.hashValid || result.signatureValid);
    EXPECT_EQ(result.errorMessage, QStringLiteral("gone"));
    EXPECT_EQ(result.checkedAt, now);
    // Comparing two QDateTime values compares instants, so the equality above would also hold for
    // a local time. This line is what requires UTC.
    EXPECT_EQ(result.checkedAt.timeSpec(), Qt::UTC);
}

} // namespace QV_UNIT_ID
} // namespace
