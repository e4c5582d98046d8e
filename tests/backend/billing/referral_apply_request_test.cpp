/*
 * Runs a table of JSON bodies through ReferralApplyRequest::parse and checks the code it reads,
 * trimmed and with ASCII letters in capitals. A null code in a row expects no request, which
 * covers blank, absent and wrongly typed codes as well as bodies that are not a JSON object.
 */
#include "billing/referral_apply_request.h"

#include <gtest/gtest.h>
#include <string>

using quorvantis::backend::ReferralApplyRequest;

namespace {
namespace QV_UNIT_ID {

TEST(ReferralEndpointsRequest, ReadsTheCodeTrimmedInCapitals) {
    struct Case {
        const char* body;
        const char* code; // null: refused
    };
    // Inside the raw strings, \t and \n are JSON escapes that become white space only when the
    // parser decodes them.
    const Case cases[] = {
        {R"({"code":"ABCD2345"})", "ABCD2345"},
        {R"({"code":" abcd2345\t\n"})", "ABCD2345"},
        {R"({"code":"Partner_7","extra":1})", "PARTNER_7"},
        // Only ASCII letters change case.
        {R"({"code":"\u00e9t\u00e9"})", "\xC3\xA9T\xC3\xA9"},
        {R"({"code":" "})", nullptr},
        {R"({"code":""})", nullptr},
        {R"({"code":null})", nullptr},
        {R"({"code":7})", nullptr},
        {R"({})", nullptr},
        {R"(["ABCD2345"])", nullptr},
        {"", nullptr},
        {R"({"code":"ABCD2345")", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto request = ReferralApplyRequest::parse(c.body);
        if (c.code == nullptr) {
            EXPECT_FALSE(request);
            continue;
        }
        ASSERT_TRUE(request);
        EXPECT_EQ(request->code, c.code);
    }
}

} // namespace QV_UNIT_ID
} // namespace
