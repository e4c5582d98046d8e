// The home with the billing information of 10 and of 10,000 deposits: built and drawn wide, then narrow,
// then wide again (each crossing builds the other layout anew). Goal: 10,000 deposits within 1.5 times
// the time of 10, since the wide home lists only the first ten.
#include "billing/billing_providers.h"
#include "dashboards/home_screen.h"
#include "hosted/hosted_user.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/provider_container.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using quorvantis::billing::BillingInfo;
namespace fw = quorvantis::framework;

// The billing information as the backend would give it, without one.
class ScriptedBilling : public quorvantis::billing::BillingInfoNotifier {
public:
    explicit ScriptedBilling(BillingInfo info)
        : m_info(std::move(info)) {}

protected:
    // Returns a copy of the member and awaits nothing, so a rebuilt provider would get the same
    // figures again.
    QCoro::Task<std::optional<BillingInfo>> build() override { co_return m_info; }

private:
    BillingInfo m_info;
};

BillingInfo billing(int deposits) {
    BillingInfo info;
    info.profile.credits = 42.5;
    info.profile.storageUsedBytes = 734003200;
    info.consumptions.reserve(deposits);
    // Newest first, one minute apart: 10,000 deposits reach back 9,999 minutes, just under seven
    // days. The LL below keeps the product in 64 bits, as an int would overflow from index 35,792
    // on.
    for (int index = 0; index < deposits; ++index) {
        quorvantis::billing::CreditConsumption consumption;
        consumption.title = QStringLiteral("Dépôt %1").arg(index);
        consumption.anchoringType =
            index % 2 == 0 ? QStringLiteral("fullArchive") : QStringLiteral("proofOnly");
        consumption.cost = 1;
        consumption.timestamp = 1700000000000 - index * 60000LL;
        info.consumptions.push_back(std::move(consumption));
    }
    return info;
}

// Holds what a home needs around it. The order of the members matters: the container is given a
// pointer to localisation, which is declared first and so destroyed last, and the subscription,
// declared last, ends before its container goes.
struct HomeScope {
    explicit HomeScope(int deposits) {
        localisation.initialise();
        std::vector<fw::state::ProviderOverride> overrides;
        overrides.push_back(fw::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(quorvantis::auth::authStateProvider.overrideWith([](fw::state::Ref&,
                                                                                fw::state::StreamSink<
                                                                                    std::optional<
                                                                                        fw::HostedUser>>
                                                                                    sink) {
            sink.add(fw::HostedUser{QStringLiteral("uid-1"), QStringLiteral("camille@example.org"), true});
        }));
        // The capture builds the deposits once, when the override is made; each notifier then
        // receives a copy, so generating them stays out of the timed loop.
        overrides.push_back(quorvantis::billing::billingInfoProvider.overrideWith(
            [info = billing(deposits)] { return std::make_shared<ScriptedBilling>(info); }));
        overrides.push_back(quorvantis::shell::destinationPagesProvider.overrideWithValue(
            quorvantis::shell::DestinationPages::placeholders(localisation, [] { return QString(); })));
        container = std::make_unique<fw::state::ProviderContainer>(std::move(overrides));
        // The figures read once, as the running application holds them before a home is shown.
        subscription =
            container->listen(quorvantis::billing::billingInfoProvider, [](const auto*, const auto&) {});
        // The value arrives asynchronously, and no event loop runs yet, so events are turned by
        // hand until the data is there.
        while (!container->read(quorvantis::billing::billingInfoProvider).hasData()) {
            QCoreApplication::processEvents();
        }
    }

    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    std::unique_ptr<fw::state::ProviderContainer> container;
    fw::state::ProviderSubscription subscription;
};

// Does at once what an event loop would do later: a resize only posts its layout request, and
// widgets given to deleteLater wait for a deferred deletion. Sending both here puts their cost
// into the frame that caused them and keeps discarded layouts from piling up.
void draw(QWidget& widget, QSize size, QImage& frame) {
    widget.resize(size);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    widget.render(&frame);
}

void homeBuiltAndCrossed(benchmark::State& state) {
    HomeScope scope(static_cast<int>(state.range(0)));
    // Large enough for the wide and the narrow home, and allocated once so that the loop does not
    // pay for it.
    QImage frame(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new home for each iteration, destroyed at its end, so the timing includes the
        // destruction as well.
        auto home = std::make_unique<quorvantis::dashboards::HomeScreen>(*scope.container);
        // Sized before it is shown, so that the home first appears at the wide size and not at a
        // default one.
        home->resize(1280, 720);
        home->show();
        draw(*home, {1280, 720}, frame);
        draw(*home, {600, 720}, frame);
        draw(*home, {1280, 720}, frame);
    }
}
// The argument is the number of deposits; comparing the two times gives the ratio of the goal.
BENCHMARK(homeBuiltAndCrossed)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is constructed, so this has to come first; offscreen
    // needs no display. Widgets need that application too, hence a main of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
