/*
 * Checks how level codes are turned into enum values and how they are picked out of a JSON reply.
 * The parsers take an optional text and fall back to a default level, so they give a value for
 * whatever comes in. The readers take a whole reply and return the code as text, or nothing when
 * it is not a known one, so a caller can tell a missing level from a default.
 */
#include "../../support/qt_printers.h"
#include "notarisation/models/assurance_level.h"
#include "notarisation/models/security_level.h"

#include <gtest/gtest.h>

using namespace quorvantis::notarisation;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// Case matters, and the two sets differ in it: security codes are lower case, so "TEE" falls back
// to none, while assurance codes are upper case, so "n2" falls back to n1.
TEST(RecordLevels, ParsersMatchCodesExactlyWithTheirDefaults) {
    struct SecurityCase {
        std::optional<QString> text;
        SecurityLevel level;
    };
    // QString() is a text that is present but null and nullopt is no text at all; both must give
    // none.
    const SecurityCase security[] = {
        {QStringLiteral("TEE"), SecurityLevel::none},
        {QString(), SecurityLevel::none},
        {std::nullopt, SecurityLevel::none},
        {QStringLiteral("tee"), SecurityLevel::tee},
        {QStringLiteral("strongbox"), SecurityLevel::strongBox},
        {QStringLiteral("strongBox"), SecurityLevel::none},
        {QStringLiteral("secure_enclave"), SecurityLevel::secureEnclave},
    };
    for (const auto& c : security) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<null>")).toStdString());
        EXPECT_EQ(parseSecurityLevel(c.text), c.level);
    }
    struct AssuranceCase {
        std::optional<QString> text;
        AssuranceLevel level;
    };
    const AssuranceCase assurance[] = {
        {QStringLiteral("n4"), AssuranceLevel::n1}, {std::nullopt, AssuranceLevel::n1},
        {QStringLiteral("n2"), AssuranceLevel::n1}, {QStringLiteral("N2"), AssuranceLevel::n2},
        {QStringLiteral("N3"), AssuranceLevel::n3},
    };
    for (const auto& c : assurance) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<null>")).toStdString());
        EXPECT_EQ(parseAssuranceLevel(c.text), c.level);
    }
    // The name is not the code: it is "n3" where the parser reads "N3". Names must not be stored
    // as codes, since a lower-case "n2" parses as n1.
    EXPECT_EQ(assuranceLevelName(AssuranceLevel::n3), QStringLiteral("n3"));
    EXPECT_EQ(securityLevelCode(SecurityLevel::secureEnclave), QStringLiteral("secure_enclave"));
}

// Each field is judged by itself: in "mixed" the bad "n2" is dropped while "tee" is kept.
TEST(RecordLevels, ReadersKeepOnlyKnownCodesFromObjects) {
    struct Case {
        const char* name;
        Json reply;
        std::optional<QString> assurance;
        std::optional<QString> security;
    };
    // The first three replies are no objects and "number" holds integers where texts are expected.
    // They must give nullopt, not an exception.
    const Case cases[] = {
        {"list", Json::array({"N3"}), std::nullopt, std::nullopt},
        {"text", Json("N3"), std::nullopt, std::nullopt},
        {"null", Json(nullptr), std::nullopt, std::nullopt},
        {"number", Json{{"assuranceLevel", 2}, {"hardwareSecurityLevel", 1}}, std::nullopt, std::nullopt},
        {"known_codes", Json{{"assuranceLevel", "N3"}, {"hardwareSecurityLevel", "strongbox"}},
         QStringLiteral("N3"), QStringLiteral("strongbox")},
        {"value_names", Json{{"assuranceLevel", "n2"}, {"hardwareSecurityLevel", "strongBox"}}, std::nullopt,
         std::nullopt},
        {"mixed", Json{{"assuranceLevel", "n2"}, {"hardwareSecurityLevel", "tee"}}, std::nullopt,
         QStringLiteral("tee")},
        {"absent", Json::object(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAssuranceLevel(c.reply), c.assurance);
        EXPECT_EQ(readHardwareSecurityLevel(c.reply), c.security);
    }
}

} // namespace QV_UNIT_ID
} // namespace
