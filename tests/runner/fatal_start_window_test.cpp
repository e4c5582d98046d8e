// The application module started in the runner's window from assets broken the way an installation can
// be: the start stops at its fatal step, the window shows why, and the process is to end with 1.
#include "../support/copy_folder.h"
#include "../support/qt_printers.h"
#include "../support/wait_until.h"
#include "engine_host_window.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

using quorvantis::EngineProject;
using quorvantis::runner::EngineHostWindow;
using quorvantis::testing::copyFolder;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

struct BrokenAssets {
    const char* name;
    const char* file; // below the asset folder, replaced by content
    const char* content;
    const char* message;
    const char* error; // part of the error shown in the details
};

void PrintTo(const BrokenAssets& assets, std::ostream* out) {
    *out << assets.name;
}

class FatalStartWindowTest : public ::testing::TestWithParam<BrokenAssets> {};

TEST_P(FatalStartWindowTest, ShowsWhichStepFailedAndAsksForExitCodeOne) {
    const BrokenAssets& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The diagnostics log and the language choice land here, not in the user's folders.
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    const QString assets = dir.filePath("assets");
    ASSERT_TRUE(copyFolder(QStringLiteral(QV_BUNDLE_DIR "/data/assets"), assets));
    QFile broken(QDir(assets).filePath(c.file));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(c.content);
    broken.close();

    EngineProject project = EngineProject::fromDataFolder(QV_BUNDLE_DIR "/data");
    project.assetsPath = assets.toStdString();
    EngineHostWindow window(project);
    ASSERT_TRUE(window.createWindow("quorvantis", QPoint(10, 10), QSize(1280, 720)));
    QLabel* message = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            message = window.findChild<QLabel*>("startupFailureMessage");
            return message != nullptr && window.isVisible();
        },
        20000));
    EXPECT_EQ(message->text(), QString::fromUtf8(c.message));
    auto* details = window.findChild<QPlainTextEdit*>("startupFailureDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->toPlainText().contains(QString::fromUtf8(c.error)))
        << details->toPlainText().toStdString();
    EXPECT_EQ(window.exitCode(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    FatalSteps, FatalStartWindowTest,
    ::testing::Values(
        BrokenAssets{"UnreadableTranslations", "translations/fr.json", "{\"ui.main.error\": ",
                     "Les textes de l'application n'ont pas pu être chargés.", "Traductions illisibles : "},
        BrokenAssets{"BackendOriginWithAnImpossiblePort", ".env", "VEK_BACKEND_URL=http://127.0.0.1:99999\n",
                     "La connexion aux services en ligne n'a pas pu être préparée.", "identityToolkitUrl"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace QV_UNIT_ID
} // namespace
