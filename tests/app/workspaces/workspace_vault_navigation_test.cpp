/*
 * Checks how the workspace notifier keeps track of the open folder, using a real client and
 * folders stored under the workspace key. Navigation and deletion go through the notifier, and the
 * tests then read the resulting state and the log. The folders must be decrypted before a test
 * starts, so the setup waits for them.
 */
#include "workspace_admin_clients.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

const QString kOpenFolder = QStringLiteral("5d4c3b2a-1f0e-4d9c-8b7a-695847362510");
const QString kOtherFolder = QStringLiteral("6e5d4c3b-2a1f-4e0d-9c8b-7a6958473621");

// A's workspace with B and C, A having it selected and both folders listed.
class WorkspaceVaultNavigation : public quorvantis::testing::WorkspaceAdminClients {
public:
    void SetUp() override {
        makeTrio();
        putFolder(kOpenFolder, std::nullopt, QStringLiteral("Contrats"), *A().state().workspaceKey);
        putFolder(kOtherFolder, std::nullopt, QStringLiteral("Devis"), *A().state().workspaceKey);
        // Metadata is counted rather than folders, because an entry there means that the name has
        // also been decrypted.
        ASSERT_TRUE(waitUntil([&] { return A().state().directoryMetadata.size() == 2; }, kWithinPolls));
    }
};

TEST_F(WorkspaceVaultNavigation, OpensAnyFolderClearsTheErrorAndSaysSo) {
    EXPECT_TRUE(A().state().directoriesLoaded);
    // The id is taken as given, without a check against the listed folders.
    A().notifier().navigateToDirectory(QStringLiteral("not-a-folder"));
    EXPECT_EQ(A().state().currentDirectoryId, QStringLiteral("not-a-folder"));
    EXPECT_TRUE(A().logged(QStringLiteral("[WORKSPACE_PROVIDER] Navigation vers le dossier: not-a-folder")));

    // A failed selection leaves its error in the state; a navigation clears it.
    awaitTask(A().notifier().selectWorkspace(QStringLiteral("00000000-0000-4000-8000-000000000000")));
    ASSERT_TRUE(A().state().error.has_value());
    // The failed selection also resets the load flag that was true at the start of the test.
    EXPECT_FALSE(A().state().directoriesLoaded);
    A().notifier().navigateToDirectory(std::nullopt);
    EXPECT_EQ(A().state().error, std::nullopt);
    EXPECT_EQ(A().state().currentDirectoryId, std::nullopt);
    EXPECT_TRUE(A().logged(QStringLiteral("[WORKSPACE_PROVIDER] Navigation vers le dossier: null")));
}

TEST_F(WorkspaceVaultNavigation, DeletingTheOpenFolderShowsTheRootAndAnotherKeepsIt) {
    A().notifier().navigateToDirectory(kOpenFolder);
    // The other folder goes first, while the open one still exists, so the two outcomes can be
    // told apart.
    ASSERT_TRUE(awaitTask(A().notifier().deleteWorkspaceDirectory(kOtherFolder)));
    EXPECT_EQ(A().state().currentDirectoryId, kOpenFolder);
    ASSERT_TRUE(awaitTask(A().notifier().deleteWorkspaceDirectory(kOpenFolder)));
    EXPECT_EQ(A().state().currentDirectoryId, std::nullopt);
}

} // namespace QV_UNIT_ID
} // namespace
