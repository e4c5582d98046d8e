/*
 * Checks that workspace keys are unwrapped only at their proper length, and that a ring of
 * versioned keys opens items sealed under one of them. Console output is captured around the
 * calls, because the number of printed lines is part of what is tested: none when an item opens,
 * one when it cannot be opened.
 */
#include "../../support/await_task.h"
#include "workspaces/workspace_cipher.h"
#include "workspaces/workspace_decryption_exception.h"
#include "workspaces/workspace_key_ring.h"

#include <gtest/gtest.h>

using quorvantis::testing::awaitTask;
using quorvantis::workspaces::WorkspaceCipher;
using quorvantis::workspaces::WorkspaceDecryptionException;
using quorvantis::workspaces::WorkspaceKeyRing;

namespace {
namespace QV_UNIT_ID {

const QByteArray kWrappingKey = QByteArray(32, '\x11');

// Counts the console lines a call prints.
template <typename Call> int consoleLinesOf(Call&& call, std::string* console = nullptr) {
    ::testing::internal::CaptureStdout();
    // The call must not let an exception out, or the capture would stay open. Callers therefore
    // catch expected ones inside it with EXPECT_THROW.
    call();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (console) {
        *console = printed;
    }
    // Counts newline characters, so text printed without a final newline does not add a line.
    return static_cast<int>(std::count(printed.begin(), printed.end(), '\n'));
}

// Wrapping takes a key of any of these lengths; the refusal comes when unwrapping. 31 and 33 lie
// just beside the accepted 32, and 0 is the empty key.
TEST(WorkspaceKeyRingUnwrap, RefusesAWrapOfAnythingButThirtyTwoBytes) {
    const WorkspaceCipher cipher;
    for (const int length : {0, 31, 33}) {
        SCOPED_TRACE(length);
        const QString wrapped = awaitTask(cipher.wrapWorkspaceKey(QByteArray(length, '\x42'), kWrappingKey));
        std::string console;
        EXPECT_EQ(consoleLinesOf(
                      [&] {
                          EXPECT_THROW(awaitTask(cipher.unwrapWorkspaceKey(wrapped, kWrappingKey)),
                                       WorkspaceDecryptionException);
                      },
                      &console),
                  1);
        // rfind with position 0 can only match at the start, so this tests for a prefix.
        EXPECT_EQ(console.rfind("[WORKSPACE_CRYPTO] Décryptage échoué: ", 0), 0u) << console;
    }
    // The same round trip with 32 bytes gives the key back, so the refusals above are due to the
    // length alone.
    EXPECT_EQ(awaitTask(cipher.unwrapWorkspaceKey(
                  awaitTask(cipher.wrapWorkspaceKey(QByteArray(32, '\x42'), kWrappingKey)), kWrappingKey)),
              QByteArray(32, '\x42'));
}

class WorkspaceKeyRingOpening : public ::testing::Test {
protected:
    void SetUp() override {
        // Versions start at 1 and the vector at 0, so the key of version v is keys[v - 1];
        // sealedUnder() relies on this.
        for (qint64 version = 1; version <= 3; ++version) {
            keys.push_back(WorkspaceCipher::generateWorkspaceKey());
            ring.add(version, keys.back());
        }
    }
    QString sealedUnder(qint64 version, const QString& text) {
        return awaitTask(cipher.encryptWorkspaceString(text, keys.at(static_cast<std::size_t>(version - 1))));
    }

    WorkspaceCipher cipher;
    std::vector<QByteArray> keys;
    WorkspaceKeyRing ring;
};

// The recorded version is a hint, not a condition. An item sealed under 2 but recorded as 7 finds
// no key 7 in a ring of 1 to 3, and still opens with key 2 without printing a line.
TEST_F(WorkspaceKeyRingOpening, OpensAnItemUnderItsOwnVersionOrAnyOtherQuietly) {
    struct Case {
        const char* name;
        qint64 sealedWith;
        qint64 recorded;
    };
    const Case cases[] = {
        {"a version 1 proof in a version 3 ring", 1, 1},
        {"the newest version", 3, 3},
        {"recorded as 3, sealed under 1", 1, 3},
        {"recorded as a version the ring lacks", 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sealed = sealedUnder(c.sealedWith, QStringLiteral("Bail commercial"));
        EXPECT_EQ(consoleLinesOf(
                      [&] { EXPECT_EQ(awaitTask(ring.decrypt(sealed, c.recorded)), "Bail commercial"); }),
                  0);
    }
    EXPECT_EQ(ring.newestVersion(), 3);
    EXPECT_EQ(ring.keyOf(2), keys[1]);
    // A version the ring lacks gives an empty array, so callers have to check for that before
    // using the key.
    EXPECT_TRUE(ring.keyOf(4).isEmpty());
    // An empty text comes back empty instead of failing as undecryptable.
    EXPECT_EQ(awaitTask(ring.decrypt(QString(), 1)), QString());
}

TEST_F(WorkspaceKeyRingOpening, PrintsOneLineWhenNoKeyOpens) {
    const QString foreign =
        awaitTask(cipher.encryptWorkspaceString(QStringLiteral("x"), QByteArray(32, '\x01')));
    std::string console;
    // The ring holds three keys and none fits, yet only one line may appear: failed attempts are
    // not reported one by one.
    EXPECT_EQ(consoleLinesOf(
                  [&] { EXPECT_THROW(awaitTask(ring.decrypt(foreign, 2)), WorkspaceDecryptionException); },
                  &console),
              1);
    EXPECT_EQ(console.rfind("[WORKSPACE_CRYPTO] Décryptage échoué: ", 0), 0u) << console;
    // A ring without keys fails in the same way, with the exception and a single line.
    const WorkspaceKeyRing empty;
    EXPECT_EQ(consoleLinesOf(
                  [&] { EXPECT_THROW(awaitTask(empty.decrypt(foreign, 1)), WorkspaceDecryptionException); }),
              1);
}

} // namespace QV_UNIT_ID
} // namespace
