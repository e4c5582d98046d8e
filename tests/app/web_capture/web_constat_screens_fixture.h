#pragma once

#include "../verification/scripted_file_selector.h"
#include "fake_timer_source.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "platform/file_selector_provider.h"
#include "printing_rig.h"
#include "screenshot.h"
#include "state/provider_container.h"
#include "theme/app_theme.h"
#include "wait_until.h"
#include "web_capture/capture/web_constat_mobile_layout.h"
#include "web_capture/hub/web_capture_hub_providers.h"
#include "web_capture/web_capture_providers.h"
#include "web_constat_service_fixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <memory>

namespace quorvantis::testing {

// The web capture screens over the stand-in: the capture service of WebConstatServiceFixture in a root
// scope with the real printing plugin for its reports, a scripted save dialog, the fixture's clock with
// timers the test moves, a navigator whose root stands for the home, the desktop-only notice and a stand-in
// capture page.
class WebConstatScreensFixture : public WebConstatServiceFixture {
protected:
    FakeTimerSource timers;
    ScriptedFileSelector files{module};
    PrintingRig printing;
    std::unique_ptr<framework::state::ProviderContainer> scope;
    std::unique_ptr<framework::Navigator> navigator;
    int capturePagesMade = 0;

    void SetUp() override {
        WebConstatServiceFixture::SetUp();
        // The base SetUp() has already built service through remake() by now. The screens use a
        // second instance, made below from the completed parts, over the same box and documents
        // folder.
        parts.assetFolder = QStringLiteral(QV_BUILD_DIR "/bundle/data/assets");
        parts.printingClient = [this] {
            return &printing.client;
        };
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        std::vector<framework::state::ProviderOverride> overrides;
        overrides.push_back(framework::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(web_capture::webConstatServiceProvider.overrideWithValue(
            std::make_shared<web_capture::WebConstatService>(parts)));
        // The cast hands over the interface pointer, so the value has the provider's type rather
        // than that of the scripted class.
        overrides.push_back(
            framework::fileSelectorProvider.overrideWithValue(static_cast<framework::FileSelector*>(&files)));
        // The lambda reads now at each call, so assigning now in a test moves the screens' clock.
        // That assignment does not fire timers, which are moved separately.
        overrides.push_back(web_capture::webConstatDetailClockProvider.overrideWithValue(
            web_capture::WebConstatDetailClock{[this] { return now; }, &timers}));
        web_capture::WebCapturePages pages;
        pages.newCapture = [this] {
            // Lets a test tell whether the capture page was built at all, or more than once.
            ++capturePagesMade;
            auto* page = new QLabel(QStringLiteral("capture"));
            page->setObjectName(QStringLiteral("standInCapturePage"));
            return page;
        };
        pages.desktopOnlyNotice = [this] {
            return new web_capture::WebConstatMobileLayout(localisation);
        };
        overrides.push_back(web_capture::webCapturePagesProvider.overrideWithValue(pages));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
        navigator = std::make_unique<framework::Navigator>([] {
            auto* home = new QLabel(QStringLiteral("home"));
            home->setObjectName(QStringLiteral("standInHome"));
            return home;
        });
    }

    void TearDown() override {
        // Undone in reverse order of creation, and before the base tears down what the service
        // works against. Left to the destructors, both would outlive the base's TearDown().
        navigator.reset();
        scope.reset();
        WebConstatServiceFixture::TearDown();
    }

    void showNavigator(QSize size = {1280, 720}) {
        navigator->resize(size);
        navigator->show();
        // A window that is not exposed in time is recorded as a failure, but the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(navigator.get()));
    }

    // Searches all descendants but not root itself. The result is null when no widget has both the
    // name and the type T.
    template <typename T = QWidget> T* find(QWidget& root, const QString& name) {
        return root.findChild<T*>(name);
    }
    // A page as the browser would have shot it, written over path.
    static void writeScreenshot(const QString& path) {
        QImage shot(1280, 720, QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter painter(&shot);
        painter.fillRect(0, 0, 1280, 90, QColor(0x2C, 0x3E, 0x50));
        painter.fillRect(80, 150, 620, 40, QColor(0xDD, 0xDD, 0xDD));
        // Eight bars of text, 44 pixels apart and each 60 shorter than the last: tops run from 230
        // to 538, widths from 1000 to 580.
        for (int line = 0; line < 8; ++line) {
            painter.fillRect(80, 230 + line * 44, 1000 - line * 60, 18, QColor(0xEE, 0xEE, 0xEE));
        }
        // Painting has to end before the image is saved; the painter's destructor would run only
        // after that.
        painter.end();
        // A failed assertion leaves this helper only, not the test that called it.
        ASSERT_TRUE(shot.save(path, "PNG"));
    }
    static QString snackBarText(QWidget& host) {
        framework::SnackBar* bar = framework::SnackBar::current(host);
        // No bar and a bar with empty text compare equal for the caller.
        return bar == nullptr ? QString() : bar->text();
    }
};

} // namespace quorvantis::testing
