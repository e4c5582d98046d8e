/*
 * Keeps the referral programme's state in four tables: accounts, applications, tries and activated
 * phones. An account's row comes into being on the first call of account, which draws a free code
 * for it; put then updates that row and never makes one. The store enforces uniqueness through its
 * keys but not the programme's rules, so callers check eligibility, deadlines and limits first and
 * group related calls in a transaction or under the database mutex.
 */
#include "billing/referral_store.h"

#include "core/token_signer.h"

namespace quorvantis::backend {

namespace {

constexpr char kCodeSymbols[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::size_t kCodeLength = 8;
// The order is shared: accountOf reads these columns by index, and the INSERT in account lists its
// values to match. A new column has to be added in all three places.
constexpr char kAccountColumns[] =
    "uid, code, can_apply_until, eligibility_set, eligible, ineligible_reason, share_url, activated";

Database::Value nullableValue(const std::optional<std::int64_t>& value) {
    return value ? Database::Value(*value) : Database::Value(nullptr);
}

Database::Value nullableValue(const std::optional<std::string>& value) {
    return value ? Database::Value(*value) : Database::Value(nullptr);
}

Database::Value flag(bool value) {
    return std::int64_t{value ? 1 : 0};
}

ReferralStore::Account accountOf(const Database::Row& row) {
    ReferralStore::Account account;
    account.uid = Database::text(row[0]);
    account.code = Database::text(row[1]);
    // A NULL leaves the optional empty, which keeps "no deadline" apart from 0 and, below,
    // "eligibility unknown" apart from false.
    if (!Database::isNull(row[2])) {
        account.canApplyUntilMs = Database::integer(row[2]);
    }
    account.eligibilitySet = Database::integer(row[3]) != 0;
    if (!Database::isNull(row[4])) {
        account.eligible = Database::integer(row[4]) != 0;
    }
    if (!Database::isNull(row[5])) {
        account.ineligibleReason = Database::text(row[5]);
    }
    account.shareUrl = Database::integer(row[6]) != 0;
    account.activated = Database::integer(row[7]) != 0;
    return account;
}

} // namespace

ReferralStore::ReferralStore(Database& db)
    : m_db(db) {
    // UNIQUE on code backs up the search for a free code in account, and uid as the key gives each
    // account one row.
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS referral_accounts (uid TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE, "
        "can_apply_until INTEGER, eligibility_set INTEGER NOT NULL, eligible INTEGER, "
        "ineligible_reason TEXT, share_url INTEGER NOT NULL, activated INTEGER NOT NULL)");
    m_db.execute("CREATE TABLE IF NOT EXISTS referral_applications (referee_uid TEXT PRIMARY KEY, "
                 "referrer_uid TEXT NOT NULL, code TEXT NOT NULL, status TEXT NOT NULL, "
                 "applied_at INTEGER NOT NULL)");
    m_db.execute("CREATE TABLE IF NOT EXISTS referral_tries (id INTEGER PRIMARY KEY, uid TEXT NOT NULL, "
                 "tried_at INTEGER NOT NULL)");
    // The key is the pair, so one phone can stand under several accounts; activatedElsewhere
    // relies on that to find the others.
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS referral_activated_phones (phone TEXT NOT NULL, uid TEXT NOT NULL, "
        "PRIMARY KEY (phone, uid))");
}

std::string ReferralStore::newCode() {
    // 32 symbols: each random byte picks one without bias.
    const std::string random = TokenSigner::randomHex(kCodeLength);
    std::string code;
    for (std::size_t i = 0; i < random.size(); i += 2) {
        // Two hex digits make one byte, and sizeof also counts the closing NUL, hence the - 1.
        // "2a" is 42, 42 % 32 is 10, and symbol 10 is L. The choice stays even only while the
        // number of symbols divides 256.
        code += kCodeSymbols[std::stoi(random.substr(i, 2), nullptr, 16) % (sizeof kCodeSymbols - 1)];
    }
    return code;
}

std::optional<ReferralStore::Account> ReferralStore::find(const std::string& uid) {
    const auto rows =
        m_db.query(std::string("SELECT ") + kAccountColumns + " FROM referral_accounts WHERE uid = ?", {uid});
    if (rows.empty()) {
        return std::nullopt;
    }
    return accountOf(rows.front());
}

ReferralStore::Account ReferralStore::account(const std::string& uid, std::int64_t canApplyUntilMs) {
    // Makes the lookup, the search for a free code and the insert one step, so two threads can't
    // both make the row or take the same code.
    std::lock_guard lock(m_db.mutex());
    // For an account that exists the deadline passed in is ignored, so one changed through put
    // survives.
    if (auto existing = find(uid)) {
        return *existing;
    }
    Account account;
    account.uid = uid;
    account.canApplyUntilMs = canApplyUntilMs;
    account.eligible = true;
    do {
        account.code = newCode();
    } while (ownerOfCode(account.code));
    // The literals are eligibility_set 0, eligible 1, no reason, share_url 1 and activated 0. They
    // must agree with the account returned below, which is not read back from the table.
    m_db.execute(std::string("INSERT INTO referral_accounts (") + kAccountColumns +
                     ") VALUES (?, ?, ?, 0, 1, NULL, 1, 0)",
                 {uid, account.code, canApplyUntilMs});
    return account;
}

// Leaves the code as it is, since a code already shared must keep working. A uid without a row
// changes nothing and reports nothing.
void ReferralStore::put(const Account& account) {
    m_db.execute("UPDATE referral_accounts SET can_apply_until = ?, eligibility_set = ?, eligible = ?, "
                 "ineligible_reason = ?, share_url = ?, activated = ? WHERE uid = ?",
                 {nullableValue(account.canApplyUntilMs), flag(account.eligibilitySet),
                  account.eligible ? flag(*account.eligible) : Database::Value(nullptr),
                  nullableValue(account.ineligibleReason), flag(account.shareUrl), flag(account.activated),
                  account.uid});
}

std::optional<std::string> ReferralStore::ownerOfCode(const std::string& code) {
    const auto rows = m_db.query("SELECT uid FROM referral_accounts WHERE code = ?", {code});
    if (rows.empty()) {
        return std::nullopt;
    }
    return Database::text(rows.front()[0]);
}

std::optional<ReferralStore::Application> ReferralStore::applicationOf(const std::string& refereeUid) {
    const auto rows = m_db.query(
        "SELECT referee_uid, referrer_uid, code, status FROM referral_applications WHERE referee_uid = ?",
        {refereeUid});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto& row = rows.front();
    return Application{Database::text(row[0]), Database::text(row[1]), Database::text(row[2]),
                       Database::text(row[3])};
}

void ReferralStore::addApplication(const Application& application, std::int64_t appliedAt) {
    // referee_uid is the primary key, so a second application by the same referee fails here;
    // applicationOf tells beforehand.
    m_db.execute(
        "INSERT INTO referral_applications (referee_uid, referrer_uid, code, status, applied_at) "
        "VALUES (?, ?, ?, ?, ?)",
        {application.refereeUid, application.referrerUid, application.code, application.status, appliedAt});
}

void ReferralStore::grant(const std::string& refereeUid) {
    // Changes the status only; the credits themselves are added by the programme.
    m_db.execute("UPDATE referral_applications SET status = 'granted' WHERE referee_uid = ?", {refereeUid});
}

ReferralStore::Counts ReferralStore::counts(const std::string& referrerUid) {
    // Each comparison yields 1 or 0, so SUM counts the matches, and the outer COALESCE turns the
    // NULL of no rows into 0. The LEFT JOIN keeps referees without an account row, who count as
    // not activated. The two numbers need not add up to all referees: one who activated but got no
    // grant is in neither.
    const auto rows = m_db.query(
        "SELECT COALESCE(SUM(r.status = 'granted'), 0), COALESCE(SUM(COALESCE(a.activated, 0) = 0), 0) "
        "FROM referral_applications r LEFT JOIN referral_accounts a ON a.uid = r.referee_uid "
        "WHERE r.referrer_uid = ?",
        {referrerUid});
    return {Database::integer(rows.front()[0]), Database::integer(rows.front()[1])};
}

std::int64_t ReferralStore::triesSince(const std::string& uid, std::int64_t since) {
    // The bound is inclusive: a try made in the second since itself counts.
    return Database::integer(
        m_db.query("SELECT COUNT(*) FROM referral_tries WHERE uid = ? AND tried_at >= ?", {uid, since})
            .front()[0]);
}

void ReferralStore::recordTry(const std::string& uid, std::int64_t at) {
    m_db.execute("INSERT INTO referral_tries (uid, tried_at) VALUES (?, ?)", {uid, at});
}

// With no phones the answer is false, so an account without a second factor is never held to be
// reusing one.
bool ReferralStore::activatedElsewhere(const std::vector<std::string>& phones, const std::string& uid) {
    for (const std::string& phone : phones) {
        if (!m_db.query("SELECT 1 FROM referral_activated_phones WHERE phone = ? AND uid <> ?", {phone, uid})
                 .empty()) {
            return true;
        }
    }
    return false;
}

void ReferralStore::recordActivatedPhones(const std::vector<std::string>& phones, const std::string& uid) {
    for (const std::string& phone : phones) {
        // IGNORE lets a phone already recorded for this account pass without an error.
        m_db.execute("INSERT OR IGNORE INTO referral_activated_phones (phone, uid) VALUES (?, ?)",
                     {phone, uid});
    }
}

} // namespace quorvantis::backend
