/*
 * Feeds notarisation records to captureAssuranceFromRecord() and compares the whole summary with
 * an expected one. Two builders make the input: recordWith() sets the four fields that the cases
 * vary, and seal() writes the JSON that goes into the last of them. The table covers drafts, each
 * level, and seals that are incomplete, malformed or of the wrong type, which must lead to a
 * fallback and not to an error.
 */
#include "../../support/qt_printers.h"
#include "notarisation/models/capture_assurance.h"

#include <gtest/gtest.h>

using namespace quorvantis::notarisation;

namespace {
namespace QV_UNIT_ID {

const QString kEnvelopeHash =
    QStringLiteral("a665a45920422f9d417e4867efdc4fb8a04a1f3fff1fa07e998e86f7f7a27ae3");

// An empty optional leaves its field unset, which the cases treat apart from a present but unknown
// value.
NotarisationRecord recordWith(std::optional<QString> txid, std::optional<QString> assuranceLevel,
                              std::optional<QString> securityLevel, std::optional<QString> sealJson) {
    NotarisationRecord record;
    record.txid = std::move(txid);
    record.assuranceLevel = std::move(assuranceLevel);
    record.hardwareSecurityLevel = std::move(securityLevel);
    record.hardwareSealPublicJson = std::move(sealJson);
    return record;
}

// The extra text is spliced in before the envelope hash, so it must be empty or begin with its own
// comma: ,"degradedReason":7 gives
// ..."securityLevel":"strongbox","degradedReason":7,"envelopeSha256":"...". The seal claims N2 and
// strongbox whatever the record says, so a case can tell which of the two sources was used.
QString seal(const char* extra) {
    return QStringLiteral(R"({"pcap":1,"level":"N2","platform":"android","securityLevel":"strongbox")") +
           QString::fromLatin1(extra) + QStringLiteral(R"(,"envelopeSha256":")") + kEnvelopeHash +
           QStringLiteral("\"}");
}

TEST(CaptureAssurance, SummarisesTheRecordAndItsSeal) {
    const QString txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    // Claims N1 where seal() claims N2; that claim decides the fallback when no usable reason is
    // given.
    const QString n1Seal = QStringLiteral(R"({"level":"N1","platform":"ios","envelopeSha256":"abc"})");
    struct Case {
        const char* name;
        NotarisationRecord record;
        // Its values stand in the order level, security, platform, envelope hash, degraded reason.
        CaptureAssurance expected;
    };
    // The level comes from the record and needs a non-empty txid; an absent or unrecognised code,
    // "n2" included, gives n1. The security code counts only above n1 and is matched exactly, so
    // "strongBox" gives none, and "tee" in the record wins over the seal's strongbox. A seal
    // counts only if it decodes and its envelopeSha256 is a string. A reason appears only at n1
    // with a seal: a listed one is kept, an unlisted one becomes "unknown", and without a text the
    // seal's claim decides, N2 giving "server_rejected" and N1 "unknown".
    const Case cases[] = {
        {"a draft has no level, whatever its seal",
         recordWith(std::nullopt, QStringLiteral("N3"), QStringLiteral("tee"), seal("")),
         {std::nullopt, SecurityLevel::none, QStringLiteral("android"), kEnvelopeHash, std::nullopt}},
        {"an empty txid is a draft",
         recordWith(QString(), QStringLiteral("N3"), std::nullopt, std::nullopt),
         {std::nullopt, SecurityLevel::none, std::nullopt, std::nullopt, std::nullopt}},
        {"anchored without level or seal is n1",
         recordWith(txid, std::nullopt, QStringLiteral("tee"), std::nullopt),
         {AssuranceLevel::n1, SecurityLevel::none, std::nullopt, std::nullopt, std::nullopt}},
        {"n3 with a known security code",
         recordWith(txid, QStringLiteral("N3"), QStringLiteral("strongbox"), std::nullopt),
         {AssuranceLevel::n3, SecurityLevel::strongBox, std::nullopt, std::nullopt, std::nullopt}},
        {"n3 with a name that is no code",
         recordWith(txid, QStringLiteral("N3"), QStringLiteral("strongBox"), std::nullopt),
         {AssuranceLevel::n3, SecurityLevel::none, std::nullopt, std::nullopt, std::nullopt}},
        {"n2 with a seal has no reason",
         recordWith(txid, QStringLiteral("N2"), QStringLiteral("tee"), seal("")),
         {AssuranceLevel::n2, SecurityLevel::tee, QStringLiteral("android"), kEnvelopeHash, std::nullopt}},
        {"a level code in lower case is n1",
         recordWith(txid, QStringLiteral("n2"), QStringLiteral("tee"),
                    seal(R"(,"degradedReason":"location_mocked")")),
         {AssuranceLevel::n1, SecurityLevel::none, QStringLiteral("android"), kEnvelopeHash,
          QStringLiteral("location_mocked")}},
        {"n1 with an unlisted reason",
         recordWith(txid, std::nullopt, std::nullopt, seal(R"(,"degradedReason":"cosmic_rays")")),
         {AssuranceLevel::n1, SecurityLevel::none, QStringLiteral("android"), kEnvelopeHash,
          QStringLiteral("unknown")}},
        {"n1 with a reason of another kind and a claimed N2",
         recordWith(txid, std::nullopt, std::nullopt, seal(R"(,"degradedReason":7)")),
         {AssuranceLevel::n1, SecurityLevel::none, QStringLiteral("android"), kEnvelopeHash,
          QStringLiteral("server_rejected")}},
        {"n1 without a reason and a claimed N1",
         recordWith(txid, std::nullopt, std::nullopt, n1Seal),
         {AssuranceLevel::n1, SecurityLevel::none, QStringLiteral("ios"), QStringLiteral("abc"),
          QStringLiteral("unknown")}},
        {"a seal without envelopeSha256 is no seal",
         recordWith(txid, std::nullopt, std::nullopt, QStringLiteral(R"({"level":"N2","platform":"ios"})")),
         {AssuranceLevel::n1, SecurityLevel::none, std::nullopt, std::nullopt, std::nullopt}},
        {"a seal whose envelopeSha256 is a number is no seal",
         recordWith(txid, std::nullopt, std::nullopt,
                    QStringLiteral(R"({"platform":"ios","envelopeSha256":1})")),
         {AssuranceLevel::n1, SecurityLevel::none, std::nullopt, std::nullopt, std::nullopt}},
        {"a seal that does not decode is no seal",
         recordWith(txid, std::nullopt, std::nullopt, QStringLiteral("{")),
         {AssuranceLevel::n1, SecurityLevel::none, std::nullopt, std::nullopt, std::nullopt}},
        {"a platform of another kind is absent",
         recordWith(txid, QStringLiteral("N3"), QStringLiteral("tee"),
                    QStringLiteral(R"({"platform":3,"envelopeSha256":"abc"})")),
         {AssuranceLevel::n3, SecurityLevel::tee, std::nullopt, QStringLiteral("abc"), std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Does not stop at a failure, so one run reports every failing case under its traced name.
        EXPECT_EQ(captureAssuranceFromRecord(c.record), c.expected);
    }
}

} // namespace QV_UNIT_ID
} // namespace
