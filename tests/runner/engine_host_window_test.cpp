/*
 * Checks when and how the runner's window appears, with a test module in place of the application.
 * Each test builds a project around a module path, opens the window and then polls, because the
 * first frame may come after createWindow has returned. Environment variables tell the module what
 * to do and a text file in a temporary folder carries back what it did, so the variables must be
 * set before the window is created.
 */
#include "../support/wait_until.h"
#include "engine_host_window.h"

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvantis::EngineProject;
using quorvantis::runner::EngineHostWindow;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

EngineProject projectWith(const std::string& modulePath) {
    EngineProject project = EngineProject::fromDataFolder("data");
    project.modulePath = modulePath;
    return project;
}

class EngineHostWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("QV_TEST_MODULE_OUT", dir.filePath("out.txt").toUtf8());
        // The environment outlives a single test, so the mode and the probe that other tests
        // change are put back here.
        qputenv("QV_TEST_MODULE_MODE", "show");
        qunsetenv("QV_TEST_MODULE_PROBE");
    }
    QString output() const {
        QFile file(dir.filePath("out.txt"));
        // A file that does not exist yet reads as an empty text, so a wait on its content simply
        // goes on.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    const std::string module = QString(QV_TEST_MODULE).toStdString();
    QTemporaryDir dir;
};

TEST_F(EngineHostWindowTest, StaysHiddenUntilTheModuleHasDrawnItsFirstFrame) {
    EngineHostWindow window(projectWith(module));
    ASSERT_TRUE(window.createWindow("quorvantis", QPoint(10, 10), QSize(1280, 720)));
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(window.windowTitle(), "quorvantis");
    auto* root = window.findChild<QWidget*>("testRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isVisible());
}

TEST_F(EngineHostWindowTest, NeverShownWhenTheModuleDrawsNothing) {
    qputenv("QV_TEST_MODULE_MODE", "never");
    EngineHostWindow window(projectWith(module));
    ASSERT_TRUE(window.createWindow("quorvantis", QPoint(10, 10), QSize(1280, 720)));
    ASSERT_TRUE(waitUntil([&] { return output().contains("END"); }));
    // This wait is meant to run out. END shows that the module got that far, and only from then on
    // does the time without a window count.
    EXPECT_FALSE(waitUntil([&] { return window.isVisible(); }, 500));
}

TEST_F(EngineHostWindowTest, IsPlacedAtTheScaledOriginAndSizeAndTheViewFillsIt) {
    const double scale = QvGetDpiForMonitor(nullptr) / 96.0;
    EngineHostWindow window(projectWith(module));
    ASSERT_TRUE(window.createWindow("quorvantis", QPoint(10, 10), QSize(1280, 720)));
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    const qreal ratio = window.screen()->devicePixelRatio();
    // Qt gives the geometry in logical pixels, so it is multiplied back to physical ones. At 144
    // dpi the scale is 1.5 and the expected rectangle is 15, 15, 1920, 1080.
    const QRect physical(QPointF(window.geometry().topLeft() * ratio).toPoint(),
                         QSizeF(QSizeF(window.geometry().size()) * ratio).toSize());
    EXPECT_EQ(physical, QRect(int(10 * scale), int(10 * scale), int(1280 * scale), int(720 * scale)));

    auto* view = window.findChild<QWidget*>("engineView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), window.rect());
    window.resize(800, 500);
    ASSERT_TRUE(waitUntil([&] { return view->geometry() == window.rect(); }));
}

TEST_F(EngineHostWindowTest, FailsWithoutShowingWhenTheModuleCannotBeLoaded) {
    EngineHostWindow window(projectWith(dir.filePath("missing/app.so").toStdString()));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(window.createWindow("quorvantis", QPoint(10, 10), QSize(1280, 720)));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Failed to create view controller.\n"), std::string::npos);
    EXPECT_FALSE(waitUntil([&] { return window.isVisible(); }, 300));
}

TEST_F(EngineHostWindowTest, TheModuleReachesThePluginsThroughTheirChannels) {
    qputenv("QV_TEST_MODULE_PROBE", "quorvantis/url_launcher");
    EngineHostWindow window(projectWith(module));
    ASSERT_TRUE(window.createWindow("quorvantis", QPoint(10, 10), QSize(1280, 720)));
    // Any PROBE text ends the wait, so a different answer fails the next check instead of running
    // into the time limit.
    ASSERT_TRUE(waitUntil([&] { return output().contains("PROBE"); }));
    EXPECT_TRUE(output().contains("PROBE notImplemented"));
}

} // namespace QV_UNIT_ID
} // namespace
