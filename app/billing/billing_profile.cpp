#include "billing/billing_profile.h"

#include "billing/billing_field_reader.h"

namespace quorvantis::billing {

BillingProfile BillingProfile::fromMap(const nlohmann::ordered_json& map) {
    const BillingFieldReader fields(map);
    BillingProfile profile;
    profile.credits = fields.real("credits", kDefaultCredits);
    profile.storageUsedBytes = fields.integer("storageUsedBytes", 0);
    profile.storageLimitBytes = fields.integer("storageLimitBytes", kDefaultStorageLimitBytes);
    profile.plan = fields.optionalText("plan");
    profile.subscriptionId = fields.optionalText("subscriptionId");
    profile.subscriptionPeriodEnd = fields.optionalInteger("subscriptionPeriodEnd");
    profile.subscriptionStart = fields.optionalInteger("subscriptionStart");
    profile.cancelAtPeriodEnd = fields.boolean("cancelAtPeriodEnd", false);
    return profile;
}

} // namespace quorvantis::billing
