/*
 * Checks how a checkout request body is parsed and how the price of a pack is worked out. The
 * first test runs a table of bodies through CheckoutRequest::parse, where a null pack marks a body
 * that must give no request. The second looks packs up by id and checks discounted cents, credits
 * and plan.
 */
#include "billing/billing_pack.h"
#include "billing/checkout_request.h"

#include <gtest/gtest.h>
#include <string>

using quorvantis::backend::BillingPack;
using quorvantis::backend::CheckoutRequest;

namespace {
namespace QV_UNIT_ID {

TEST(CheckoutEndpointsRequest, ReadsThePackAndAnOptionalCode) {
    struct Case {
        const char* body;
        const char* pack; // null: refused
        const char* code;
    };
    // An absent, null or empty promoCode reads as an empty code, while a code of another type
    // refuses the whole body. Pack ids match by exact case.
    const Case cases[] = {
        {R"({"packId":"tarsil"})", "tarsil", ""},
        {R"({"packId":"velmora","promoCode":"SPRING"})", "velmora", "SPRING"},
        {R"({"packId":"velmora","promoCode":null})", "velmora", ""},
        {R"({"packId":"tarsil","promoCode":""})", "tarsil", ""},
        {R"({"packId":"TARSIL"})", nullptr, ""},
        {R"({"packId":"pro"})", nullptr, ""},
        {R"({"packId":5})", nullptr, ""},
        {R"({"promoCode":"SPRING"})", nullptr, ""},
        {R"({"packId":"tarsil","promoCode":5})", nullptr, ""},
        {R"(["tarsil"])", nullptr, ""},
        {"", nullptr, ""},
        {"{\"packId\":\"tarsil\"", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto request = CheckoutRequest::parse(c.body);
        if (c.pack == nullptr) {
            EXPECT_FALSE(request);
            continue;
        }
        // The lines below dereference the request, so an empty one has to end the test here.
        ASSERT_TRUE(request);
        EXPECT_EQ(std::string(request->pack->id), c.pack);
        EXPECT_EQ(request->promoCode, c.code);
    }
}

TEST(CheckoutEndpointsRequest, PricesArePercentOffTheListPrice) {
    const BillingPack& tarsil = *BillingPack::find("tarsil");
    const BillingPack& velmora = *BillingPack::find("velmora");
    EXPECT_EQ(tarsil.amountCents(0), 990);
    EXPECT_EQ(velmora.amountCents(0), 1990);
    // 1990 * 0.80 = 1592 exactly, so no rounding is involved.
    EXPECT_EQ(velmora.amountCents(20), 1592);
    // 990 * 0.85 = 841.5: the half cent goes up.
    EXPECT_EQ(tarsil.amountCents(15), 842);
    EXPECT_EQ(tarsil.amountCents(100), 0);
    EXPECT_EQ(tarsil.credits, 1);
    EXPECT_EQ(velmora.credits, 3);
    EXPECT_EQ(tarsil.plan, nullptr);
    EXPECT_STREQ(velmora.plan, "velmora");
}

} // namespace QV_UNIT_ID
} // namespace
