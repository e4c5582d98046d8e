/*
 * Checks when a server reply about a timestamp may change a stored record, and which fields it may
 * change. mergeTimestampStatus returns an updated copy, or nothing when the record is not waiting
 * or the reply brings no usable token. Each row of the main table pairs a record and a reply with
 * the whole record expected, so a field changed by mistake fails as well. Replies with a text
 * field of the wrong kind are tested apart, because they throw.
 */
#include "../../support/qt_printers.h"
#include "errors/format_error.h"
#include "notarisation/models/merge_timestamp_status.h"

#include <gtest/gtest.h>

using quorvantis::framework::FormatError;
using quorvantis::notarisation::mergeTimestampStatus;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::notarisation::NotarisationStatus;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// The fields a reply may replace already hold "earlier" texts, so a kept value can be told from an
// overwritten one. No token is set, as that is what the record waits for.
NotarisationRecord waitingForTimestamp() {
    NotarisationRecord record;
    record.id = record.fileHash =
        QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    record.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    record.status = NotarisationStatus::anchored;
    record.timestampStatus = QStringLiteral("pending");
    record.timestampedAt = QStringLiteral("earlier-time");
    record.tsaProvider = QStringLiteral("Earlier TSA");
    record.timestampAddendumTxid = QStringLiteral("earlier-addendum");
    record.tsCertificatePdfB64 = QStringLiteral("JVBERg==");
    return record;
}

TEST(MergeTimestampStatus, MergesOnlyAnObtainedTokenIntoARecordThatWaitsForOne) {
    const NotarisationRecord waiting = waitingForTimestamp();
    NotarisationRecord draft = waiting;
    // An empty txid is what makes this record a draft.
    draft.txid = QString();
    NotarisationRecord done = waiting;
    done.timestampStatus = QStringLiteral("ok");
    NotarisationRecord neverAsked = waiting;
    // No status at all differs from "pending" as a value, but both count as waiting.
    neverAsked.timestampStatus.reset();

    struct Case {
        const char* name;
        NotarisationRecord record;
        Json reply;
        std::optional<NotarisationRecord> expected;
    };
    // The last two keys are decoys: a reply must not replace the txid or the certificate, even
    // when it carries them.
    const Json full = {{"timestampStatus", "ok"},
                       {"tsSignatureB64", "TUlJ"},
                       {"timestampedAt", "2026-01-02T03:04:05Z"},
                       {"tsaProvider", "New TSA"},
                       {"timestampAddendumTxid", "new-addendum"},
                       {"txid", "other"},
                       {"tsCertificatePdfB64", "other"}};
    // Builds the expected record from the base, so whatever is not named here must come back
    // unchanged. A std::nullopt argument means that the earlier text stays.
    const auto merged = [&](const NotarisationRecord& base, std::optional<QString> at,
                            std::optional<QString> tsa, std::optional<QString> addendum) {
        NotarisationRecord record = base;
        record.tsSignatureB64 = QStringLiteral("TUlJ");
        record.timestampStatus = QStringLiteral("ok");
        record.timestampedAt = at ? at : base.timestampedAt;
        record.tsaProvider = tsa ? tsa : base.tsaProvider;
        record.timestampAddendumTxid = addendum ? addendum : base.timestampAddendumTxid;
        return record;
    };
    // A reply merges only if it is an object whose status is exactly "ok", in small letters, with
    // a token that is a non-empty text. A token of another kind gives no result instead of an
    // error, unlike the other text fields. The array row wraps a reply that would merge on its
    // own, so only the outer kind can be the reason for refusing it.
    const Case cases[] = {
        {"every key merged, txid and certificate untouched", waiting, full,
         merged(waiting, QStringLiteral("2026-01-02T03:04:05Z"), QStringLiteral("New TSA"),
                QStringLiteral("new-addendum"))},
        {"no timestamp status yet counts as pending", neverAsked, full,
         merged(neverAsked, QStringLiteral("2026-01-02T03:04:05Z"), QStringLiteral("New TSA"),
                QStringLiteral("new-addendum"))},
        {"token alone keeps the earlier texts",
         waiting,
         {{"timestampStatus", "ok"}, {"tsSignatureB64", "TUlJ"}},
         merged(waiting, std::nullopt, std::nullopt, std::nullopt)},
        {"nulls keep the earlier texts",
         waiting,
         {{"timestampStatus", "ok"},
          {"tsSignatureB64", "TUlJ"},
          {"timestampedAt", nullptr},
          {"tsaProvider", nullptr},
          {"timestampAddendumTxid", nullptr}},
         merged(waiting, std::nullopt, std::nullopt, std::nullopt)},
        {"empty token", waiting, {{"timestampStatus", "ok"}, {"tsSignatureB64", ""}}, std::nullopt},
        {"token of another kind", waiting, {{"timestampStatus", "ok"}, {"tsSignatureB64", 12}}, std::nullopt},
        {"no token", waiting, {{"timestampStatus", "ok"}}, std::nullopt},
        {"status still pending",
         waiting,
         {{"timestampStatus", "pending"}, {"tsSignatureB64", "TUlJ"}},
         std::nullopt},
        {"status in another case",
         waiting,
         {{"timestampStatus", "OK"}, {"tsSignatureB64", "TUlJ"}},
         std::nullopt},
        {"reply not an object", waiting, Json::array({full}), std::nullopt},
        {"draft never merges", draft, full, std::nullopt},
        {"record already timestamped", done, full, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = mergeTimestampStatus(c.record, c.reply);
        // Stops the test if just one side has a value, so the comparison below never reads an
        // empty optional.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result) {
            EXPECT_EQ(*result, *c.expected);
        }
    }
}

// Status and token are valid here, so the wrong kind of the one added key is the only reason to
// fail. A null in the same place would simply keep the earlier text, as the table above shows.
TEST(MergeTimestampStatus, FailsOnATextKeyOfAnotherKind) {
    for (const char* key : {"timestampedAt", "tsaProvider", "timestampAddendumTxid"}) {
        SCOPED_TRACE(key);
        Json reply = {{"timestampStatus", "ok"}, {"tsSignatureB64", "TUlJ"}};
        reply[key] = 42;
        EXPECT_THROW(mergeTimestampStatus(waitingForTimestamp(), reply), FormatError);
    }
}

} // namespace QV_UNIT_ID
} // namespace
