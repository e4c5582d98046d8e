/*
 * Checks which accounts the list shows and in what order, against fixed expectations and against
 * Python's own sort. The first test runs the sample accounts through search text, filter and sort
 * key and compares their numbers with a table. The second sorts difficult addresses and takes the
 * expected order from a Python script fed with the same list. Both rely on visibleAccounts()
 * returning pointers into the vector it was given, which numbersOf() turns back into positions.
 */
#include "../../../support/python_runner.h"
#include "dashboards/admin/sample_admin_dashboard_source.h"
#include "dashboards/admin/visible_accounts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using quorvantis::dashboards::AdminAccount;
using quorvantis::dashboards::SampleAdminDashboardSource;
using quorvantis::dashboards::visibleAccounts;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

// The sample numbers (1 to 9) of the visible accounts.
std::vector<int> numbersOf(const std::vector<AdminAccount*>& visible,
                           const std::vector<AdminAccount>& accounts) {
    // The number comes from the distance between the pointer and the start of the vector, so
    // accounts must be the very vector that was searched, not resized since: a pointer to
    // accounts[7] gives 8.
    std::vector<int> numbers;
    for (const AdminAccount* account : visible) {
        numbers.push_back(int(account - accounts.data()) + 1);
    }
    return numbers;
}

TEST(VisibleAccountsTest, TheSampleBySearchFilterAndOrder) {
    std::vector<AdminAccount> accounts = SampleAdminDashboardSource().loadAccounts();
    struct Case {
        const char* name;
        QString query;
        QString filter;
        QString sortKey;
        std::vector<int> expected;
    } cases[] = {
        {"all, newest first", "", "all", "date_desc", {8, 3, 6, 9, 2, 1, 5, 7, 4}},
        {"oldest first", "", "all", "date_asc", {4, 7, 5, 1, 2, 9, 6, 3, 8}},
        {"storage used", "", "all", "storage_desc", {7, 5, 4, 1, 6, 9, 2, 3, 8}},
        {"balance", "", "all", "balance_desc", {4, 7, 5, 1, 9, 6, 2, 8, 3}},
        {"price, ties in list order", "", "all", "price_desc", {7, 5, 1, 9, 6, 2, 3, 4, 8}},
        {"a key not in the table keeps the list's order", "", "all", "plan_asc", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"pay per deposit", "", "tarsil", "date_desc", {8, 3}},
        {"capitals find lower case", "COURRIEL", "all", "date_desc", {8, 3, 6, 9, 2}},
        {"one space matches none", " ", "all", "date_desc", {}},
        {"search and filter", "courriel", "velmore", "date_asc", {2, 9, 6}},
        {"the administrator", "ADMIN@", "dax_torel", "date_desc", {4}},
    };
    // The table fixes some rules that are easy to break: an unknown sort key leaves the order 1 to
    // 9, equal prices keep the list's order, search ignores case, and the search text is not
    // trimmed, so a single space matches none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AdminAccount*> visible = visibleAccounts(accounts, c.query, c.filter, c.sortKey);
        EXPECT_EQ(numbersOf(visible, accounts), c.expected);
    }
    // Account 1 takes the last place, which number 3 had in the table. Comparing addresses shows
    // that the result points to the caller's own records, and the new place shows that the balance
    // is read at each call.
    accounts[0].creditBalance = 0.5;
    EXPECT_EQ(visibleAccounts(accounts, "", "all", "balance_desc").back(), &accounts[0])
        << "the records themselves, as they are now";
}

TEST(VisibleAccountsTest, AddressesCompareLowerCasedByUtf16CodeUnitsAsPythonSortsThem) {
    // Chosen where orderings differ. U+1D49C is stored as the units D835 DC9C, so it sorts before
    // U+FF5E although its code point is higher. "Same" and "same" are equal once lower-cased, so
    // they keep the list's order in both directions.
    const QStringList emails = {
        QStringLiteral("zoe@example.org"),
        QString::fromUtf8("İlker@example.org"),
        QString::fromUtf8("\U0001D49Cnne@example.org"),
        QString::fromUtf8("～tilde@example.org"),
        QStringLiteral("Same@example.org"),
        QStringLiteral("same@example.org"),
        QStringLiteral("ilker@example.org"),
        QString::fromUtf8("émile@example.org"),
    };
    std::vector<AdminAccount> accounts;
    for (const QString& email : emails) {
        accounts.push_back({email, QStringLiteral("velmore"), 0, 0, 0, 50, 0, {}});
    }
    const auto python = PythonRunner::find({QStringLiteral("json")});
    ASSERT_TRUE(python.has_value());
    QJsonArray input;
    for (const QString& email : emails) {
        input.append(email);
    }
    // Big-endian bytes compare in the same order as the 16-bit units they encode, which
    // little-endian ones would not. Python's sort is stable with reverse=True too, so equal
    // addresses are not swapped in the descending list.
    const auto result =
        python->run(QStringLiteral("import json, sys\n"
                                   "emails = json.load(sys.stdin)\n"
                                   "key = lambda i: emails[i].lower().encode('utf-16-be')\n"
                                   "up = sorted(range(len(emails)), key=key)\n"
                                   "down = sorted(range(len(emails)), key=key, reverse=True)\n"
                                   "print(json.dumps([up, down]))\n"),
                    {}, QJsonDocument(input).toJson());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonArray orders = QJsonDocument::fromJson(result.out).array();
    const char* keys[] = {"email_asc", "email_desc"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(keys[i]);
        std::vector<int> expected;
        // Python counts from 0 and numbersOf() from 1, hence the + 1.
        for (const auto index : orders[i].toArray()) {
            expected.push_back(index.toInt() + 1);
        }
        EXPECT_EQ(numbersOf(visibleAccounts(accounts, "", "all", QString::fromLatin1(keys[i])), accounts),
                  expected);
    }
}

} // namespace QV_UNIT_ID
} // namespace
