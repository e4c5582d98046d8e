// The billing page's layouts with 10,000 consumptions and 1,000 purchases against ten of each: opened
// and drawn, then narrowed across 1024 px and widened back, each drawn (goal: the long histories within
// 1.5 times the short ones, measured in the same run). The history lists lay out only the rows on screen.
#include "billing/screens/billing_desktop_layout.h"
#include "billing/screens/billing_mobile_layout.h"
#include "billing/screens/history_tab_controller.h"
#include "localisation/localisation.h"
#include "shell/root/responsive_layout.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace billing = quorvantis::billing;

namespace {

constexpr double kGoalRatio = 1.5;

const quorvantis::framework::Localisation& texts() {
    static quorvantis::framework::Localisation localisation = [] {
        quorvantis::framework::Localisation loaded(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                   QString());
        loaded.initialise();
        return loaded;
    }();
    return localisation;
}

billing::BillingInfo history(int consumptions, int purchases) {
    billing::BillingInfo info;
    info.profile.plan = QStringLiteral("velmora");
    for (int i = 0; i < consumptions; ++i) {
        info.consumptions.push_back({QStringLiteral("Contrat %1").arg(i),
                                     i % 3 == 0 ? QStringLiteral("fullArchive") : QStringLiteral("proofOnly"),
                                     1, 1714572180000 + i * 60000LL});
    }
    for (int i = 0; i < purchases; ++i) {
        info.purchases.push_back({10, 9.9, 1714572180000 + i * 3600000LL});
    }
    return info;
}

void draw(QWidget& widget, QImage& frame) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.render(&frame);
}

// The page's part that depends on the histories: both layouts filled, shown wide, narrowed and widened.
void openAndSwitch(const billing::BillingInfo& info, QImage& frame) {
    billing::HistoryTabController tabs;
    const auto clock = [] {
        return qint64(1718452800000);
    };
    auto* mobile = new billing::BillingMobileLayout(texts(), tabs, {}, clock);
    auto* desktop =
        new billing::BillingDesktopLayout(texts(), tabs, {}, QStringLiteral("gus@example.org"), false, clock);
    quorvantis::shell::ResponsiveLayout page(mobile, desktop);
    mobile->setBillingInfo(info);
    desktop->setBillingInfo(info);
    page.resize(1280, 720);
    page.show();
    draw(page, frame);
    page.resize(1000, 720);
    draw(page, frame);
    page.resize(1280, 720);
    draw(page, frame);
}

void billingPageOpensAndSwitches(benchmark::State& state) {
    const billing::BillingInfo info = history(int(state.range(0)), int(state.range(1)));
    QImage frame(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        openAndSwitch(info, frame);
    }
}
BENCHMARK(billingPageOpensAndSwitches)->Args({10, 10})->Args({10000, 1000})->Unit(benchmark::kMillisecond);

double medianMs(const billing::BillingInfo& info, QImage& frame) {
    std::vector<double> runs;
    for (int i = 0; i < 9; ++i) {
        const auto start = std::chrono::steady_clock::now();
        openAndSwitch(info, frame);
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Both sizes timed in turn in one run, so that the machine's load weighs on both alike.
void billingPageLongOverShort(benchmark::State& state) {
    const billing::BillingInfo small = history(10, 10);
    const billing::BillingInfo large = history(10000, 1000);
    QImage frame(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
    double ratio = 0;
    for (auto _ : state) {
        ratio = medianMs(large, frame) / medianMs(small, frame);
    }
    state.counters["ratio"] = ratio;
    if (ratio > kGoalRatio) {
        state.SkipWithError("the long histories cost more than 1.5 times the short ones");
    }
}
BENCHMARK(billingPageLongOverShort)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
