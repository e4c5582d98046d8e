// tokenHasImprint on real RFC 3161 replies: the stand-in's authority, which stamps the proof's imprint,
// and openssl's own authority over chosen digests.
#include "../stand_in_anchoring.h"
#include "identity/services/archive_service.h"
#include "proofs/capsule/proof_capsule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvantis::identity::ArchiveService;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::proofs::buildProofCapsule;
using quorvantis::proofs::tokenHasImprint;
using quorvantis::testing::anchorAtStandIn;
using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

// Returns the program's exit code, or -1 when it cannot start, crashes or runs longer than two
// minutes, so none of these can pass for the 0 of success.
int run(const QString& program, const QStringList& args, const QString& folder = {}) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, args);
    if (!process.waitForFinished(120000)) {
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// ASSERT_TRUE needs a void function and leaves only this one: the caller goes on after a failure.
// The file is closed on return, so openssl can read it at once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened gives empty bytes, which the test turns into a failure before it
// looks at the flag.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the stamped JSON by hand, so that the expected digest does not come from the code under
// test. Key order, the absence of spaces and the bare number 1 all count, as one changed byte
// gives another digest. The values go in unescaped and must therefore hold no quotes or
// backslashes.
QString imprintDigestHex(const NotarisationRecord& record) {
    const QString json =
        QStringLiteral(R"({"fileHash":"%1","pqcAlgorithm":"%2","publicKey":"%3","signature":"%4","v":1})")
            .arg(record.fileHash, record.pqcAlgorithm, record.publicKey, record.signature);
    return QString::fromLatin1(QCryptographicHash::hash(json.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// One proof anchored at the stand-in: the record the client keeps of it, with the authority's token.
class CapsuleRealTokensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked before anything is anchored; a skip in SetUp also keeps the test body from
        // running.
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
            GTEST_SKIP() << "openssl is not installed";
        }
        ASSERT_TRUE(dir.isValid());
        record =
            anchorAtStandIn(backend, QByteArray("files/bail.pdf"), QStringLiteral("mot-de-passe")).record;
        writeFile(path("root.pem"),
                  QByteArray::fromStdString(backend.get("/control/timestamp-authority/root.pem").raw));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A reply of openssl's own authority (a throw-away EC key and certificate) over a digest.
    QByteArray opensslReply(const QString& digestHex) {
        // The paths are relative, so the openssl calls that use this file must run with the
        // temporary folder as their working directory.
        const QString config = QStringLiteral(
            "[ tsa ]\ndefault_tsa = own\n[ own ]\ndir = .\nserial = ./serial\nsigner_cert = ./tsa.pem\n"
            "signer_key = ./tsa.key\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\ndigests = sha256\n"
            "ess_cert_id_alg = sha256\n");
        writeFile(path("tsa.cnf"), config.toLatin1());
        writeFile(path("serial"), "01\n");
        // The critical timeStamping usage is needed because openssl refuses a signer certificate
        // without it. The key is left unencrypted by -nodes, so no call waits for a passphrase.
        EXPECT_EQ(run(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                       "-keyout", "tsa.key", "-out", "tsa.pem", "-subj", "/CN=Other TSA", "-days", "2",
                       "-addext", "extendedKeyUsage=critical,timeStamping"},
                      dir.path()),
                  0);
        // The digest is passed ready-made, so no data file is hashed here; -cert asks for the
        // signer's certificate inside the reply.
        EXPECT_EQ(run(QStringLiteral("openssl"),
                      {"ts", "-query", "-digest", digestHex, "-sha256", "-cert", "-out", "query.tsq"},
                      dir.path()),
                  0);
        EXPECT_EQ(run(QStringLiteral("openssl"),
                      {"ts", "-reply", "-config", "tsa.cnf", "-queryfile", "query.tsq", "-out", "reply.tsr"},
                      dir.path()),
                  0);
        // Each call writes over the same files, so the reply is handed back as bytes and not as a
        // path.
        return readFile(path("reply.tsr"));
    }

    BackendClient backend;
    QTemporaryDir dir;
    NotarisationRecord record;
};

// The flag is about the stamped digest and not about who stamped it: a token from openssl's own
// authority gives 1 when it covers the proof's imprint, and 0 when it covers anything else.
TEST_F(CapsuleRealTokensTest, TheImprintFlagFollowsWhatTheTokenStamps) {
    ASSERT_EQ(record.timestampStatus, QStringLiteral("ok"));
    const QByteArray standIn = ArchiveService::decodeBase64(*record.tsSignatureB64);
    writeFile(path("stand_in.tsr"), standIn);
    // The outside check of the stand-in's token: openssl verifies it over the imprint digest.
    EXPECT_EQ(run(QStringLiteral("openssl"), {"ts", "-verify", "-in", path("stand_in.tsr"), "-CAfile",
                                              path("root.pem"), "-digest", imprintDigestHex(record)}),
              0);
    // The same token must not verify over the bare file hash, which shows that the authority
    // stamped the digest of the JSON.
    EXPECT_NE(run(QStringLiteral("openssl"), {"ts", "-verify", "-in", path("stand_in.tsr"), "-CAfile",
                                              path("root.pem"), "-digest", record.fileHash}),
              0);

    // Only the algorithm text differs. A token over this copy's imprint is checked against the
    // unchanged record and must give 0, so the text is part of what is stamped.
    NotarisationRecord otherAlgorithm = record;
    otherAlgorithm.pqcAlgorithm = QStringLiteral("Crystals-Dilithium-5");
    const struct {
        const char* name;
        QByteArray token;
        int expected;
    } cases[] = {
        {"the stand-in's token", standIn, 1},
        {"openssl over the proof's imprint digest", opensslReply(imprintDigestHex(record)), 1},
        {"openssl over the bare fingerprint", opensslReply(record.fileHash), 0},
        {"openssl over the imprint of another algorithm text", opensslReply(imprintDigestHex(otherAlgorithm)),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty token means that a step of openssl failed, and a flag of 0 would then prove
        // nothing.
        ASSERT_FALSE(c.token.isEmpty());
        EXPECT_EQ(tokenHasImprint(record, c.token), c.expected);
        // The capsule takes its token from the record as base64, so each token is put into a copy;
        // the flag must come out the same as from the direct call.
        NotarisationRecord stamped = record;
        stamped.tsSignatureB64 = QString::fromLatin1(c.token.toBase64());
        EXPECT_EQ(buildProofCapsule(stamped, QStringLiteral("t"), "key", std::nullopt).imprint, c.expected);
    }
}

} // namespace QV_UNIT_ID
} // namespace
