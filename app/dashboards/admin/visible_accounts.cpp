#include "dashboards/admin/visible_accounts.h"

#include <algorithm>
#include <functional>

namespace quorvantis::dashboards {

namespace {

enum class SortRule { none, dateDesc, dateAsc, emailAsc, emailDesc, balanceDesc, storageDesc, priceDesc };

SortRule sortRuleOf(const QString& key) {
    static const std::pair<const char*, SortRule> rules[] = {
        {"date_desc", SortRule::dateDesc},       {"date_asc", SortRule::dateAsc},
        {"email_asc", SortRule::emailAsc},       {"email_desc", SortRule::emailDesc},
        {"balance_desc", SortRule::balanceDesc}, {"storage_desc", SortRule::storageDesc},
        {"price_desc", SortRule::priceDesc},
    };
    for (const auto& [name, rule] : rules) {
        if (key == QLatin1String(name)) {
            return rule;
        }
    }
    return SortRule::none;
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether the lower-cased address holds lowerQuery. An ASCII address, by far the common one, is lowered
// letter by letter as it is compared, without a copy; any other through the full Unicode mapping.
bool lowerContains(const QString& email, const QString& lowerQuery) {
    if (!isAscii(email)) {
        return email.toLower().contains(lowerQuery);
    }
    const qsizetype last = email.size() - lowerQuery.size();
    for (qsizetype start = 0; start <= last; ++start) {
        qsizetype i = 0;
        while (i < lowerQuery.size() && asciiLower(email[start + i].unicode()) == lowerQuery[i].unicode()) {
            ++i;
        }
        if (i == lowerQuery.size()) {
            return true;
        }
    }
    return false;
}

// The address in lower case; an ASCII one letter by letter, any other through the full Unicode mapping.
QString lowered(const QString& email) {
    if (!isAscii(email)) {
        return email.toLower();
    }
    QString lower(email.size(), Qt::Uninitialized);
    std::transform(email.cbegin(), email.cend(), lower.begin(),
                   [](QChar c) { return QChar(asciiLower(c.unicode())); });
    return lower;
}

bool utf16Less(const QString& left, const QString& right) {
    // Qt compares the code units themselves, as the order asks (a letter above U+FFFF, written with
    // surrogates, before U+FF5E).
    return QString::compare(left, right, Qt::CaseSensitive) < 0;
}

// The local date and time as one number: the wall clock orders the records as their creation does, without
// a time-zone conversion for each.
qint64 localKey(const QDateTime& created) {
    return created.date().toJulianDay() * 86400000 + created.time().msecsSinceStartOfDay();
}

// Each record with its key computed once, so the sort compares keys only.
template <typename Key> struct Keyed {
    Key key;
    AdminAccount* account;
};

template <typename Key, typename KeyOf, typename Less>
std::vector<AdminAccount*> sortedBy(const std::vector<AdminAccount*>& kept, KeyOf keyOf, Less less) {
    std::vector<Keyed<Key>> keyed;
    keyed.reserve(kept.size());
    for (AdminAccount* account : kept) {
        keyed.push_back({keyOf(*account), account});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&less](const Keyed<Key>& a, const Keyed<Key>& b) { return less(a.key, b.key); });
    std::vector<AdminAccount*> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed<Key>& entry : keyed) {
        sorted.push_back(entry.account);
    }
    return sorted;
}

std::vector<AdminAccount*> sorted(const std::vector<AdminAccount*>& kept, SortRule rule) {
    const auto lowerEmail = [](const AdminAccount& a) {
        return lowered(a.email);
    };
    const auto created = [](const AdminAccount& a) {
        return localKey(a.createdAt);
    };
    switch (rule) {
    case SortRule::dateDesc:
        return sortedBy<qint64>(kept, created, std::greater<>());
    case SortRule::dateAsc:
        return sortedBy<qint64>(kept, created, std::less<>());
    case SortRule::emailAsc:
        return sortedBy<QString>(kept, lowerEmail, utf16Less);
    case SortRule::emailDesc:
        return sortedBy<QString>(kept, lowerEmail,
                                 [](const QString& a, const QString& b) { return utf16Less(b, a); });
    case SortRule::balanceDesc:
        return sortedBy<double>(
            kept, [](const AdminAccount& a) { return a.creditBalance; }, std::greater<>());
    case SortRule::storageDesc:
        return sortedBy<double>(
            kept, [](const AdminAccount& a) { return a.storageUsedMb; }, std::greater<>());
    case SortRule::priceDesc:
        return sortedBy<double>(
            kept, [](const AdminAccount& a) { return a.customPriceEur; }, std::greater<>());
    case SortRule::none:
        break;
    }
    return kept;
}

} // namespace

std::vector<AdminAccount*> visibleAccounts(std::span<AdminAccount> accounts, const QString& query,
                                           const QString& filter, const QString& sortKey) {
    const QString lowerQuery = query.toLower();
    const bool allPlans = filter == QLatin1String("all");
    std::vector<AdminAccount*> kept;
    kept.reserve(accounts.size());
    for (AdminAccount& account : accounts) {
        if (!allPlans && account.plan != filter) {
            continue;
        }
        if (!lowerQuery.isEmpty() && !lowerContains(account.email, lowerQuery)) {
            continue;
        }
        kept.push_back(&account);
    }
    return sorted(kept, sortRuleOf(sortKey));
}

} // namespace quorvantis::dashboards
