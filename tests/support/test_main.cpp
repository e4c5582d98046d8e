#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!QV_TEST_NEEDS_DISPLAY && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("com.quorvantis"));
    QApplication::setApplicationName(QStringLiteral("quorvantis"));
    return RUN_ALL_TESTS();
}
