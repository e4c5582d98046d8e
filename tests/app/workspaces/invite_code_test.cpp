/*
 * Checks key derivation, invite code generation, the digests of a code and the wrapping of a
 * workspace key for an invite. Expected keys and digests are read from JSON test data instead of
 * being computed here. The derivation is an asynchronous task that pauses on timers, so a test
 * either advances a fake timer source step by step or lets awaitTask run the task to its end. The
 * transport key depends on both the normal form of the code and the workspace id, which the last
 * test varies one at a time.
 */
#include "../../support/await_task.h"
#include "../../support/fake_timer_source.h"
#include "workspaces/invites/invite_code.h"
#include "workspaces/invites/pbkdf2_hmac_sha256.h"
#include "workspaces/invites/transport_key.h"
#include "workspaces/workspace_decryption_exception.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

using quorvantis::testing::awaitTask;
using quorvantis::testing::FakeTimerSource;
namespace ws = quorvantis::workspaces;

namespace {
namespace QV_UNIT_ID {

// EXPECT is used because ASSERT can't return from a function with a result. If the file doesn't
// open, the parser gets empty input and throws, which ends the test.
nlohmann::json vectorFile(const char* name) {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/workspaces/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return nlohmann::json::parse(file.readAll().toStdString());
}

QByteArray bytesOf(const nlohmann::json& text) {
    return QByteArray::fromStdString(text.get<std::string>());
}

TEST(InviteCodePbkdf2, AgreesWithOpenSslAndRfc7914) {
    for (const auto& vector : vectorFile("pbkdf2_vectors.json")["vectors"]) {
        const int iterations = vector["iterations"].get<int>();
        const QByteArray expected = QByteArray::fromHex(bytesOf(vector["keyHex"]));
        SCOPED_TRACE(vector["password"].get<std::string>() + " c=" + std::to_string(iterations));
        ws::Pbkdf2Parameters parameters;
        parameters.iterations = iterations;
        // The requested length follows the expected key, so vectors of different lengths can share
        // this loop.
        parameters.keyLength = static_cast<int>(expected.size());
        EXPECT_EQ(
            awaitTask(ws::pbkdf2HmacSha256(parameters, bytesOf(vector["salt"]), bytesOf(vector["password"]))),
            expected);
    }
}

TEST(InviteCodePbkdf2, PausesFortyNineTimesForOneMillisecondEach) {
    FakeTimerSource timers;
    const nlohmann::json vector = vectorFile("pbkdf2_vectors.json")["vectors"][4];
    // The derivation below runs with default parameters, so the vector at index 4 is comparable
    // only if it was made with 100000 iterations.
    ASSERT_EQ(vector["iterations"], 100000);
    auto derivation = ws::pbkdf2HmacSha256(ws::Pbkdf2Parameters{}, bytesOf(vector["salt"]),
                                           bytesOf(vector["password"]), timers);
    // Each pause adds one timer to the list: in round 3 there are three, and the last is the
    // pending one, due in 1 ms. Advancing by that millisecond resumes the work up to the next
    // pause.
    for (std::size_t pause = 1; pause <= 49; ++pause) {
        ASSERT_EQ(timers.timers.size(), pause);
        EXPECT_EQ(timers.timers.back()->due - timers.now, std::chrono::milliseconds(1));
        EXPECT_TRUE(!derivation.isReady());
        timers.advance(std::chrono::milliseconds(1));
    }
    // No fiftieth timer may appear: after the last pause the work runs straight through to the
    // result.
    EXPECT_EQ(timers.timers.size(), 49u);
    ASSERT_TRUE(derivation.isReady());
    EXPECT_EQ(awaitTask(std::move(derivation)), QByteArray::fromHex(bytesOf(vector["keyHex"])));
}

TEST(InviteCodePbkdf2, GivesTheInterfaceThreadBackDuringARealDerivation) {
    int ticks = 0;
    QTimer ticker;
    // The ticker fires only from this thread's event loop, so a tick shows that the loop got a
    // turn while the derivation was under way.
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    auto derivation = ws::pbkdf2HmacSha256(ws::Pbkdf2Parameters{}, "salt", "password");
    EXPECT_FALSE(derivation.isReady());
    awaitTask(std::move(derivation));
    EXPECT_GT(ticks, 0);
}

TEST(InviteCodeGeneration, SixteenUniformSymbolsInFourGroups) {
    // The alphabet leaves out I, O, 0 and 1: A-H, J-N and P-Z give 8 + 5 + 11 = 24 letters, and
    // 2-9 adds 8 digits, 32 symbols in all.
    static const QRegularExpression shape(QStringLiteral("^[A-HJ-NP-Z2-9]{4}(-[A-HJ-NP-Z2-9]{4}){3}$"));
    std::vector<std::set<QChar>> seen(16);
    std::set<QString> codes;
    for (int i = 0; i < 10000; ++i) {
        const QString code = ws::generateInviteCode();
        // Sixteen symbols and three hyphens.
        ASSERT_EQ(code.size(), 19);
        ASSERT_TRUE(shape.match(code).hasMatch()) << code.toStdString();
        // The normal form has no hyphens, so indices 0 to 15 address the symbols directly.
        const QString symbols = ws::normaliseInviteCode(code);
        for (int position = 0; position < 16; ++position) {
            seen[static_cast<std::size_t>(position)].insert(symbols[position]);
        }
        codes.insert(code);
    }
    // With 32^16, or 2^80, possible codes, a repeat among 10000 would point to a broken generator
    // rather than chance.
    EXPECT_EQ(codes.size(), 10000u);
    for (std::size_t position = 0; position < 16; ++position) {
        // Each symbol is expected about 312 times per position (10000 / 32), so one that never
        // turns up means a skewed choice.
        EXPECT_EQ(seen[position].size(), 32u) << "position " << position;
    }
}

TEST(InviteCodeDigests, MatchSha256sumOfTheNormalForm) {
    const nlohmann::json expected = vectorFile("invite_digests.json");
    const QString code = QString::fromStdString(expected["code"].get<std::string>());
    const QString typed = ws::normaliseInviteCode(code).toLower();
    EXPECT_EQ(ws::normaliseInviteCode(code).toStdString(), expected["normalForm"]);
    for (const QString& form : {code, typed, code.toLower()}) {
        SCOPED_TRACE(form.toStdString());
        EXPECT_EQ(ws::hashInviteCode(form).toStdString(), expected["hashInviteCode"]);
        EXPECT_EQ(ws::computeJoinToken(form).toStdString(), expected["computeJoinToken"]);
        EXPECT_EQ(ws::computeInviteJoinHash(form).toStdString(), expected["computeInviteJoinHash"]);
    }
    // A leading space counts as part of the code, so it changes the digests, unlike case and
    // hyphens.
    const QString spaced = QLatin1Char(' ') + code;
    EXPECT_EQ(ws::hashInviteCode(spaced).toStdString(), expected["hashWithLeadingSpace"]);
    EXPECT_NE(ws::computeJoinToken(spaced).toStdString(), expected["computeJoinToken"]);
}

TEST(InviteCodeTransportKey, OpensOnlyWithTheSameCodeInTheSameWorkspace) {
    const ws::WorkspaceCipher cipher;
    const ws::TransportKey transport(cipher);
    const QString workspace = QStringLiteral("0f8e2a36-4d1b-4c7e-9a55-3b2f6d8e1c90");
    const QString code = QStringLiteral("K7QP-2MXZ-9HTA-4RWE");
    const nlohmann::json expected = vectorFile("invite_digests.json");
    // The expected transport key holds for this workspace id only, so the constant above must
    // agree with the data file.
    ASSERT_EQ(expected["workspaceId"], workspace.toStdString());
    EXPECT_EQ(awaitTask(transport.deriveTransportKey(QStringLiteral("k7qp2mxz9hta4rwe"), workspace)),
              QByteArray::fromHex(bytesOf(expected["transportKeyHex"])));

    const QByteArray key = ws::WorkspaceCipher::generateWorkspaceKey();
    // Wrapped with the grouped capitals and unwrapped with the plain lower-case spelling, to show
    // that both lead to the same key.
    const QString wrapped = awaitTask(transport.wrapForInvite(key, code, workspace));
    EXPECT_EQ(awaitTask(transport.unwrapFromInvite(wrapped, QStringLiteral("k7qp2mxz9hta4rwe"), workspace)),
              key);
    struct Case {
        const char* name;
        QString code;
        QString workspace;
    };
    // Each row changes a single input: the last symbol from E to F, the workspace id, or a space
    // in front.
    const Case others[] = {
        {"another code", QStringLiteral("K7QP-2MXZ-9HTA-4RWF"), workspace},
        {"another workspace", code, QStringLiteral("6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3")},
        {"a leading space", QLatin1Char(' ') + code, workspace},
    };
    for (const Case& other : others) {
        SCOPED_TRACE(other.name);
        ::testing::internal::CaptureStdout();
        // Whatever is printed during the refused unwrap is captured and dropped, which keeps it
        // out of the test's own output.
        EXPECT_THROW(awaitTask(transport.unwrapFromInvite(wrapped, other.code, other.workspace)),
                     ws::WorkspaceDecryptionException);
        ::testing::internal::GetCapturedStdout();
    }
}

} // namespace QV_UNIT_ID
} // namespace
