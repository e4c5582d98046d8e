/*
 * Checks how a billing reply in JSON becomes a BillingInfo: which defaults fill absent or null
 * values, which kinds of value are refused, and how the reply's charset decides its texts. Most
 * cases go through one helper that parses a literal and hands the result to fromMap with a fixed
 * fallback title. The charset case starts instead from raw HTTP bodies, and the deep nesting case
 * keeps its own parsed map. The cases share nothing but that constant title, so they can run in
 * any order.
 */
#include "billing/billing_info.h"
#include "errors/format_error.h"
#include "network/http_response.h"

#include <gtest/gtest.h>
#include <limits>

namespace billing = quorvantis::billing;
using nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// Handed to fromMap as the fallback title: a consumption whose title is absent or null must read
// as this text.
const QString kUntitled = QStringLiteral("Sans titre");

// Malformed text would throw the JSON library's own parse error, so a FormatError seen by a test
// comes from fromMap and not from a slip in the literal.
billing::BillingInfo read(const char* json) {
    return billing::BillingInfo::fromMap(ordered_json::parse(json), kUntitled);
}

TEST(BillingInfo, AnEmptyOrMissingProfileTakesEveryDefault) {
    // An empty profile, no profile at all and an explicit null must be indistinguishable after the
    // reading.
    for (const char* json : {R"({"profile": {}})", R"({})", R"({"profile": null, "consumptions": null})"}) {
        SCOPED_TRACE(json);
        const billing::BillingInfo info = read(json);
        EXPECT_EQ(info.profile.credits, 10.0);
        EXPECT_EQ(info.profile.storageUsedBytes, 0);
        // 5 × 1073741824 bytes, that is 5 GiB.
        EXPECT_EQ(info.profile.storageLimitBytes, 5368709120);
        EXPECT_FALSE(info.profile.plan);
        EXPECT_FALSE(info.profile.subscriptionId);
        EXPECT_FALSE(info.profile.subscriptionPeriodEnd);
        EXPECT_FALSE(info.profile.subscriptionStart);
        EXPECT_FALSE(info.profile.cancelAtPeriodEnd);
        EXPECT_TRUE(info.consumptions.empty());
        EXPECT_TRUE(info.purchases.empty());
        EXPECT_EQ(info.arweaveRate, 2.0);
    }
}

TEST(BillingInfo, ReadsEveryFieldInTheOrderOfTheReply) {
    const billing::BillingInfo info = read(R"({
        "profile": {"credits": 7, "storageUsedBytes": 1024, "storageLimitBytes": 0, "plan": "pro",
                    "subscriptionId": "sub_1", "subscriptionPeriodEnd": 1800000000000,
                    "subscriptionStart": 1700000000000, "cancelAtPeriodEnd": true},
        "consumptions": [
            {"id": "b", "title": "Contrat", "anchoringType": "fullArchive", "cost": 2, "timestamp": 20,
             "fileName": "contrat.pdf", "size": 31457281},
            {"id": "a", "cost": 1.5, "timestamp": 10}],
        "purchases": [{"id": "p", "packId": "pack_50", "status": "paid", "creditsAdded": 50,
                       "amountPaidEur": 9.99, "timestamp": 5}],
        "arweaveRate": 2.75})");
    EXPECT_EQ(info.profile.credits, 7.0);
    EXPECT_EQ(info.profile.storageUsedBytes, 1024);
    // The billing screens treat a limit below 1 as the default, the reading does not.
    EXPECT_EQ(info.profile.storageLimitBytes, 0);
    EXPECT_EQ(info.profile.plan, QStringLiteral("pro"));
    EXPECT_EQ(info.profile.subscriptionId, QStringLiteral("sub_1"));
    EXPECT_EQ(info.profile.subscriptionPeriodEnd, 1800000000000);
    EXPECT_EQ(info.profile.subscriptionStart, 1700000000000);
    EXPECT_TRUE(info.profile.cancelAtPeriodEnd);
    // Stops the test on a wrong count, since indexing a shorter vector below would be undefined.
    ASSERT_EQ(info.consumptions.size(), 2u);
    // Entry b stays ahead of a, so the list is sorted neither by id nor by ascending timestamp.
    // The id, fileName and size of the reply have no counterpart among the compared values.
    EXPECT_EQ(info.consumptions[0],
              (billing::CreditConsumption{QStringLiteral("Contrat"), QStringLiteral("fullArchive"), 2, 20}));
    // With neither title nor anchoringType, the entry takes the fallback title and an empty
    // string.
    EXPECT_EQ(info.consumptions[1], (billing::CreditConsumption{kUntitled, QString(), 1.5, 10}));
    ASSERT_EQ(info.purchases.size(), 1u);
    EXPECT_EQ(info.purchases[0], (billing::CreditPurchase{50, 9.99, 5}));
    EXPECT_EQ(info.arweaveRate, 2.75);
}

TEST(BillingInfo, AValueOfTheWrongKindMakesTheReplyUnreadable) {
    // Each literal is valid JSON with one value of the wrong kind. Keys that the result does not
    // carry, such as id, fileName, size, packId and status, are checked too. 18446744073709551615
    // is 2^64 - 1: it fits an unsigned integer but not the signed one used for bytes.
    const char* cases[] = {
        R"({"profile": []})",
        R"({"profile": {"storageUsedBytes": 1024.5}})",
        R"({"profile": {"storageLimitBytes": 1024.0}})",
        R"({"profile": {"storageUsedBytes": 18446744073709551615}})",
        // 2^63, one past the largest 64-bit integer.
        R"({"profile": {"storageUsedBytes": 9223372036854775808}})",
        R"({"profile": {"subscriptionPeriodEnd": 9223372036854775808}})",
        // An exponent makes a JSON number with a fraction part, not an integer.
        R"({"profile": {"storageLimitBytes": 1e3}})",
        R"({"consumptions": [{"timestamp": 1e3}]})",
        R"({"profile": {"credits": "10"}})",
        R"({"profile": {"plan": 3}})",
        R"({"profile": {"subscriptionStart": 1.5}})",
        R"({"profile": {"cancelAtPeriodEnd": "true"}})",
        R"({"profile": {"cancelAtPeriodEnd": 1}})",
        R"({"consumptions": {}})",
        R"({"consumptions": [1]})",
        R"({"consumptions": [{"id": 1}]})",
        R"({"consumptions": [{"fileName": false}]})",
        R"({"consumptions": [{"size": 1.5}]})",
        R"({"consumptions": [{"title": 5}]})",
        R"({"consumptions": [{"timestamp": "1"}]})",
        R"({"purchases": [{"packId": 50}]})",
        R"({"purchases": [{"status": true}]})",
        R"({"purchases": [{"creditsAdded": "50"}]})",
        R"({"arweaveRate": "2.0"})",
        R"([])",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        // EXPECT rather than ASSERT, so that one accepted literal does not hide the ones after it.
        EXPECT_THROW(read(json), quorvantis::framework::FormatError);
    }
}

TEST(BillingInfo, TheIntegerAndNumberBoundsAreExact) {
    // The two integers are 2^63 - 1 and -2^63, the ends of the signed 64-bit range. The exponents
    // are accepted here because credits, amountPaidEur and creditsAdded are read as floating-point
    // numbers, while the integer fields refuse them.
    const billing::BillingInfo info = read(R"({
        "profile": {"credits": 1e3, "storageUsedBytes": 9223372036854775807,
                    "subscriptionStart": -9223372036854775808},
        "purchases": [{"amountPaidEur": 2.5e1, "creditsAdded": 1E0}]})");
    EXPECT_EQ(info.profile.credits, 1000.0);
    EXPECT_EQ(info.profile.storageUsedBytes, std::numeric_limits<qint64>::max());
    EXPECT_EQ(info.profile.subscriptionStart, std::numeric_limits<qint64>::min());
    EXPECT_EQ(info.purchases[0].amountPaidEur, 25.0);
    EXPECT_EQ(info.purchases[0].creditsAdded, 1.0);
}

TEST(BillingInfo, TheReplysCharsetDecidesHowItsTextsRead) {
    // "é" in UTF-8: read as such for JSON without a charset or with utf-8, as two Latin-1 letters otherwise.
    const QByteArray body = "{\"consumptions\": [{\"title\": \"R\xC3\xA9sum\xC3\xA9\"}]}";
    struct Case {
        const char* contentType;
        QString title;
    };
    // The body's bytes are the same in every case, only the header changes: C3 A9 reads as "é" in
    // UTF-8 and as "Ã©" in Latin-1. A hex escape swallows every hex digit that follows it, which
    // works here because "s" is not one.
    const Case cases[] = {
        {"application/json", QStringLiteral("Résumé")},
        {"application/json; charset=utf-8", QStringLiteral("Résumé")},
        {"text/plain", QString::fromLatin1("R\xC3\xA9sum\xC3\xA9")},
        {"text/plain; charset=UTF-8", QStringLiteral("Résumé")},
        {"application/json; charset=iso-8859-1", QString::fromLatin1("R\xC3\xA9sum\xC3\xA9")},
        {"", QString::fromLatin1("R\xC3\xA9sum\xC3\xA9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType);
        const quorvantis::framework::HttpResponse response{200, {{"Content-Type", c.contentType}}, body};
        const billing::BillingInfo info =
            billing::BillingInfo::fromMap(response.jsonByContentType(), kUntitled);
        ASSERT_EQ(info.consumptions.size(), 1u);
        EXPECT_EQ(info.consumptions[0].title, c.title);
    }
}

TEST(BillingInfo, ADeeplyNestedValueIsReadWithoutACopy) {
    // Copying a value recurses once per level: a profile holding one this deep must be read in place.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // Kept under a name and passed as an lvalue: a by-value parameter in fromMap would have to
    // copy all 200000 levels.
    const ordered_json map = ordered_json::parse(R"({"profile": {"extra": )" + deep + "}}");
    EXPECT_EQ(billing::BillingInfo::fromMap(map, kUntitled).profile.credits, 10.0);
}

TEST(BillingInfo, NullsAndDroppedKeysOfTheRightKindAreAccepted) {
    // A null counts as an absent key, whether or not the key ends up in the result.
    const billing::BillingInfo info = read(R"({
        "profile": {"credits": null, "plan": null, "cancelAtPeriodEnd": null},
        "consumptions": [{"id": null, "size": 12, "fileName": "a.pdf", "title": null, "cost": null}],
        "purchases": [{"id": "p", "packId": null}],
        "arweaveRate": null})");
    EXPECT_EQ(info.profile.credits, 10.0);
    ASSERT_EQ(info.consumptions.size(), 1u);
    EXPECT_EQ(info.consumptions[0].title, kUntitled);
    // A null cost falls to 0, unlike null credits, which fall to 10.
    EXPECT_EQ(info.consumptions[0].cost, 0.0);
    EXPECT_EQ(info.purchases.size(), 1u);
    EXPECT_EQ(info.arweaveRate, 2.0);
}

} // namespace QV_UNIT_ID
} // namespace
