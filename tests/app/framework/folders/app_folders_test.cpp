#include "folders/app_folders.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {

TEST(AppFolders, UseTheApplicationsOwnFoldersNeverTheUsersDocuments) {
    QStandardPaths::setTestModeEnabled(true);
    const QString documents = fw::AppFolders::documents();
    const QString support = fw::AppFolders::applicationSupport();
    EXPECT_TRUE(QDir(documents).exists());
    EXPECT_TRUE(QDir(support).exists());
    EXPECT_NE(documents, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_TRUE(documents.endsWith("/com.quorvantis/quorvantis")) << documents.toStdString();
    EXPECT_TRUE(support.endsWith("/com.quorvantis/quorvantis")) << support.toStdString();
    EXPECT_TRUE(QDir(fw::AppFolders::temporary()).exists());
}

} // namespace
