/*
 * Checks the two JSON forms of a hardware seal: the full map, and the public text in which the
 * envelope is replaced by its SHA-256. Expected maps are compared as text or key lists, so key
 * order counts as well as content. The public form is compared byte for byte with the output of a
 * Python script fed the same map.
 */
#include "../../support/python_runner.h"
#include "../../support/qt_printers.h"
#include "errors/format_error.h"
#include "notarisation/models/hardware_seal.h"

#include <gtest/gtest.h>

using namespace quorvantis::notarisation;
using quorvantis::testing::PythonRunner;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// Fills every optional field, so all ten keys appear in the map; the accented key id also brings
// non-ASCII text into the comparison.
HardwareSeal fullSeal() {
    HardwareSeal seal;
    seal.level = AssuranceLevel::n2;
    seal.securityLevel = SecurityLevel::secureEnclave;
    seal.envelopeB64 = QStringLiteral("eyJjYXB0dXJlZEF0IjoiMjAyNi0wMS0wMiJ9AP8=");
    seal.keyId = QStringLiteral("clé-7");
    seal.attestationB64 = QStringLiteral("YXR0");
    seal.enrollmentChallengeB64 = QStringLiteral("Y2hh");
    seal.assertionB64 = QStringLiteral("YXNz");
    seal.degradedReason = QStringLiteral("nonce_unavailable");
    return seal;
}

// The public form written by an independent implementation from the same seal map.
constexpr char kPythonPublicForm[] = R"(
import base64, hashlib, json, sys
seal = json.loads(sys.stdin.read())
envelope = seal.pop("envelopeB64")
seal["envelopeSha256"] = hashlib.sha256(base64.b64decode(envelope, validate=True)).hexdigest()
sys.stdout.write(json.dumps(seal, separators=(",", ":"), ensure_ascii=False))
)";

TEST(HardwareSeal, MapHoldsTheFixedKeysThenThePresentOnes) {
    HardwareSeal bare;
    bare.level = AssuranceLevel::n3;
    bare.securityLevel = SecurityLevel::tee;
    bare.envelopeB64 = QStringLiteral("AAEC");
    // Unset optional fields must leave no key at all, not a null value.
    EXPECT_EQ(bare.toMap().dump(),
              R"({"pcap":1,"level":"N3","platform":"linux","securityLevel":"tee","envelopeB64":"AAEC"})");
    EXPECT_EQ(hardwareSealMetadataEntry(bare).dump(), Json({{"hardwareSeal", bare.toMap()}}).dump());
    // Without a seal the entry is an empty object, which differs from JSON null, while the public
    // form is an empty optional.
    EXPECT_EQ(hardwareSealMetadataEntry(std::nullopt), Json::object());
    EXPECT_EQ(publicSealJson(std::nullopt), std::nullopt);

    std::vector<std::string> keys;
    // Held in a variable because items() refers to the map, and a temporary would be gone before
    // the loop ran.
    const Json map = fullSeal().toMap();
    for (const auto& [key, value] : map.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"pcap", "level", "platform", "securityLevel", "envelopeB64",
                                              "keyId", "attestationB64", "enrollmentChallengeB64",
                                              "assertionB64", "degradedReason"}));
}

TEST(HardwareSeal, PublicFormMatchesAnIndependentWriter) {
    const auto python = PythonRunner::find({QStringLiteral("hashlib")});
    // A missing interpreter fails the test rather than skipping it.
    ASSERT_TRUE(python) << "python3 is needed for this check";
    HardwareSeal bare;
    // The script pops envelopeB64 without a default, so the map must still write that key for a
    // null string.
    bare.envelopeB64 = QString();
    for (const HardwareSeal& seal : {fullSeal(), bare}) {
        SCOPED_TRACE(seal.toMap().dump());
        const auto result = python->run(QString::fromLatin1(kPythonPublicForm), {},
                                        QByteArray::fromStdString(seal.toMap().dump()));
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const auto json = publicSealJson(seal);
        ASSERT_TRUE(json);
        // The script removes the envelope and appends envelopeSha256 last, so the hash must also
        // close the C++ text. Accents stay as UTF-8 on both sides.
        EXPECT_EQ(json->toUtf8(), result.out);
        EXPECT_FALSE(json->contains(QStringLiteral("envelopeB64")));
    }
}

TEST(HardwareSeal, EnvelopeThatIsNotBase64FailsThePublicForm) {
    HardwareSeal seal = fullSeal();
    // The asterisk is outside the Base64 alphabet; a lenient decoder would skip it and hash the
    // wrong bytes instead of throwing.
    seal.envelopeB64 = QStringLiteral("not*base64");
    EXPECT_THROW(publicSealJson(seal), quorvantis::framework::FormatError);
}

} // namespace QV_UNIT_ID
} // namespace
