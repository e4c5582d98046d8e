// What the administrator's accounts cost. visibleAccounts on 100,000 accounts, for each order, must stay
// within 1.5 times a plain filter and std::stable_sort over keys lowered beforehand (reference/...). Over
// 2,000 accounts, a keystroke that leaves 10 must stay within 1.5 times building the section with those
// 10 (sectionOfTen).
#include "dashboards/admin/admin_accounts_section.h"
#include "dashboards/admin/visible_accounts.h"
#include "localisation/localisation.h"

#include <QApplication>
#include <QLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

using quorvantis::dashboards::AdminAccount;
using quorvantis::dashboards::AdminAccountsSection;
using quorvantis::dashboards::visibleAccounts;

namespace {

// The position in this array is the benchmark argument and also the case number in reference(). A
// key that is added or moved must change there and in both DenseRange calls too.
const char* const kSortKeys[] = {"date_desc",    "date_asc",     "email_asc", "email_desc",
                                 "balance_desc", "storage_desc", "price_desc"};
const char* const kPlans[] = {"dax_torel", "velmore", "tarsil"};

// Accounts with mixed-case addresses, plans in turn and figures that tie now and then.
std::vector<AdminAccount> accounts(int count) {
    std::vector<AdminAccount> list;
    list.reserve(std::size_t(count));
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        // Multiplying by a prime that does not divide count visits each number below count once,
        // in a mixed order, so the addresses are distinct and the list does not start out sorted.
        // With 2,000 accounts, i = 1 gives 7919 % 2000 = 1919, hence
        // Client-001919@Cabinet-1.example. The product is taken in 64 bits so that a larger count
        // cannot overflow it.
        const int scrambled = int((std::int64_t(i) * 7919) % count);
        list.push_back({QStringLiteral("Client-%1@Cabinet-%2.example")
                            .arg(scrambled, 6, 10, QLatin1Char('0'))
                            .arg(i % 97),
                        QString::fromLatin1(kPlans[i % 3]), double(scrambled % 1000), scrambled % 500,
                        double(scrambled % 5000), 50000, double(scrambled % 300),
                        start.addDays(scrambled % 700)});
    }
    return list;
}

// The same work done by hand: the lower-cased addresses are ready, the filter and sort do the rest.
std::vector<AdminAccount*> reference(std::vector<AdminAccount>& list, const std::vector<QString>& lowered,
                                     const QString& query, int key) {
    // Positions are sorted rather than pointers, because the comparison needs both list[i] and
    // lowered[i]. The two vectors must therefore have the same length and order.
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (lowered[i].contains(query)) {
            kept.push_back(i);
        }
    }
    // Descending orders compare the other way round instead of reversing the result, so accounts
    // that tie keep their list order under the stable sort in both directions.
    const auto order = [&](std::size_t a, std::size_t b) {
        const AdminAccount& x = list[a];
        const AdminAccount& y = list[b];
        switch (key) {
        case 0:
            return x.createdAt > y.createdAt;
        case 1:
            return x.createdAt < y.createdAt;
        case 2:
            return lowered[a] < lowered[b];
        case 3:
            return lowered[b] < lowered[a];
        case 4:
            return x.creditBalance > y.creditBalance;
        case 5:
            return x.storageUsedMb > y.storageUsedMb;
        default:
            return x.customPriceEur > y.customPriceEur;
        }
    };
    std::stable_sort(kept.begin(), kept.end(), order);
    std::vector<AdminAccount*> result;
    result.reserve(kept.size());
    for (std::size_t i : kept) {
        // The pointers lead into the caller's list and hold only while it is neither resized nor
        // destroyed.
        result.push_back(&list[i]);
    }
    return result;
}

// Matches the cabinets 1 and 10 to 19, that is 11 of the 97 in use, so about 11,300 of the 100,000
// accounts are left to sort.
const QString kQuery = QStringLiteral("cabinet-1");

void visible(benchmark::State& state) {
    std::vector<AdminAccount> list = accounts(100000);
    const QString key = QString::fromLatin1(kSortKeys[state.range(0)]);
    for (auto _ : state) {
        // The query is upper-cased so that its case differs from that of the addresses, and the
        // cost of bridging that difference counts in the measured time.
        benchmark::DoNotOptimize(visibleAccounts(list, kQuery.toUpper(), QStringLiteral("all"), key).size());
    }
    state.SetLabel(kSortKeys[state.range(0)]);
}
BENCHMARK(visible)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void plainFilterAndSort(benchmark::State& state) {
    std::vector<AdminAccount> list = accounts(100000);
    std::vector<QString> lowered;
    // Lowering happens before the timed loop, so this side pays for the filter and the sort alone.
    for (const AdminAccount& account : list) {
        lowered.push_back(account.email.toLower());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference(list, lowered, kQuery, int(state.range(0))).size());
    }
    state.SetLabel(kSortKeys[state.range(0)]);
}
BENCHMARK(plainFilterAndSort)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

quorvantis::framework::Localisation& localisation() {
    static quorvantis::framework::Localisation texts(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     QString());
    // The comma expression runs initialise once, on the first call, because a static local is
    // initialised a single time. Later calls just return the loaded texts.
    static const bool ready = (texts.initialise(), true);
    (void)ready;
    return texts;
}

// Of 2,000 accounts, "client-00001" matches ten addresses and "client-0000" a hundred.
void keystrokeLeavingTen(benchmark::State& state) {
    // Numbers are padded to six digits, so the longer query leaves 000010 to 000019 and the
    // shorter one 000000 to 000099.
    std::vector<AdminAccount> list = accounts(2000);
    AdminAccountsSection section(localisation(), {});
    section.resize(1000, 800);
    section.show();
    section.showAccounts(list, {}, QStringLiteral("all"), QStringLiteral("date_desc"));
    for (auto _ : state) {
        state.PauseTiming();
        // Goes back to a hundred accounts with the clock stopped. Without it, the second iteration
        // would go from ten accounts to the same ten and measure no narrowing.
        section.showAccounts(list, QStringLiteral("client-0000"), QStringLiteral("all"),
                             QStringLiteral("date_desc"));
        section.layout()->activate();
        state.ResumeTiming();
        section.showAccounts(list, QStringLiteral("client-00001"), QStringLiteral("all"),
                             QStringLiteral("date_desc"));
        // Runs the layout now. Qt would otherwise leave it to a posted event, which this loop
        // never processes, and its cost would be missing from the figure.
        section.layout()->activate();
        benchmark::DoNotOptimize(section.shownCards().size());
    }
}
BENCHMARK(keystrokeLeavingTen)->Unit(benchmark::kMillisecond);

void sectionOfTen(benchmark::State& state) {
    std::vector<AdminAccount> all = accounts(2000);
    std::vector<AdminAccount> ten;
    // The ten accounts are picked and copied before timing starts, so the loop measures the
    // section and not the search through 2,000.
    for (AdminAccount* account :
         visibleAccounts(all, QStringLiteral("client-00001"), QStringLiteral("all"), {})) {
        ten.push_back(*account);
    }
    for (auto _ : state) {
        // A new section in each iteration puts its construction, first display and destruction in
        // the measured time, unlike keystrokeLeavingTen, which keeps one section throughout.
        AdminAccountsSection section(localisation(), {});
        section.resize(1000, 800);
        section.show();
        section.showAccounts(ten, QStringLiteral("client-00001"), QStringLiteral("all"),
                             QStringLiteral("date_desc"));
        section.layout()->activate();
        benchmark::DoNotOptimize(section.shownCards().size());
    }
}
BENCHMARK(sectionOfTen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin when constructed. With
    // offscreen the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
