/*
 * Decides who may apply a referral code, who is eligible for free credits and when those credits
 * are paid. apply stores a referral and pays it at once if the referee is already activated and
 * eligible; otherwise it stays pending, and activate pays it when an eligible referee activates.
 * Both do their checks and writes inside one database transaction, while status and patch hold the
 * database mutex. Accounts, applications and tries live in the ReferralStore, and credits go
 * through CreditBalances.
 */
#include "billing/referral_programme.h"

#include "billing/referral_apply_request.h"

namespace quorvantis::backend {

namespace {

using nlohmann::ordered_json;

template <typename T> ordered_json nullableJson(const std::optional<T>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

ReferralProgramme::Reply refused(int status, const char* reason) {
    return {status, {{"ok", false}, {"reason", reason}}};
}

} // namespace

ReferralProgramme::ReferralProgramme(Database& db, const BackendClock& clock, const UserStore& users,
                                     CreditBalances& credits, PromotionStore& promotions)
    : m_db(db)
    , m_clock(clock)
    , m_users(users)
    , m_credits(credits)
    , m_promotions(promotions)
    , m_store(db) {}

ReferralStore::Account ReferralProgramme::account(const std::string& uid) {
    const auto user = m_users.byUid(uid);
    // The clock and createdAt count seconds, the store milliseconds: an account made at
    // 1,700,000,000 may apply until 1,700,604,800,000. The deadline matters only when the store
    // makes the row; a row that exists keeps its own.
    const std::int64_t createdAt = user ? user->createdAt : m_clock.now();
    return m_store.account(uid, createdAt * 1000 + kApplyWindowMs);
}

std::vector<std::string> ReferralProgramme::phones(const std::string& uid) const {
    std::vector<std::string> list;
    for (const SecondFactor& factor : m_users.factors(uid)) {
        list.push_back(factor.phoneNumber);
    }
    return list;
}

ReferralProgramme::Eligibility ReferralProgramme::eligibility(const ReferralStore::Account& account) {
    // A set eligibility wins over the phones, even when it is null. Callers that pay credits
    // compare with true, so null pays nothing.
    if (account.eligibilitySet) {
        return {account.eligible, account.ineligibleReason};
    }
    // The account's own uid is left out of the search, so the phones it recorded at its own
    // activation don't make it ineligible afterwards.
    if (m_store.activatedElsewhere(phones(account.uid), account.uid)) {
        return {false, "phone_reused"};
    }
    return {true, std::nullopt};
}

ordered_json ReferralProgramme::status(const std::string& uid) {
    // Held across all the reads so that they describe one moment. account locks the same mutex
    // again inside the store, so it has to be one that its owning thread can lock twice.
    std::lock_guard lock(m_db.mutex());
    const ReferralStore::Account own = account(uid);
    const Eligibility eligible = eligibility(own);
    const ReferralStore::Counts counts = m_store.counts(uid);
    const auto applied = m_store.applicationOf(uid);
    return {{"code", own.code},
            {"canApplyUntil", nullableJson(own.canApplyUntilMs)},
            {"freeCreditsEligible", nullableJson(eligible.eligible)},
            {"ineligibleReason", nullableJson(eligible.reason)},
            {"shareUrl", own.shareUrl ? ordered_json(kShareUrlBase + own.code) : ordered_json(nullptr)},
            {"rewardedReferrals", counts.rewarded},
            {"pendingReferrals", counts.pending},
            {"appliedCode", applied ? ordered_json(applied->code) : ordered_json(nullptr)},
            {"referralStatus", applied ? ordered_json(applied->status) : ordered_json(nullptr)},
            {"activated", own.activated}};
}

// Checks nothing itself: a second call for the same application would pay both accounts again.
// Callers make sure that the application is pending and the referee eligible, and call it within
// their transaction so that credits and status change together.
void ReferralProgramme::grant(const ReferralStore::Application& application) {
    m_credits.add(application.refereeUid, kReferralCredits);
    m_credits.add(application.referrerUid, kReferralCredits);
    m_store.grant(application.refereeUid);
}

std::optional<ReferralProgramme::Reply> ReferralProgramme::refusal(const std::string& code,
                                                                   ReferralStore::Application& application) {
    const std::string& uid = application.refereeUid;
    // Account codes are looked up before affiliate codes. Either way the application is filled in
    // here, and apply stores it once no refusal follows.
    if (const auto referrer = m_store.ownerOfCode(code)) {
        application.referrerUid = *referrer;
        application.code = code;
    } else if (const auto affiliate = m_promotions.findAffiliate(code)) {
        application.referrerUid = affiliate->ownerUid;
        application.code = affiliate->code;
    } else {
        return refused(400, "invalid_code");
    }
    // Covers affiliate codes too, as the referrer is then the affiliate's owner. The order of the
    // checks from here on decides which reason is given when several hold.
    if (application.referrerUid == uid) {
        return refused(400, "own_code");
    }
    // An account applies one code in its lifetime, whether that referral is still pending or
    // granted; the table's primary key holds to the same rule.
    if (m_store.applicationOf(uid)) {
        return refused(409, "already_applied");
    }
    const ReferralStore::Account own = account(uid);
    // The deadline itself is already too late, and a deadline cleared to null reads as expired.
    if (!own.canApplyUntilMs || m_clock.now() * 1000 >= *own.canApplyUntilMs) {
        return refused(400, "expired");
    }
    if (m_promotions.attributedToAffiliate(uid)) {
        return refused(400, "affiliate_attributed");
    }
    return std::nullopt;
}

ReferralProgramme::Reply ReferralProgramme::apply(const std::string& uid, std::string_view body) {
    Reply reply;
    m_db.inTransaction([&] {
        const std::int64_t now = m_clock.now();
        // The + 1 makes the window exactly 600 seconds, this second included: a try at 1000 still
        // counts at 1599 but not at 1600. With five tries counted, the sixth is refused, and since
        // it returns before recordTry, refused tries don't prolong the wait.
        if (m_store.triesSince(uid, now - kTryWindowSeconds + 1) >= kTriesPerWindow) {
            reply = refused(429, "rate_limited");
            return;
        }
        // Recorded before the body is read, so malformed bodies and wrong codes use up tries as
        // well.
        m_store.recordTry(uid, now);
        const auto request = ReferralApplyRequest::parse(body);
        if (!request) {
            reply = refused(400, "invalid_code");
            return;
        }
        ReferralStore::Application application{uid, {}, {}, "pending"};
        if (auto refusedCode = refusal(request->code, application)) {
            reply = std::move(*refusedCode);
            return;
        }
        m_store.addApplication(application, now);
        const ReferralStore::Account own = account(uid);
        // An account that has not activated yet leaves the referral pending for activate to find.
        const bool granted = own.activated && eligibility(own).eligible == true;
        if (granted) {
            grant(application);
        }
        // "credited" is the referee's share alone, 2 or 0; the referrer's equal share is not
        // reported.
        reply = {200,
                 {{"ok", true},
                  {"referral", granted ? "granted" : "pending"},
                  {"credited", granted ? kReferralCredits : 0}}};
    });
    return reply;
}

ordered_json ReferralProgramme::activation(const std::string& uid, const char* status,
                                           std::int64_t credited) {
    // Reads the store afresh, so activate calls this after its writes for the reply to show the
    // new state.
    const Eligibility eligible = eligibility(account(uid));
    const auto applied = m_store.applicationOf(uid);
    return {{"status", status},
            {"credited", credited},
            {"freeCreditsEligible", nullableJson(eligible.eligible)},
            {"ineligibleReason", nullableJson(eligible.reason)},
            {"referral", applied ? ordered_json(applied->status) : ordered_json(nullptr)}};
}

ordered_json ReferralProgramme::activate(const std::string& uid) {
    ordered_json reply;
    m_db.inTransaction([&] {
        const auto user = m_users.byUid(uid);
        if (!user || !user->emailVerified) {
            reply = activation(uid, "not_ready", 0);
            return;
        }
        ReferralStore::Account own = account(uid);
        // This flag is what makes the starting credits a one-time grant: a repeated call gets a
        // normal reply with 0 credited.
        if (own.activated) {
            reply = activation(uid, "already_activated", 0);
            return;
        }
        const bool eligible = eligibility(own).eligible == true;
        own.activated = true;
        // The account is marked and its phones recorded even when it is not eligible, so those
        // phones count against other accounts from now on.
        m_store.put(own);
        m_store.recordActivatedPhones(phones(uid), uid);
        std::int64_t credited = 0;
        if (eligible) {
            credited = kActivationCredits;
            m_credits.add(uid, kActivationCredits);
            // An eligible account gets 5 credits, or 5 + 2 = 7 when a referral was waiting for it.
            if (const auto application = m_store.applicationOf(uid);
                application && application->status == "pending") {
                grant(*application);
                credited += kReferralCredits;
            }
        }
        reply = activation(uid, "activated", credited);
    });
    return reply;
}

bool ReferralProgramme::hasApplied(const std::string& uid) {
    return m_store.applicationOf(uid).has_value();
}

bool ReferralProgramme::patch(const std::string& uid, const ReferralPatch& patch) {
    std::lock_guard lock(m_db.mutex());
    // Checked first because account would otherwise make a row for a uid that has no user.
    if (!m_users.byUid(uid)) {
        return false;
    }
    // account makes the row if there is none yet; put only updates, so without it the patch would
    // be lost.
    m_store.put(patch.applyTo(account(uid)));
    return true;
}

} // namespace quorvantis::backend
