#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (!QV_TEST_NEEDS_DISPLAY && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("com.quorvantis"));
    QApplication::setApplicationName(QStringLiteral("quorvantis"));
    const int status = RUN_ALL_TESTS();
    // A build still waiting when its container went away ends from the event loop; let what the last
    // test's teardown queued run, so it is neither lost nor reported as a leak.
    QCoreApplication::sendPostedEvents();
    return status;
}
