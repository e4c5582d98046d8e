/*
 * Runs the web view plugin against a loopback HTTP site and checks what it reports, what it
 * refuses and what it keeps apart between views. The fixture's open() wraps a WebView in an
 * OpenView, which appends each load signal to one event list; tests note the list's size, act,
 * then wait for an end past that mark. Evidence comes from several sides: the recorded events, the
 * site's request log, the engine's own signals and scripts run in the page. A view's controller
 * can be used once its created signal has arrived.
 */
#include "../support/await_task.h"
#include "../support/loopback_site.h"
#include "../support/wait_until.h"
#include "../support/web_view_rig.h"
#include "platform/channel_call.h"
#include "platform/platform_exception.h"
#include "platform/platform_view.h"
#include "platform/web_view.h"
#include "platform/web_view_controller.h"

#include <QApplication>
#include <QCborMap>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using quorvantis::framework::PlatformException;
using quorvantis::framework::PlatformView;
using quorvantis::framework::WebView;
using quorvantis::framework::WebViewController;
using quorvantis::testing::awaitTask;
using quorvantis::testing::LoopbackSite;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Each OpenView is made with this agent. The two pieces hold 77 and 55 characters, the first
// ending in a space, which gives the 132 that the agent test asserts.
const QString kAgent =
    QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, "
                   "like Gecko) Version/17.0 Safari/605.1.15 Quorvantis/1.0");
// Qt WebEngine starts in seconds, and more under a loaded machine.
constexpr int kStartMs = 120000;
// Bounds one load, or one download or report started by a page. Starting the engine is not part of
// it, since open() has already waited for creation.
constexpr int kLoadMs = 60000;

// What a view reported, in order.
struct LoadEvent {
    bool started;
    std::optional<QString> url;
    // Set from the signal for an end; a start keeps the default true, so look at started before
    // reading this.
    bool succeeded = true;
};

// One WebView of the real plugin, shown at a fixed size, with its events recorded.
class OpenView {
public:
    // The signals are connected before show(), so a creation or load that follows it is recorded.
    // The lambdas capture this, so an OpenView must stay at one address; open() hands it out in a
    // unique_ptr.
    OpenView(quorvantis::framework::state::ProviderContainer& container, QSize size)
        : view(container, kAgent) {
        QObject::connect(&view, &WebView::created, [this](WebViewController* made) { controller = made; });
        QObject::connect(&view, &WebView::loadStarted, [this](std::optional<QString> url) {
            events.push_back({true, url});
        });
        QObject::connect(&view, &WebView::loadFinished, [this](std::optional<QString> url, bool succeeded) {
            events.push_back({false, url, succeeded});
        });
        view.resize(size);
        view.show();
    }

    bool waitCreated() {
        return waitUntil([this] { return controller != nullptr; }, kStartMs);
    }
    // Loads url and waits for the load to end with it.
    bool load(const QString& url) {
        // Marked before the call, so an earlier end of the same address cannot satisfy the wait.
        const std::size_t before = events.size();
        controller->loadUrl(url);
        return waitFinished(url, before);
    }
    // Looks from index after onwards for an end with exactly this address, passing over starts and
    // the ends of other addresses. It does not look at succeeded, so a failed load also counts as
    // finished.
    bool waitFinished(const QString& url, std::size_t after) {
        return waitUntil(
            [&] {
                for (std::size_t i = after; i < events.size(); ++i) {
                    if (!events[i].started && events[i].url == url) {
                        return true;
                    }
                }
                return false;
            },
            kLoadMs);
    }
    std::optional<QString> script(const QString& source) { return awaitTask(controller->runScript(source)); }
    std::optional<QString> currentUrl() { return awaitTask(controller->currentUrl()); }
    // This and viewId() dereference what findChild returns, so the child widgets must already
    // exist; the tests call them on views that came from open().
    QWebEnginePage& page() { return *view.findChild<QWebEngineView*>()->page(); }
    qint64 viewId() { return view.findChild<PlatformView*>()->viewId(); }

    WebView view;
    // Null until the created signal delivers it. load(), script() and currentUrl() use it
    // unchecked.
    WebViewController* controller = nullptr;
    // Grows at the end and is never cleared, so a size noted earlier stays a valid starting index.
    // References into it do not survive another event.
    std::vector<LoadEvent> events;
};

class WebviewPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // A handler of unknown schemes that would be launched through the desktop only records its call.
        const QString script = folder.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each launch appends its arguments as one line to the log, so the mere existence of that
        // file is proof of a launch.
        file.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(launchLog()).toUtf8());
        file.close();
        // Without the execute permission a search of PATH would not run the script.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Devices to ask for, so that a request for the camera reaches the permission question.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
        // The folder goes in front of the existing PATH, so a lookup of xdg-open finds the script
        // before an installed one.
        qputenv("PATH", (folder.path() + QStringLiteral(":") + qEnvironmentVariable("PATH")).toUtf8());
    }

    QString launchLog() const { return folder.filePath(QStringLiteral("launched.txt")); }

    // A creation that times out is recorded as a failure but does not end the test; the view then
    // comes back with a null controller.
    std::unique_ptr<OpenView> open(QSize size = QSize(400, 300)) {
        auto view = std::make_unique<OpenView>(rig.container, size);
        EXPECT_TRUE(view->waitCreated()) << "the view never reported its creation";
        return view;
    }

    // The raw answer of a view's channel, as the module would get it.
    quorvantis::channels::MethodResult call(qint64 viewId, const QString& method,
                                            const QCborValue& arguments) {
        // The channel's name carries the view's id, so the call reaches one view. Going past
        // WebViewController lets a test send arguments of the wrong type and read the error code.
        return awaitTask(quorvantis::framework::callMethod(
            quorvantis::channels::MethodChannel(rig.module,
                                                QStringLiteral("quorvantis/webview/%1").arg(viewId)),
            method, arguments));
    }

    // Members are destroyed in reverse order, so the rig goes first, while the site and the folder
    // still exist.
    QTemporaryDir folder;
    LoopbackSite site;
    quorvantis::testing::WebViewRig rig;
};

TEST_F(WebviewPluginTest, TheServerAndThePageSeeTheAgentTheViewWasMadeWith) {
    ASSERT_EQ(kAgent.size(), 132);
    site.page("/agent", "<html><body>agent</body></html>");
    auto view = open();
    ASSERT_TRUE(view->controller);
    ASSERT_TRUE(view->load(site.url(QStringLiteral("/agent"))));

    const auto requests = site.requestsFor("/agent");
    // Exactly one request, so the agent read at index 0 belongs to the page load itself.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(QString::fromStdString(requests[0].userAgent), kAgent);
    EXPECT_EQ(view->script(QStringLiteral("navigator.userAgent")), kAgent);
}

TEST_F(WebviewPluginTest, ReportsEachLoadWithItsAddressThroughBackForwardAndARedirect) {
    site.page("/a", "<html><body>a</body></html>");
    site.page("/b", "<html><body>b</body></html>");
    site.redirect("/moved", "/a");
    auto view = open();
    EXPECT_EQ(view->currentUrl(), std::nullopt) << "a new view starts blank";

    const QString a = site.url(QStringLiteral("/a"));
    const QString b = site.url(QStringLiteral("/b"));
    WebViewController& controller = *view->controller;
    // The order matters: back needs b loaded after a, and forward needs the step back before it.
    // landsOn is the address the load must end with, so the redirect waits for a and not for
    // /moved.
    const struct {
        const char* name;
        std::function<void()> act;
        QString landsOn;
    } steps[] = {
        {"load a", [&] { controller.loadUrl(a); }, a},
        {"load b", [&] { controller.loadUrl(b); }, b},
        {"back", [&] { controller.goBack(); }, a},
        {"forward", [&] { controller.goForward(); }, b},
        {"302 to a", [&] { controller.loadUrl(site.url(QStringLiteral("/moved"))); }, a},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = view->events.size();
        step.act();
        ASSERT_TRUE(view->waitFinished(step.landsOn, before));
        // A load gives at least a start and an end. With an end alone the size would be before + 1
        // and this would fail.
        ASSERT_GT(view->events.size(), before + 1);
        EXPECT_TRUE(view->events[before].started) << "the load's start comes first";
        EXPECT_TRUE(view->events[before].url.has_value());
        EXPECT_EQ(view->currentUrl(), step.landsOn);
    }
    EXPECT_EQ(site.requestsFor("/moved").size(), 1u);
}

TEST_F(WebviewPluginTest, ALoadThatFailsEndsNotSucceededAndTheNextOneSucceeds) {
    site.page("/a", "<html><body>a</body></html>");
    // A port that was free a moment ago: nothing answers there.
    QTcpServer probe;
    // Port 0 lets the system pick a free port, which has to be read before close() gives it up.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
    probe.close();
    auto view = open();
    const struct {
        const char* name;
        QString url;
        bool succeeded;
    } cases[] = {{"refused connection", refused, false}, {"a page", site.url(QStringLiteral("/a")), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = view->events.size();
        view->controller->loadUrl(c.url);
        ASSERT_TRUE(view->waitFinished(c.url, before));
        // waitFinished has just seen such an end and events are not removed, so the search cannot
        // run off the list and end can be dereferenced.
        const auto end =
            std::find_if(view->events.begin() + std::ptrdiff_t(before), view->events.end(),
                         [&c](const LoadEvent& event) { return !event.started && event.url == c.url; });
        EXPECT_EQ(end->succeeded, c.succeeded);
        // This holds for the refused connection too: the failed address becomes the current one.
        EXPECT_EQ(view->currentUrl(), c.url);
    }
}

TEST_F(WebviewPluginTest, GoesNowhereButHttpAndHttps) {
    // Block display and a fixed size give each link a box whose centre is a sure place to click.
    // The title serves later as the sign that this page is still shown and unaltered.
    site.page("/links", R"(<html><head><title>links</title></head><body>
        <a id="custom" href="qvtest:hello" style="display:block;width:200px;height:40px">custom</a>
        <a id="mail" href="mailto:someone@example.com" style="display:block;width:200px;height:40px">mail</a>
        </body></html>)");
    site.redirect("/to-file", "file:///etc/hostname");
    site.redirect("/to-data", "data:text/html,<p>injected</p>");
    site.redirect("/to-custom", "qvtest:redirected");
    // Exists so that a script address that did run would leave a request for this path in the
    // site's log.
    site.page("/pwned", "<html><body>pwned</body></html>");
    auto view = open();
    const QString links = site.url(QStringLiteral("/links"));
    ASSERT_TRUE(view->load(links));

    // Decides how target is read: a full address for loadUrl, an element's id for click, a path on
    // the site for redirect.
    enum class Way { loadUrl, click, redirect };
    const struct {
        const char* name;
        Way way;
        QString target;
    } cases[] = {
        {"local file", Way::loadUrl, QStringLiteral("file:///etc/hostname")},
        {"data address", Way::loadUrl, QStringLiteral("data:text/html,<p>injected</p>")},
        {"script address", Way::loadUrl, QStringLiteral("javascript:location.href='/pwned'")},
        {"script address writing the page", Way::loadUrl,
         QStringLiteral("javascript:document.title='pwned'")},
        {"custom scheme", Way::loadUrl, QStringLiteral("qvtest:hello")},
        {"custom scheme link", Way::click, QStringLiteral("custom")},
        {"mail link", Way::click, QStringLiteral("mail")},
        {"302 to a local file", Way::redirect, QStringLiteral("/to-file")},
        {"302 to a data address", Way::redirect, QStringLiteral("/to-data")},
        {"302 to a custom scheme", Way::redirect, QStringLiteral("/to-custom")},
    };
    // What the engine itself did with each load, refused ones included.
    std::vector<QWebEngineLoadingInfo> engineLoads;
    QObject::connect(&view->page(), &QWebEnginePage::loadingChanged,
                     [&](const QWebEngineLoadingInfo& info) { engineLoads.push_back(info); });
    // Waits for an engine load from index after onwards that has left its started state and whose
    // address begins with prefix. Stopped and failed loads count as well, since a refusal may end
    // either way. The redirect case gives no prefix, so whichever load ends first is enough.
    const auto engineEnded = [&](const QString& prefix, std::size_t after) {
        return waitUntil(
            [&] {
                for (std::size_t i = after; i < engineLoads.size(); ++i) {
                    if (engineLoads[i].status() != QWebEngineLoadingInfo::LoadStartedStatus &&
                        engineLoads[i].url().toString().startsWith(prefix)) {
                        return true;
                    }
                }
                return false;
            },
            kLoadMs);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both marks are taken before acting, so a case is judged by its own events and not by
        // those of the page loaded before it.
        const std::size_t eventsBefore = view->events.size();
        const std::size_t loadsBefore = engineLoads.size();
        switch (c.way) {
        case Way::loadUrl: {
            // The refusal must come back as an error answer, so the call is made on the raw
            // channel where its code can be read.
            const auto answer =
                call(view->viewId(), QStringLiteral("loadUrl"), QCborMap{{QStringLiteral("url"), c.target}});
            EXPECT_EQ(answer.kind, quorvantis::channels::MethodResult::Kind::error);
            EXPECT_EQ(answer.errorCode, QStringLiteral("refused_url"));
            break;
        }
        case Way::click: {
            // A real click, so the link counts as the user's own gesture.
            const auto box = QJsonDocument::fromJson(
                                 view->script(QStringLiteral("JSON.stringify(document.getElementById('%1')"
                                                             ".getBoundingClientRect())")
                                                  .arg(c.target))
                                     .value_or(QString())
                                     .toUtf8())
                                 .object();
            const QPoint centre(int(box.value("x").toDouble() + box.value("width").toDouble() / 2),
                                int(box.value("y").toDouble() + box.value("height").toDouble() / 2));
            // QWebEngineView takes its input through an inner widget, which it names as its focus
            // proxy. A mouse event sent to the outer view would not reach the page.
            QWidget* surface = view->view.findChild<QWebEngineView*>()->focusProxy();
            ASSERT_NE(surface, nullptr);
            QTest::mouseClick(surface, Qt::LeftButton, {}, centre);
            // target holds the link's id here, so the scheme to wait for is chosen from it: custom
            // gives qvtest: and mail gives mailto:.
            const QString scheme =
                c.target == QLatin1String("custom") ? QStringLiteral("qvtest:") : QStringLiteral("mailto:");
            EXPECT_TRUE(engineEnded(scheme, loadsBefore)) << "the click was never seen as a load";
            break;
        }
        case Way::redirect: {
            // The first address is plain http and acceptable by itself; it is the server's 302
            // that leads to the forbidden scheme.
            view->controller->loadUrl(site.url(c.target));
            EXPECT_TRUE(engineEnded(QString(), loadsBefore)) << "the redirected load never ended";
            break;
        }
        }
        // Each address reported since the mark must be http. An event without an address fails as
        // well, since the fallback lacks that beginning.
        for (std::size_t i = eventsBefore; i < view->events.size(); ++i) {
            const QString reported = view->events[i].url.value_or(QString());
            EXPECT_TRUE(reported.startsWith(QLatin1String("http://"))) << reported.toStdString();
        }
        // A refusal may pass without any event, which is accepted. If there were some, the last
        // must be an end, so that no start is left unmatched.
        if (view->events.size() > eventsBefore) {
            EXPECT_FALSE(view->events.back().started) << "a load was left going";
        }
        EXPECT_TRUE(view->currentUrl().value_or(QString()).startsWith(QLatin1String("http://")));
        // A redirect starts a load away from the links page, so the title says something only for
        // refused addresses and clicks. It also catches the script address that would set it to
        // pwned.
        if (c.way != Way::redirect) {
            EXPECT_EQ(view->script(QStringLiteral("document.title")), QStringLiteral("links"));
        }
        const QString shown =
            view->script(QStringLiteral("document.documentElement.outerHTML")).value_or(QString());
        EXPECT_FALSE(shown.contains(QLatin1String("<p>injected</p>")));
        // Has an effect for clicks and redirects. For loadUrl the title above and the request
        // count below show whether a script address ran.
        EXPECT_FALSE(shown.contains(QLatin1String("pwned")) && c.way != Way::loadUrl);
        // Back on the page of links for the next case.
        if (view->currentUrl() != links) {
            ASSERT_TRUE(view->load(links));
        }
    }
    // Checked after the last case, so a request that arrived late is still counted.
    EXPECT_TRUE(site.requestsFor("/pwned").empty());
    EXPECT_FALSE(QFile::exists(launchLog())) << "an address was handed to the desktop";
}

TEST_F(WebviewPluginTest, RefusesDownloadsAndEveryPermission) {
    site.attachment("/evidence.bin");
    site.page("/download", R"(<html><body><a id="file" href="/evidence.bin">file</a></body></html>)");
    // Like the two pages after it, this one tells its outcome by fetching /report, so the site's
    // log holds the answer as the page's own script received it.
    site.page("/geolocation", R"(<html><body><script>
        navigator.geolocation.getCurrentPosition(
            () => fetch('/report?outcome=granted'),
            (error) => fetch('/report?outcome=refused&code=' + error.code));
        </script></body></html>)");
    site.page("/notifications", R"(<html><body><script>
        Notification.requestPermission().then((answer) => fetch('/report?outcome=' + answer));
        </script></body></html>)");
    site.page("/camera", R"(<html><body><script>
        navigator.mediaDevices.getUserMedia({video: true, audio: true}).then(
            () => fetch('/report?outcome=granted'), (error) => fetch('/report?outcome=' + error.name));
        </script></body></html>)");
    auto view = open();

    // Holds copies of the state at the moment of the signal, so no pointer to a download is kept.
    std::vector<QWebEngineDownloadRequest::DownloadState> downloads;
    // Connected after the plugin's own handler, so this sees what it decided.
    QObject::connect(view->page().profile(), &QWebEngineProfile::downloadRequested,
                     [&](QWebEngineDownloadRequest* download) { downloads.push_back(download->state()); });
    ASSERT_TRUE(view->load(site.url(QStringLiteral("/download"))));
    view->script(QStringLiteral("document.getElementById('file').click()"));
    ASSERT_TRUE(waitUntil([&] { return !downloads.empty(); }, kLoadMs));
    EXPECT_EQ(downloads[0], QWebEngineDownloadRequest::DownloadCancelled);

    // The outcomes are the refusals of the web standards: geolocation's code 1 is permission
    // denied, and NotAllowedError is a refused getUserMedia, unlike the error for a missing
    // device. The geolocation page sends outcome before code, but the recorded query has code
    // first.
    const struct {
        const char* path;
        const char* outcome;
    } cases[] = {
        {"/geolocation", "code=1&outcome=refused"},
        {"/notifications", "outcome=denied"},
        {"/camera", "outcome=NotAllowedError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The three pages share /report, so the count is taken before the load. Once it has risen,
        // the last request is the one from this page.
        const std::size_t before = site.requestsFor("/report").size();
        ASSERT_TRUE(view->load(site.url(QString::fromLatin1(c.path))));
        ASSERT_TRUE(waitUntil([&] { return site.requestsFor("/report").size() > before; }, kLoadMs));
        EXPECT_EQ(site.requestsFor("/report").back().query, c.outcome);
    }
}

TEST_F(WebviewPluginTest, OpensNewWindowsInTheSameViewWithItsHistory) {
    site.page("/opener",
              R"(<html><body><a id="blank" target="_blank" href="/second">second</a></body></html>)");
    site.page("/second", "<html><body>second</body></html>");
    site.page("/third", "<html><body>third</body></html>");
    auto view = open();
    const QString opener = site.url(QStringLiteral("/opener"));
    // Counted with the view already open, so a higher number later means that a window was added.
    const int windows = int(QApplication::topLevelWidgets().size());

    const struct {
        const char* name;
        const char* script;
        const char* landsOn;
    } cases[] = {
        {"target=_blank link", "document.getElementById('blank').click()", "/second"},
        {"window.open", "window.open('/third')", "/third"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading the opener first puts it just before the target in the history, which is what
        // goBack() needs further down.
        ASSERT_TRUE(view->load(opener));
        const std::size_t before = view->events.size();
        view->script(QString::fromLatin1(c.script));
        const QString target = site.url(QString::fromLatin1(c.landsOn));
        ASSERT_TRUE(view->waitFinished(target, before));
        EXPECT_EQ(view->currentUrl(), target);
        EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows);
        // A fresh mark is needed: the opener already ended once in this round, and that end must
        // not pass for the one after goBack().
        const std::size_t back = view->events.size();
        view->controller->goBack();
        ASSERT_TRUE(view->waitFinished(opener, back)) << "the opener is in the view's history";
    }
}

TEST_F(WebviewPluginTest, ScreenshotsArePngsOfTheViewAfterItsPendingPaints) {
    // With text, so the page has a first contentful paint: the engine keeps showing the previous page until
    // then, for a moment.
    const char* square = R"(<html><body style="margin:0;background:#ffffff"><p style="margin:200px">square</p>
        <div style="position:absolute;left:50px;top:40px;width:100px;height:80px;background:%1"></div>
        </body></html>)";
    site.page("/red", QString::fromLatin1(square).arg("#ff0000").toStdString());
    site.page("/blue", QString::fromLatin1(square).arg("#0000ff").toStdString());
    auto view = open(QSize(400, 300));

    // Each screenshot is asked for as soon as its load ends, before the page is known to be drawn; the
    // second follows another page, whose square must not show.
    const struct {
        // Red, blue and red again: each load after the first follows a square of the other colour,
        // so a stale picture gives a wrong pixel.
        const char* path;
        QRgb square;
    } cases[] = {{"/red", qRgb(255, 0, 0)}, {"/blue", qRgb(0, 0, 255)}, {"/red", qRgb(255, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(view->load(site.url(QString::fromLatin1(c.path))));
        const std::optional<QByteArray> png = awaitTask(view->controller->takeScreenshot(90));
        ASSERT_TRUE(png.has_value());
        ASSERT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n"));
        const QImage image = QImage::fromData(*png, "PNG");
        const qreal ratio = view->view.devicePixelRatioF();
        // The picture is in device pixels and the view's size is not. At a ratio of 1.5 the 400 by
        // 300 view gives 600 by 450, and the first point probed below moves from 100,80 to
        // 150,120.
        EXPECT_EQ(image.size(), QSize(qRound(400 * ratio), qRound(300 * ratio)));
        // The square spans 50 to 150 across and 40 to 120 down, so 100,80 is its centre, while
        // 300,200 lies outside it on white. The mask drops the alpha byte.
        EXPECT_EQ(image.pixel(QPoint(100, 80) * ratio) & 0xffffff, c.square & 0xffffff);
        EXPECT_EQ(image.pixel(QPoint(300, 200) * ratio) & 0xffffff, 0xffffffu);
    }
}

TEST_F(WebviewPluginTest, ThePageSourceIsTheRealMarkupWhateverThePageScriptsRedefine) {
    // The forged text is joined from two words at run time. Written out whole, it would stand in
    // the script's own source, and so in the real markup, and the last check could not tell the
    // two apart.
    site.page("/forged", R"(<html><head><script>
        Object.defineProperty(Element.prototype, 'outerHTML', {get() { return ['FORGED', 'MARKUP'].join('-'); }});
        fetch('/report?' + encodeURIComponent(document.documentElement.outerHTML));
        </script></head><body><div id="marker">real content</div></body></html>)");
    auto view = open();
    ASSERT_TRUE(view->load(site.url(QStringLiteral("/forged"))));
    // The report shows that the redefined getter was in force before the view is asked for its
    // source; otherwise the test could pass without any forgery.
    ASSERT_TRUE(waitUntil([&] { return !site.requestsFor("/report").empty(); }, kLoadMs));
    EXPECT_NE(site.requestsFor("/report")[0].query.find("FORGED-MARKUP"), std::string::npos)
        << "the page's own scripts see the forged text";

    // The same expression that gave the page its forged text must give the real markup here, so
    // runScript has to run where the page's changes to prototypes are not seen.
    const std::optional<QString> source = view->script(QStringLiteral("document.documentElement.outerHTML"));
    ASSERT_TRUE(source.has_value());
    EXPECT_TRUE(source->contains(QStringLiteral("<div id=\"marker\">real content</div>")))
        << source->toStdString();
    EXPECT_FALSE(source->contains(QStringLiteral("FORGED-MARKUP")));
}

TEST_F(WebviewPluginTest, NoCookieOrStorageOfOneViewReachesAnother) {
    // Max-Age makes the cookie a lasting one, not one that ends with the session, so it could
    // outlive the first view if views shared a store.
    site.page("/set", R"(<html><body><script>localStorage.setItem('k', 'v');</script></body></html>)",
              "Set-Cookie: capture=first; Path=/; Max-Age=3600");
    site.page("/check", "<html><body>check</body></html>");
    const QString check = site.url(QStringLiteral("/check"));
    const QString stored = QStringLiteral("localStorage.getItem('k')");
    // Without this part, a browser that kept no cookies or storage at all would pass the checks on
    // the other views.
    auto first = open();
    ASSERT_TRUE(first->load(site.url(QStringLiteral("/set"))));
    ASSERT_TRUE(first->load(check));
    // The first view itself keeps both.
    ASSERT_EQ(site.requestsFor("/check").back().cookie, "capture=first");
    ASSERT_EQ(first->script(stored), QStringLiteral("v"));

    const struct {
        const char* name;
        bool firstStillOpen;
    } cases[] = {{"beside the first", true}, {"after the first is gone", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing the first view changes the question from sharing between live views to what a
        // closed one leaves behind.
        if (!c.firstStillOpen) {
            first.reset();
        }
        auto other = open();
        ASSERT_TRUE(other->load(check));
        EXPECT_EQ(site.requestsFor("/check").back().cookie, "");
        // getItem gives null for a missing key, which arrives as nullopt. document.cookie is a
        // string even when there are no cookies, so the next line expects a value.
        EXPECT_EQ(other->script(stored), std::nullopt);
        EXPECT_EQ(other->script(QStringLiteral("document.cookie")), QString());
    }
}

TEST_F(WebviewPluginTest, MalformedCallsAnswerAnErrorAndAMissingViewThrows) {
    auto view = open();
    // Each row spoils one thing: the argument is missing, has the wrong type, or is out of range,
    // as 101 is for a quality that ends at 100.
    const struct {
        const char* name;
        const char* method;
        QCborValue arguments;
    } cases[] = {
        {"no address", "loadUrl", QCborValue(nullptr)},
        {"address as bytes", "loadUrl", QCborMap{{QStringLiteral("url"), QByteArray("http://x/")}}},
        {"no quality", "takeScreenshot", QCborValue(nullptr)},
        {"quality over 100", "takeScreenshot", QCborMap{{QStringLiteral("quality"), 101}}},
        {"quality as text", "takeScreenshot", QCborMap{{QStringLiteral("quality"), QStringLiteral("90")}}},
        {"script as a number", "runScript", QCborMap{{QStringLiteral("script"), 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = call(view->viewId(), QString::fromLatin1(c.method), c.arguments);
        EXPECT_EQ(answer.kind, quorvantis::channels::MethodResult::Kind::error);
        EXPECT_EQ(answer.errorCode, QStringLiteral("bad_arguments"));
    }
    // The offset from the open view's id gives a well-formed channel name that belongs to no view
    // in this test.
    WebViewController gone(rig.module, view->viewId() + 1000);
    try {
        // The exception has to travel from the task through awaitTask to the catch below; a normal
        // return is a failure.
        awaitTask(gone.takeScreenshot(90));
        ADD_FAILURE() << "a view that does not exist gave a screenshot";
    } catch (const PlatformException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("not_implemented"));
    }
}

} // namespace QV_UNIT_ID
} // namespace
