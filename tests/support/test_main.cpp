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
    // As the runner does, for the embedded browser that a test on the display may open. Offscreen tests go
    // without: the shared context loads the GL driver, whose allocations outlive its unloading.
    if (QV_TEST_NEEDS_DISPLAY) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("com.quorvantis"));
    QApplication::setApplicationName(QStringLiteral("quorvantis"));
    return RUN_ALL_TESTS();
}
