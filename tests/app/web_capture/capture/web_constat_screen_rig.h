/*
 * Sets up the capture page for tests: a provider container whose services point at local servers,
 * a navigator with a root page under the capture page, and helpers to find, press and photograph
 * widgets. SetUp builds the servers, then the services, the container and the navigator; a test
 * then calls open(), which pushes the page and waits for the layout of that width. State put
 * through notifier() goes through the container to the page, and what the page closes with arrives
 * in closedWith. TearDown takes things down in the opposite direction, as the page uses the
 * container and the container refers to the rig.
 */
#pragma once

#include "../web_constat_service_fixture.h"
#include "dialog_driver.h"
#include "identity/identity_providers.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "network/sntp_responder.h"
#include "shell/root/responsive_layout.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "wait_until.h"
#include "web_capture/capture/web_constat_desktop_layout.h"
#include "web_capture/capture/web_constat_mobile_layout.h"
#include "web_capture/capture/web_constat_screen.h"
#include "web_capture/capture/web_constat_screen_state.h"
#include "web_capture/capture_session_providers.h"
#include "web_capture/web_capture_providers.h"
#include "web_view_rig.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace quorvantis::testing {

// The capture state with a way for a test to put it in any phase, as the screen would find it.
class ScriptedWebConstatNotifier : public web_capture::WebConstatNotifier {
public:
    using WebConstatNotifier::WebConstatNotifier;
    // Replaces the whole state and not single fields. A test that wants to keep the captures
    // starts from a copy of the current state.
    void put(web_capture::WebConstatState state) { setState(std::move(state)); }
};

// The capture page in a navigator over a root page, its state over the stand-in (SNTP, IP echo,
// anchoring for a signed-in user), the real embedded browser, a stored recovery phrase, and the
// finalisation's pauses recorded with what the progress panel showed at each.
class WebConstatScreenRig : public WebConstatServiceFixture {
protected:
    // The first two values are what the state held at a pause and the next two what the panel
    // showed at that moment. Keeping both lets a test tell a wrong state from a panel that was not
    // updated.
    struct Pause {
        QString statusText;
        double progress;
        QString shownStatus;
        int shownBar;
        std::chrono::milliseconds duration;
    };

    // Runs on the test server's clock, so both agree on what time it is.
    backend::SntpResponder sntp{backend.server->clock()};
    // The runner's plugins on a running engine: the browser panel's view is the webview plugin's.
    WebViewRig browser;
    std::unique_ptr<framework::state::ProviderContainer> scope;
    // Declared after the container and the browser rig, so that it is destroyed before them even
    // when TearDown does not get to it.
    std::unique_ptr<framework::Navigator> navigator;
    // Not owned here: the page belongs to the navigator once pushed. It is good for as long as
    // that page stands, and each open() sets it anew.
    web_capture::WebConstatScreen* screen = nullptr;
    std::vector<Pause> pauses;
    // What the page closed with; shared with the push, which may end after the test.
    std::shared_ptr<std::optional<QVariant>> closing = std::make_shared<std::optional<QVariant>>();
    // Three cases: empty while the page is open, an invalid QVariant when it closed without a
    // value, and a valid one when it closed with a result. It refers to what closing points at, so
    // a test clears it with reset() and must not give closing another target.
    std::optional<QVariant>& closedWith = *closing;

    void SetUp() override {
        WebConstatServiceFixture::SetUp();
        // Port 0 asks for a free port. This comes before the audit's settings, which need the
        // number that was given.
        ASSERT_GT(sntp.start(0), 0);
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        // The phrase has to be in the box before the identity service is used on it.
        box->seed(QString::fromLatin1(identity::IdentityService::kMnemonicKey), QString::fromLatin1(kPhrase));
        const auto console = captureLog();
        auto audit = std::make_shared<web_capture::EnvironmentAudit>(
            std::make_shared<framework::HttpClient>(),
            web_capture::EnvironmentAudit::Settings{
                QUrl(origin + QStringLiteral("/ip?format=json")),
                {QStringLiteral("127.0.0.1"), static_cast<quint16>(sntp.port())},
                std::chrono::milliseconds(400)},
            std::chrono::system_clock::now, console);
        auto pages = std::make_shared<web_capture::PageCaptureService>(
            documentsFolder.path(), std::chrono::system_clock::now, console);
        std::vector<framework::state::ProviderOverride> overrides;
        overrides.push_back(framework::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(web_capture::environmentAuditProvider.overrideWithValue(audit));
        overrides.push_back(web_capture::pageCaptureServiceProvider.overrideWithValue(pages));
        overrides.push_back(web_capture::webConstatServiceProvider.overrideWithValue(
            std::make_shared<web_capture::WebConstatService>(parts)));
        overrides.push_back(identity::identityServiceProvider.overrideWithValue(
            std::make_shared<identity::IdentityService>(*box)));
        // The function runs when the notifier is first needed. It is this override that makes the
        // cast in notifier() valid.
        overrides.push_back(web_capture::webConstatProvider.overrideWith([this] {
            return std::make_shared<ScriptedWebConstatNotifier>(
                [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
                    // Read when a pause is asked for, not when the notifier is built; reading the
                    // provider while it is being created would go round in a circle.
                    const web_capture::WebConstatState& now = state();
                    pauses.push_back({now.statusText, now.progress, shownText("webConstatProgressStatus"),
                                      shownBar(), duration});
                    // Returns without waiting, so a pause of 500 ms is written down but costs the
                    // test nothing.
                    co_return;
                });
        }));
        overrides.push_back(framework::platformViewHostProvider.overrideWithValue(&browser.views));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
        navigator = std::make_unique<framework::Navigator>([] {
            auto* root = new QLabel(QStringLiteral("accueil"));
            root->setObjectName(QStringLiteral("rootTestPage"));
            return root;
        });
        // The container and the localisation are attached to the navigator before a page is pushed
        // into it.
        scope->attachTo(*navigator);
        localisation.attachTo(*navigator);
    }
    void TearDown() override {
        // The pages go first, while the container and the localisation they use still exist.
        navigator.reset();
        // Widgets given to deleteLater() would otherwise wait for an event loop and outlive the
        // container, which goes next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope.reset();
        sntp.stop();
        WebConstatServiceFixture::TearDown();
    }

    ScriptedWebConstatNotifier& notifier() {
        return static_cast<ScriptedWebConstatNotifier&>(scope->notifier(web_capture::webConstatProvider));
    }
    // Refers to the container's state, so a test that compares before and after takes a copy.
    const web_capture::WebConstatState& state() { return scope->read(web_capture::webConstatProvider); }

    // Pushes the page for a result at size and waits for the layout of that width.
    void open(QSize size) {
        // The size is set before the page exists, so that the layout built first is the one for
        // this width.
        navigator->resize(size);
        navigator->show();
        screen = new web_capture::WebConstatScreen(*scope);
        // What the coroutine needs is passed as parameters and not captured: the lambda object is
        // gone at the end of this statement, while parameters live in the coroutine's frame until
        // the page closes. The shared pointer is copied for the same reason.
        framework::startDetached([](framework::Navigator& navigator, QWidget* page,
                                    std::shared_ptr<std::optional<QVariant>> closed) -> QCoro::Task<> {
            QVariant result = co_await navigator.pushForResult(page, QStringLiteral("/web-constat"));
            *closed = std::move(result);
        }(*navigator, screen, closing));
        // A failure here ends open() but not the test that called it.
        ASSERT_TRUE(waitUntil([this] { return current() != nullptr && current()->isVisible(); }));
    }
    void resize(QSize size) {
        navigator->resize(size);
        QApplication::processEvents();
        // After the resize current() means the layout for the new width, so this also waits until
        // that layout has been built and shown.
        ASSERT_TRUE(waitUntil([this] { return current() != nullptr && current()->isVisible(); }));
    }
    // Uses the application's own limit, so the helpers follow if it is moved. The limit itself
    // counts as wide.
    bool wide() const { return navigator->width() >= shell::ResponsiveLayout::desktopMinimumWidth; }
    QWidget* current() const {
        // The cast gives both branches one type. The result is null while the layout for this
        // width has not been built, which is why open() and resize() test for that.
        return wide() ? static_cast<QWidget*>(screen->desktopLayout()) : screen->mobileLayout();
    }
    // Needs a desktop layout: after opening at a narrow width there may be none to refer to.
    web_capture::WebConstatDesktopLayout& desktop() const { return *screen->desktopLayout(); }

    // The one on screen when there is one (a page closed waits for its deletion).
    template <typename W> W* part(const QString& name) const {
        const auto widgets = navigator->findChildren<W*>(name);
        const auto visible =
            std::find_if(widgets.begin(), widgets.end(), [](const W* widget) { return widget->isVisible(); });
        // With several of one name the visible one wins, and with none visible the first is
        // returned, so hidden widgets can be examined too. If there is no match the failure is
        // recorded and null is returned; a caller that uses the result directly has to know that
        // the widget exists.
        W* widget = visible != widgets.end() ? *visible : widgets.value(0, nullptr);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    bool shown(const QString& name) const {
        const auto widgets = navigator->findChildren<QWidget*>(name);
        // A widget that does not exist counts as not shown. Visible also means that its parents
        // are, so a part of a hidden layout gives false.
        return std::any_of(widgets.begin(), widgets.end(),
                           [](const QWidget* widget) { return widget->isVisible(); });
    }
    QString shownText(const char* name) const {
        // Also called from the recorded pauses, so it copes with a navigator that is not there. A
        // missing or hidden label gives an empty text.
        auto* label = navigator ? navigator->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label != nullptr && label->isVisible() ? label->text() : QString();
    }
    int shownBar() const {
        auto* bar = navigator ? navigator->findChild<QProgressBar*>(QStringLiteral("webConstatProgressBar"))
                              : nullptr;
        // -1 cannot be mistaken for a bar on screen that stands at 0.
        return bar != nullptr && bar->isVisible() ? bar->value() : -1;
    }
    void click(const QString& name) {
        auto* button = part<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        // A mouse click on a disabled button has no effect, so the test would fail later and
        // further from the cause.
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString snack() const {
        // A page opened narrow may have no desktop layout yet, and that reads as no message.
        const framework::SnackBar* bar =
            screen->desktopLayout() ? framework::SnackBar::current(desktop()) : nullptr;
        return bar != nullptr ? bar->text() : QString();
    }
    void dismissSnack() {
        if (framework::SnackBar* bar = framework::SnackBar::current(desktop())) {
            bar->dismiss();
        }
    }
    void screenshot(const QString& name) {
        // The second pass takes up events that the first one posted, so that the picture shows the
        // settled window.
        QApplication::processEvents();
        QApplication::processEvents();
        keep(navigator->grab().toImage(), name);
    }
    // Into $QV_SCREENSHOT_DIR when set, and with the build for a look after any run.
    void keep(const QImage& image, const QString& name) const {
        // For example web_constat_captured_1280x720.png. The size is in the name so that one step
        // taken at two widths gives two files; the same step at the same width overwrites the
        // last.
        const QString file = QStringLiteral("web_constat_%1_%2x%3.png")
                                 .arg(name)
                                 .arg(navigator->width())
                                 .arg(navigator->height());
        // An unset variable gives an empty string, which is skipped. Whether a file could be
        // written is not checked, so a picture that cannot be saved does not fail a test.
        for (const QString& folder : {qEnvironmentVariable("QV_SCREENSHOT_DIR"),
                                      QStringLiteral(QV_BUILD_DIR "/test-artifacts/web_capture")}) {
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                image.save(QDir(folder).filePath(file));
            }
        }
    }
    // A dialog of the page with what lies under it, as the window shows them.
    void screenshotWith(QWidget& dialog, const QString& name) {
        QApplication::processEvents();
        // The grab holds the navigator and its child widgets but no separate windows, so the
        // dialog is grabbed by itself and painted over the darkened page.
        QImage image = navigator->grab().toImage();
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(0, 0, 0, 90));
        const QPoint at = navigator->mapFromGlobal(dialog.mapToGlobal(QPoint(0, 0)));
        // A position of (0, 0) or one outside the picture is taken as unknown, and the dialog is
        // centred: one 420 wide in a picture 1280 wide starts at (1280 - 420) / 2 = 430.
        const QPoint centred =
            at.isNull() || !image.rect().contains(at)
                ? QPoint((image.width() - dialog.width()) / 2, (image.height() - dialog.height()) / 2)
                : at;
        painter.drawPixmap(centred, dialog.grab());
        // The painter has to let go of the image before it is saved.
        painter.end();
        keep(image, name);
    }

    // A PNG of a page: a plain colour with a darker band, at size.
    static QByteArray pagePng(QColor colour, QSize size = {1280, 720}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QPainter painter(&image);
        // The band takes a sixth of the height, 120 of 720 rows.
        painter.fillRect(QRect(0, 0, size.width(), size.height() / 6), colour.darker(160));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Fixed values, so that two states built with it compare equal. The address is from a range
    // reserved for documentation, and the negative offset shows a sign of its own.
    web_capture::WebConstatAuditReport report(qint64 offsetMs = -7, bool proxy = false) const {
        return {QStringLiteral("203.0.113.7"), offsetMs, proxy, QStringLiteral("linux Debian GNU/Linux 12"),
                QStringLiteral("2026-12-16T09:59:58.004Z")};
    }
};

} // namespace quorvantis::testing
