/*
 * Times a real web view against a page served on the loopback: first its creation and first load,
 * then twenty captures in a row. The view hands over its controller through a signal, the
 * controller loads the page, and each capture then runs to its end before the next one starts. All
 * captures share that one loaded page, and their files go to a temporary folder. The results are
 * printed, and the exit code does not depend on them.
 */
#include "../tests/support/loopback_site.h"
#include "../tests/support/web_view_rig.h"
#include "platform/web_view.h"
#include "platform/web_view_controller.h"
#include "run_to_end.h"
#include "web_capture/services/page_capture_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

using namespace quorvantis;

constexpr int kRuns = 20;
// Printed next to the results for comparison; no run is checked against it.
constexpr int kGoalMs = 250;
const QString kAgent =
    QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, "
                   "like Gecko) Version/17.0 Safari/605.1.15 Quorvantis/1.0");

// A page of the size of an ordinary article: headings, paragraphs, a table and coloured blocks.
std::string articlePage() {
    std::string html = "<html><head><title>Article</title></head><body style=\"font-family:sans-serif\">";
    for (int section = 0; section < 30; ++section) {
        html += "<h2>Section " + std::to_string(section) + "</h2><p>";
        for (int word = 0; word < 120; ++word) {
            html += "lorem ipsum ";
        }
        // Sections 0 to 29 give hues 0 to 348 in steps of 12, so no two blocks share a colour.
        html += "</p><div style=\"width:300px;height:40px;background:hsl(" + std::to_string(section * 12) +
                ",60%,50%)\"></div><table border=\"1\"><tr><td>a</td><td>b</td><td>c</td></tr></table>";
    }
    return html + "</body></html>";
}

// Keeps the event loop turning while main waits, since the signals that change the condition
// arrive through it. There is no time limit: it returns once the condition holds.
void waitFor(const std::function<bool()>& condition) {
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

// One capture as the capture screen makes it: screenshot, source, address, then the DNS answer and the file.
QCoro::Task<qint64> captureOnce(framework::WebViewController& controller,
                                web_capture::PageCaptureService& pages) {
    QElapsedTimer timer;
    timer.start();
    // The steps are awaited one after the other, so the elapsed time is their sum and not that of
    // the slowest.
    const std::optional<QByteArray> png = co_await controller.takeScreenshot(90);
    const std::optional<QString> source =
        co_await controller.runScript(QStringLiteral("document.documentElement.outerHTML"));
    const std::optional<QString> url = co_await controller.currentUrl();
    const QUrl address(url.value_or(QString()));
    const QString dns = co_await pages.resolveHost(address);
    pages.saveScreenshot(png.value_or(QByteArray()), address.host());
    // A missing screenshot, source or DNS answer is reported on stderr, but the run's time still
    // goes into the median.
    if (!png || !source || dns == QLatin1String("N/A")) {
        std::fprintf(stderr, "a capture came back incomplete\n");
    }
    co_return timer.elapsed();
}

} // namespace

int main(int argc, char** argv) {
    // Chromium's sandbox cannot run as root.
    if (geteuid() == 0) {
        // Must be in the environment before the web engine starts, hence before the application
        // and the view are made.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QApplication application(argc, argv);
    QTemporaryDir documents;
    testing::LoopbackSite site;
    site.page("/article", articlePage());
    testing::WebViewRig rig;
    web_capture::PageCaptureService pages(documents.path(), std::chrono::system_clock::now,
                                          [](const QString&) {});

    // Started before the view is constructed, so the first figure includes the construction
    // itself.
    QElapsedTimer start;
    start.start();
    // Declared after the rig and the site, so it is destroyed before the container it was given
    // and the server it loads from.
    framework::WebView view(rig.container, kAgent);
    // The handlers below write to these two locals by reference, and the waits read them.
    framework::WebViewController* controller = nullptr;
    bool loaded = false;
    QObject::connect(&view, &framework::WebView::created,
                     [&](framework::WebViewController* made) { controller = made; });
    QObject::connect(&view, &framework::WebView::loadFinished,
                     [&](std::optional<QString>) { loaded = true; });
    view.resize(1280, 720);
    view.show();
    // The controller has to exist before a page can be loaded, so creation is waited for
    // separately.
    waitFor([&] { return controller != nullptr; });
    const qint64 createdMs = start.elapsed();
    controller->loadUrl(site.url(QStringLiteral("/article")));
    waitFor([&] { return loaded; });
    // Counted from the same start as the creation: 300 ms created and 450 ms loaded means the load
    // took about 150 ms.
    const qint64 loadedMs = start.elapsed();
    std::printf("first view: created after %lld ms, its first page loaded after %lld ms\n", createdMs,
                loadedMs);

    std::vector<qint64> runs;
    for (int run = 0; run < kRuns; ++run) {
        runs.push_back(runToEnd(captureOnce(*controller, pages)));
    }
    std::sort(runs.begin(), runs.end());
    // Averages the two middle runs, indexes 9 and 10 of 20, which suits an even kRuns. The
    // division is in whole milliseconds: 181 and 184 give 182.
    const qint64 median = (runs[kRuns / 2 - 1] + runs[kRuns / 2]) / 2;
    std::printf("1280x720 page capture (screenshot, source, address, DNS, file): median %lld ms of %d "
                "(fastest %lld, slowest %lld); goal under %d ms\n",
                median, kRuns, runs.front(), runs.back(), kGoalMs);
    return 0;
}
