/*
 * Checks how a notarisation record is turned into a JSON map or text, read back, copied and
 * classified as a draft. Most tests build a record, either from a small map through fromMap or
 * from the fully filled anchoredRecord, pass it through the conversion in question and compare
 * whole records. Reading is strict about kinds of value and the form of the fingerprint, throwing
 * FormatError, but lenient about missing keys and unknown enumeration names, which get defaults.
 * No state is shared between the tests, as anchoredRecord builds a new value at each call.
 */
#include "../../support/qt_printers.h"
#include "errors/format_error.h"
#include "notarisation/models/notarisation_record.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using quorvantis::framework::FormatError;
using quorvantis::notarisation::AnchoringType;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::notarisation::NotarisationStatus;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// Sixty-four lower-case hexadecimal characters, the form the reader accepts. The failing cases
// further down start from the same rule: this text in upper case and a four-character piece of it
// are both refused.
const char kHash[] = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Fills each field that toMap writes with a value other than its default, so a key dropped on
// writing or reading makes the round trip unequal. A new field needs a value here too, otherwise
// its loss could go unnoticed.
NotarisationRecord anchoredRecord() {
    NotarisationRecord record;
    record.id = QString::fromLatin1(kHash);
    // Accents and guillemets take more than one byte in UTF-8, so a Latin-1 conversion on the way
    // to or from JSON would change the title and break the round trip.
    record.title = QStringLiteral("Contrat « été »");
    record.description = QStringLiteral("Deux pages");
    record.fileName = QStringLiteral("contrat.pdf");
    // Larger than 4294967295, the highest unsigned 32-bit value, so a size narrowed to 32 bits
    // would come back different.
    record.fileSize = 123456789012;
    record.fileHash = QString::fromLatin1(kHash);
    record.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    record.status = NotarisationStatus::anchored;
    record.timestamp = 1765800000123;
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    record.publicKey = QStringLiteral("ab01");
    record.signature = QStringLiteral("cd02");
    record.anchoringType = AnchoringType::fullArchive;
    record.directoryId = QStringLiteral("folder-1");
    record.tsSignatureB64 = QStringLiteral("TUlJ");
    record.tsCertificatePdfB64 = QStringLiteral("JVBERg==");
    record.timestampedAt = QStringLiteral("2026-12-15T12:00:00Z");
    record.timestampStatus = QStringLiteral("ok");
    record.tsaProvider = QStringLiteral("TSA");
    record.timestampAddendumTxid = QStringLiteral("addendum");
    record.assuranceLevel = QStringLiteral("N2");
    record.hardwareSecurityLevel = QStringLiteral("tee");
    // JSON held as plain text, not as a nested object. Its quotes have to be escaped when the
    // record is written, which the test of toJson checks at the end of the text.
    record.hardwareSealPublicJson = QStringLiteral("{\"pcap\":1}");
    return record;
}

TEST(NotarisationRecord, EmptyMapGivesTheDefaults) {
    // A missing timestamp becomes the current time, which has no fixed expected value. Reading the
    // clock on both sides of fromMap gives the bounds it must fall between, in milliseconds since
    // the epoch.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const NotarisationRecord record = NotarisationRecord::fromMap(Json::object());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    for (const QString& text : {record.id, record.title, record.description, record.fileName, record.fileHash,
                                record.publicKey, record.signature}) {
        // Qt treats a null and an empty QString as equal, so this accepts either for the required
        // text fields.
        EXPECT_EQ(text, QString());
    }
    EXPECT_EQ(record.fileSize, 0);
    EXPECT_EQ(record.status, NotarisationStatus::pending);
    EXPECT_EQ(record.pqcAlgorithm, QStringLiteral("Crystals-Dilithium-5"));
    EXPECT_EQ(record.anchoringType, AnchoringType::proofOnly);
    EXPECT_GE(record.timestamp, before);
    EXPECT_LE(record.timestamp, after);
    for (const auto& optional :
         {record.txid, record.directoryId, record.tsSignatureB64, record.tsCertificatePdfB64,
          record.timestampedAt, record.timestampStatus, record.tsaProvider, record.timestampAddendumTxid,
          record.assuranceLevel, record.hardwareSecurityLevel, record.hardwareSealPublicJson}) {
        // Optional fields must stay without a value; an optional holding an empty string would
        // fail here.
        EXPECT_EQ(optional, std::nullopt);
    }
}

TEST(NotarisationRecord, MapHasAllKeysInTheirOrderAndNullForAbsentFields) {
    // The fingerprint and timestamp are given while everything else takes its default, so the
    // optional fields below are absent.
    NotarisationRecord draft = NotarisationRecord::fromMap(Json{{"fileHash", kHash}, {"timestamp", 5}});
    const Json map = draft.toMap();
    std::vector<std::string> keys;
    // Json is nlohmann's ordered_json, which iterates in insertion order. The default
    // nlohmann::json would sort the keys by name and fail the comparison with the expected list.
    for (const auto& item : map.items()) {
        keys.push_back(item.key());
    }
    const std::vector<std::string> expected{"id",
                                            "title",
                                            "description",
                                            "fileName",
                                            "fileSize",
                                            "fileHash",
                                            "txid",
                                            "status",
                                            "timestamp",
                                            "pqcAlgorithm",
                                            "publicKey",
                                            "signature",
                                            "anchoringType",
                                            "directoryId",
                                            "tsSignatureB64",
                                            "tsCertificatePdfB64",
                                            "timestampedAt",
                                            "timestampStatus",
                                            "tsaProvider",
                                            "timestampAddendumTxid",
                                            "assuranceLevel",
                                            "hardwareSecurityLevel",
                                            "hardwareSealPublicJson"};
    EXPECT_EQ(keys, expected);
    for (const char* key : {"txid", "directoryId", "tsSignatureB64", "tsCertificatePdfB64", "timestampedAt",
                            "timestampStatus", "tsaProvider", "timestampAddendumTxid"}) {
        // Absent values are written as null under their key, not left out. The map is const, so
        // operator[] cannot insert a missing key and needs the key to be there already.
        EXPECT_TRUE(map[key].is_null()) << key;
    }
    EXPECT_EQ(map["status"], "pending");
    EXPECT_EQ(map["anchoringType"], "proofOnly");
    EXPECT_TRUE(map["fileSize"].is_number_integer());
}

TEST(NotarisationRecord, ToJsonIsCompactInKeyOrder) {
    const QString json = anchoredRecord().toJson();
    // The start and end together pin the first and last keys and the absence of spaces after the
    // braces and colons.
    EXPECT_TRUE(json.startsWith(QStringLiteral("{\"id\":\"9f86d081")));
    // After C++ unescaping, the expected ending holds {\"pcap\":1} between quotes: the inner
    // quotes are escaped exactly once, so a reader gets the original text back.
    EXPECT_TRUE(json.endsWith(QStringLiteral("\"hardwareSealPublicJson\":\"{\\\"pcap\\\":1}\"}")));
    EXPECT_FALSE(json.contains(u'\n'));
}

TEST(NotarisationRecord, ReadingTheWrittenMapGivesAnEqualRecord) {
    const NotarisationRecord full = anchoredRecord();
    EXPECT_EQ(NotarisationRecord::fromMap(full.toMap()), full);
    // This second round trip goes through text and starts from a record with absent fields, so the
    // nulls written for them must be read as absent again. The fixed timestamp keeps the record
    // from depending on the current time.
    const NotarisationRecord draft = NotarisationRecord::fromMap(Json{{"fileHash", kHash}, {"timestamp", 7}});
    EXPECT_EQ(NotarisationRecord::fromMap(Json::parse(draft.toJson().toStdString())), draft);
}

// Found by the record fuzzer: the map of a record without a fingerprint held "", which no read accepts, so
// a list holding such a record became unreadable once written.
TEST(NotarisationRecord, ARecordWithoutAFingerprintReadsBackFromItsOwnMap) {
    QFile fixture(QStringLiteral(QV_SOURCE_DIR "/tests/data/notarisation/record_without_fingerprint.json"));
    // An assertion, not an expectation, because without the file there is no JSON to parse and the
    // remaining checks would mean nothing.
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const NotarisationRecord record =
        NotarisationRecord::fromMap(Json::parse(fixture.readAll().toStdString()));
    EXPECT_EQ(record.fileHash, QString());
    // The missing fingerprint is an empty string in memory but null in the map. Writing null
    // matters because fromMap accepts it, whereas it throws on an empty string, as the empty_hash
    // case shows.
    EXPECT_TRUE(record.toMap().at("fileHash").is_null());
    EXPECT_EQ(NotarisationRecord::fromMap(record.toMap()), record);
    EXPECT_EQ(NotarisationRecord::fromMap(Json::parse(record.toJson().toStdString())), record);
}

TEST(NotarisationRecord, ValuesOfTheWrongKindFail) {
    struct Case {
        const char* name;
        Json map;
    };
    // Apart from the first case, each map holds a single key, so the other fields fall back to
    // defaults and only that value can cause the failure. The too large integer is 2^64 - 1, above
    // the qint64 maximum of 9223372036854775807; an unchecked cast would turn it into -1 instead
    // of failing.
    const Case cases[] = {
        {"not_an_object", Json::array()},
        {"number_for_text", Json{{"title", 3}}},
        {"bool_for_optional_text", Json{{"txid", true}}},
        {"text_for_integer", Json{{"fileSize", "12"}}},
        {"decimal_for_integer", Json{{"timestamp", 1.5}}},
        {"too_large_integer", Json{{"fileSize", 18446744073709551615ull}}},
        {"number_for_status", Json{{"status", 1}}},
        {"list_for_anchoring", Json{{"anchoringType", Json::array()}}},
        {"upper_case_hash", Json{{"fileHash", QString::fromLatin1(kHash).toUpper().toStdString()}}},
        {"short_hash", Json{{"fileHash", "9f86"}}},
        {"empty_hash", Json{{"fileHash", ""}}},
        {"path_in_hash",
         Json{{"fileHash", "../../../../../../../../../../../../../../../../../../../../etc/pw"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type matters: an exception of the JSON library leaking out of fromMap would fail the
        // case, since callers are meant to see FormatError.
        EXPECT_THROW(NotarisationRecord::fromMap(c.map), FormatError);
    }
}

// The two enumerations treat unknown names differently: a status becomes failed, an anchoring type
// becomes proofOnly. An absent or null status is pending instead, so "not given" and "not
// understood" stay distinct. Only text and null reach these fallbacks here; a number or a list
// throws, as the previous test shows.
TEST(NotarisationRecord, EnumerationsFallBackByTheirRules) {
    struct Case {
        const char* name;
        Json map;
        NotarisationStatus status;
        AnchoringType anchoring;
    };
    const Case cases[] = {
        {"unknown_status", Json{{"status", "archived"}}, NotarisationStatus::failed,
         AnchoringType::proofOnly},
        {"null_status", Json{{"status", nullptr}}, NotarisationStatus::pending, AnchoringType::proofOnly},
        {"status_case_counts", Json{{"status", "Anchored"}}, NotarisationStatus::failed,
         AnchoringType::proofOnly},
        {"anchored", Json{{"status", "anchored"}}, NotarisationStatus::anchored, AnchoringType::proofOnly},
        {"full_archive", Json{{"anchoringType", "fullArchive"}}, NotarisationStatus::pending,
         AnchoringType::fullArchive},
        {"anchoring_case_counts", Json{{"anchoringType", "FullArchive"}}, NotarisationStatus::pending,
         AnchoringType::proofOnly},
        {"unknown_anchoring", Json{{"anchoringType", "other"}}, NotarisationStatus::pending,
         AnchoringType::proofOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NotarisationRecord record = NotarisationRecord::fromMap(c.map);
        // Both fields are compared in each case, so a fallback in one must leave the other at its
        // own value. For example, "Anchored" with a capital gives failed, while the anchoring type
        // stays proofOnly.
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(record.anchoringType, c.anchoring);
    }
}

TEST(NotarisationRecord, CopyWithReplacesGivenFieldsAndNeverClears) {
    const NotarisationRecord record = anchoredRecord();
    EXPECT_EQ(record.copyWith({}), record);
    // An empty optional means "keep the current value", so copyWith cannot remove a txid or a
    // directory. Code that has to clear one assigns the field directly, as the draft test below
    // does.
    EXPECT_EQ(record.copyWith({.txid = std::nullopt, .directoryId = std::nullopt}), record);

    // Designated initialisers must follow the declaration order of the members in C++, so an entry
    // added here has to go in its declared place.
    const NotarisationRecord changed =
        record.copyWith({.title = QStringLiteral("Nouveau"),
                         .txid = QStringLiteral("other-tx"),
                         .status = NotarisationStatus::failed,
                         .directoryId = QStringLiteral("folder-2"),
                         .timestampStatus = QStringLiteral("pending"),
                         .hardwareSecurityLevel = QStringLiteral("strongbox")});
    // Starting from the original makes the comparison cover the fields that were not passed as
    // well as the six that were.
    NotarisationRecord expected = record;
    expected.title = QStringLiteral("Nouveau");
    expected.txid = QStringLiteral("other-tx");
    expected.status = NotarisationStatus::failed;
    expected.directoryId = QStringLiteral("folder-2");
    expected.timestampStatus = QStringLiteral("pending");
    expected.hardwareSecurityLevel = QStringLiteral("strongbox");
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(record, anchoredRecord());
}

// A record is a draft while its txid is missing or empty. Catch-up applies once there is a txid
// and the timestamp status is missing or "pending"; "ok" ends it.
TEST(NotarisationRecord, DraftAndTimestampCatchUpRules) {
    struct Case {
        const char* name;
        std::optional<QString> txid;
        std::optional<QString> timestampStatus;
        bool draft;
        bool catchUp;
    };
    const Case cases[] = {
        {"no_txid", std::nullopt, std::nullopt, true, false},
        {"empty_txid", QString(), std::nullopt, true, false},
        {"txid_without_status", QStringLiteral("tx"), std::nullopt, false, true},
        {"txid_pending", QStringLiteral("tx"), QStringLiteral("pending"), false, true},
        {"txid_ok", QStringLiteral("tx"), QStringLiteral("ok"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The base record has status anchored, and it keeps it in each case. The no_txid case
        // therefore shows that isDraft follows the txid and not the status field.
        NotarisationRecord record = anchoredRecord();
        record.txid = c.txid;
        record.timestampStatus = c.timestampStatus;
        EXPECT_EQ(record.isDraft(), c.draft);
        EXPECT_EQ(record.needsTimestampCatchUp(), c.catchUp);
    }
}

} // namespace QV_UNIT_ID
} // namespace
