#include "folders/app_folders.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

TEST(AppFolders, UseTheApplicationsOwnFoldersNeverTheUsersDocuments) {
    QStandardPaths::setTestModeEnabled(true);
    const QString documents = fw::AppFolders::documents();
    const QString support = fw::AppFolders::applicationSupport();
    EXPECT_TRUE(QDir(documents).exists());
    EXPECT_TRUE(QDir(support).exists());
    EXPECT_NE(documents, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_TRUE(support.endsWith("/com.quorvantis/quorvantis")) << support.toStdString();
    // A folder of its own inside the application-support folder: rules that delete files there by name
    // never reach the log or the settings beside it.
    EXPECT_EQ(documents, support + "/documents");
    EXPECT_TRUE(QDir(fw::AppFolders::temporary()).exists());
}

} // namespace QV_UNIT_ID
} // namespace
