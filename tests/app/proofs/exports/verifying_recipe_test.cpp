// VERIFYING.md run as its reader would: the commands of its "sh recipe" blocks, in order, in one bash,
// against a proof the pipeline anchored at the stand-in, with the package and the capsule the exports make.
// The document is the script, so the two cannot drift apart.
#include "identity/pqc/pqc_service.h"
#include "identity/services/identity_service.h"
#include "notarisation_backend_fixture.h"
#include "proofs/capsule/pcap_export_service.h"
#include "proofs/exports/download_proof_package.h"
#include "proofs/proof_package_writer.h"
#include "python_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <map>

using quorvantis::notarisation::AnchoringType;
using quorvantis::notarisation::NotarisationInput;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::testing::BackendClient;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// Two minutes in milliseconds, applied to each wait on its own: anchoring the proof, building the
// capsule and one run of the recipe.
constexpr int kRunMs = 120000;
const QString kPassword = QStringLiteral("Forêt ancienne 42");

// The "sh recipe" blocks of VERIFYING.md, joined in order.
QString recipeScript(int* blocks) {
    // An unreadable document gives an empty script and leaves the count untouched. The fixture
    // starts that count at 0, so the check for 9 blocks then fails.
    QFile file(QStringLiteral(QV_SOURCE_DIR "/VERIFYING.md"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    // Multiline mode ties ^ and $ to line ends, and the dot also matches line breaks, so one match
    // spans a whole block. The lazy .*? stops at the first closing fence; a greedy one would
    // swallow everything up to the last. A fence that says only "sh" is not matched and stays out
    // of the script.
    static const QRegularExpression block(QStringLiteral("^```sh recipe\\n(.*?)^```$"),
                                          QRegularExpression::MultilineOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    QString script;
    *blocks = 0;
    for (auto it = block.globalMatch(text); it.hasNext();) {
        // The added line break keeps the last command of one block apart from the first of the
        // next. As the blocks end up in one file run by one bash, a variable set in an early block
        // is still there in a later one.
        script += it.next().captured(1) + QLatin1Char('\n');
        ++*blocks;
    }
    return script;
}

// The fatal check returns from this helper only: the test is marked as failed, but the caller goes
// on with its next line.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened reads the same as an empty one, so the failure shows later, in the
// step that uses the bytes.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the reader is given and where the public services are.
struct RecipeInputs {
    // The archive, manifest and token are kept as parts, not as a finished zip, so a forgery can
    // alter one of them before run() packs them.
    QByteArray archive;
    nlohmann::ordered_json manifest;
    std::optional<QString> tokenB64;
    QByteArray capsule;
    QString password;
    // Keyed by file name. run() writes each entry under that name, so changing a value here
    // changes the file the recipe compares.
    std::map<QString, QByteArray> originals;
    QString backendOrigin;
};

struct RecipeRun {
    // Stays at -1 when the recipe runs out of time or is ended by a signal, so neither can pass
    // for success.
    int exitCode = -1;
    QString output;
};

// The recipe's tools and a proof of the given kind; skips where a tool is missing.
class RecipeFixture : public quorvantis::testing::NotarisationBackendFixture {
protected:
    void prepare(AnchoringType type) {
        for (const char* tool : {"bash", "openssl", "curl", "unzip", "sha256sum", "node"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        if (!QFileInfo::exists(QStringLiteral(QV_SOURCE_DIR "/tests/tools/noble_mldsa87/node_modules/"
                                                            "@noble/post-quantum/package.json"))) {
            GTEST_SKIP() << "tests/tools/noble_mldsa87 is not installed (npm ci)";
        }
        // One interpreter must have all three modules, since run() offers the recipe a single
        // python3.
        python = PythonRunner::find(
            {QStringLiteral("cbor2"), QStringLiteral("argon2"), QStringLiteral("cryptography")});
        if (!python) {
            GTEST_SKIP() << "no python3 with cbor2, argon2 and cryptography";
        }
        script = recipeScript(&blocks);
        inputs = genuineInputs(type);
    }

    // A proof of two files anchored by the pipeline, its package's parts and its capsule.
    RecipeInputs genuineInputs(AnchoringType type) {
        RecipeInputs made;
        // The first content is 16 bytes repeated 400 times, 6400 bytes; the second is one short
        // line. The space and the accent in the first name also test the quoting in the recipe's
        // commands.
        made.originals = {{QStringLiteral("contrat signé.pdf"), QByteArray("%PDF-1.7 contrat").repeated(400)},
                          {QStringLiteral("annexe.txt"), QByteArray("Annexe du 3 mars\n")}};
        NotarisationInput in;
        for (const auto& [name, bytes] : made.originals) {
            in.files.append(chosen.filePath(name));
            writeBytes(in.files.back(), bytes);
        }
        in.title = QStringLiteral("Contrat « été »");
        in.fileName = QStringLiteral("archive_%1.zip").arg(now);
        in.anchoringType = type;
        in.password = kPassword;
        in.recoveryPhrase = QString::fromLatin1(kPhrase);
        expectBackups(1);
        record = runTask(repository->createNotarisation(in), kRunMs);
        // Checked here because the token copied into the inputs below comes from this record;
        // without a good stamp the timestamp steps could not hold.
        EXPECT_EQ(record.timestampStatus, QStringLiteral("ok"));

        made.archive =
            readBytes(documentsFolder.filePath(QStringLiteral("vault_") + record.fileHash + ".bin"));
        // A fixed UTC time keeps the manifest independent of the day the test runs. The capsule's
        // clock is fixed too, 58 seconds later.
        made.manifest = quorvantis::proofs::proofPackageManifest(
            record, QDateTime(QDate(2026, 3, 1), QTime(10, 15, 2), QTimeZone::utc()),
            localisation.tr("ui.notarisation_bundle_detail.pour_dechiffrer_archive_chiffree_bin"));
        made.tokenB64 = record.tsSignatureB64;
        // The service is a temporary that lives until the end of this statement. That is long
        // enough, because runTask hands back the finished bytes.
        made.capsule = runTask(capsuleService().buildCapsuleBytes(record, false), kRunMs);
        made.password = kPassword;
        made.backendOrigin = origin;
        return made;
    }

    // Shares the fixture's box and documents folder, so the capsule is built from the same stored
    // state as the package. The signedInUid callback holds this, so the service must not outlive
    // the fixture.
    quorvantis::proofs::PcapExportService capsuleService() {
        quorvantis::proofs::PcapExportService::Parts parts;
        parts.pqc = std::make_shared<quorvantis::identity::PqcService>();
        parts.identity = std::make_shared<quorvantis::identity::IdentityService>(*box);
        parts.store = box;
        parts.documentsFolder = documentsFolder.path();
        parts.signedInUid = [this]() -> std::optional<QString> {
            return uid;
        };
        parts.clock = [] {
            return QDateTime(QDate(2026, 3, 1), QTime(10, 16, 0), QTimeZone::utc());
        };
        return quorvantis::proofs::PcapExportService(std::move(parts));
    }

    // The recipe in a fresh folder, with the inputs named as its preamble names them.
    RecipeRun run(const RecipeInputs& given) {
        // Both folders are deleted on return, so each run starts from nothing and a forged file
        // cannot leak into the next case. The process must therefore have ended before any return.
        QTemporaryDir work;
        QTemporaryDir bin;
        EXPECT_TRUE(work.isValid() && bin.isValid());
        const QString inputsFolder = work.filePath(QStringLiteral("given"));
        QDir().mkpath(inputsFolder + QStringLiteral("/originals"));
        const QString package =
            inputsFolder + QStringLiteral("/Quorvantis_Contrat_") + record.fileHash.left(8) + ".zip";
        // Packed anew from the given parts on every run, which is how a forged archive or manifest
        // reaches the recipe. The file names still use the genuine record's hash, 8 characters
        // here and 12 for the capsule.
        writeBytes(package,
                   quorvantis::proofs::writeProofPackageZip(given.archive, given.manifest, given.tokenB64));
        const QString capsule =
            inputsFolder + QStringLiteral("/preuve_") + record.fileHash.left(12) + ".pcapc";
        writeBytes(capsule, given.capsule);
        for (const auto& [name, bytes] : given.originals) {
            writeBytes(inputsFolder + QStringLiteral("/originals/") + name, bytes);
        }
        const QString folder = work.filePath(QStringLiteral("check"));
        QDir().mkpath(folder);
        // What `npm install @noble/post-quantum@0.8.0` in the working folder gives.
        QFile::link(QStringLiteral(QV_SOURCE_DIR "/tests/tools/noble_mldsa87/node_modules"),
                    folder + QStringLiteral("/node_modules"));
        // The interpreter that has the recipe's modules, as the first python3 on PATH.
        const QString interpreter = QStandardPaths::findExecutable(python->program());
        QFile::link(interpreter, bin.filePath(QStringLiteral("python3")));
        writeBytes(work.filePath(QStringLiteral("recipe.sh")), script.toUtf8());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("PACKAGE"), package);
        environment.insert(QStringLiteral("CAPSULE"), capsule);
        environment.insert(QStringLiteral("ORIGINALS"), inputsFolder + QStringLiteral("/originals"));
        environment.insert(QStringLiteral("GATEWAY"), origin + QStringLiteral("/ledger"));
        environment.insert(QStringLiteral("BACKEND"), given.backendOrigin);
        environment.insert(QStringLiteral("PASSWORD"), given.password);
        // Fixes the locale, so the tools' messages stay in English and accented names are treated
        // as UTF-8 whatever the machine is set to.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        // One channel keeps standard output and standard error in a single text, so the step lines
        // can be searched in order wherever a tool prints them.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // With -e the script stops at the first failing command, -u makes an unset variable an
        // error, and pipefail lets a failure inside a pipe count. The forgery test relies on this:
        // a failed step must end the run with a non-zero code.
        process.start(QStringLiteral("bash"), {QStringLiteral("-euo"), QStringLiteral("pipefail"),
                                               work.filePath(QStringLiteral("recipe.sh"))});
        RecipeRun result;
        // Blocking here is safe: the stand-in serves on a thread of its own.
        if (!process.waitForFinished(kRunMs)) {
            process.kill();
            // Waits for the killed process to be gone before the temporary folders are removed.
            process.waitForFinished();
            result.output = QStringLiteral("<the recipe did not finish>");
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = QString::fromUtf8(process.readAll());
        return result;
    }

    // Made on first use and kept until the fixture goes, because its server has to answer while
    // the recipe runs.
    BackendClient& otherStandIn() {
        if (!m_other) {
            m_other = std::make_unique<BackendClient>(false);
        }
        return *m_other;
    }

    QTemporaryDir chosen;
    std::optional<PythonRunner> python;
    QString script;
    int blocks = 0;
    // Always the genuine record: run() names its files after it even when the inputs are forged.
    NotarisationRecord record;
    RecipeInputs inputs;

private:
    std::unique_ptr<BackendClient> m_other;
};

class VerifyingRecipeTest : public RecipeFixture, public ::testing::WithParamInterface<AnchoringType> {
protected:
    void SetUp() override {
        RecipeFixture::SetUp();
        prepare(GetParam());
    }
};

// The forgeries are the same for both kinds of proof.
class VerifyingRecipeForgeryTest : public RecipeFixture {
protected:
    void SetUp() override {
        RecipeFixture::SetUp();
        prepare(AnchoringType::proofOnly);
    }
};

// What each step prints when it holds, in the recipe's order.
const QStringList kStepLines = {
    QStringLiteral("proof/archive_chiffree.bin: OK"),
    QStringLiteral("ledger record: OK"),
    QStringLiteral("signature: OK"),
    QStringLiteral("Status: Granted."),
    QStringLiteral("Verification: OK"),
    QStringLiteral("capsule: OK"),
    QStringLiteral("annexe.txt: OK"),
    QStringLiteral("contrat signé.pdf: OK"),
};

TEST_P(VerifyingRecipeTest, AGenuineProofChecksOutWithTheRecipesCommandsAlone) {
    // Guards against a block that was added, dropped or given a different fence; a change to the
    // document's blocks has to change this number too.
    EXPECT_EQ(blocks, 9);
    const RecipeRun result = run(inputs);
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    qsizetype from = 0;
    for (const QString& line : kStepLines) {
        SCOPED_TRACE(line.toStdString());
        const qsizetype at = result.output.indexOf(line, from);
        EXPECT_GE(at, 0) << result.output.toStdString();
        // A missing line gives -1, which indexOf would read as "start at the last character".
        // Keeping the larger value leaves the search where it was, so one missing step does not
        // make the later ones fail as well.
        from = std::max(from, at);
    }
    // The stamped digest the recipe rebuilds is the token's, not the bare fingerprint.
    EXPECT_FALSE(result.output.contains(QStringLiteral("stamped digest ") + record.fileHash));
    // The line must appear for fullArchive and must be absent for proofOnly, so both directions
    // are checked.
    EXPECT_EQ(result.output.contains(QStringLiteral("the ledger carries the archive itself")),
              GetParam() == AnchoringType::fullArchive);
    EXPECT_TRUE(result.output.contains(QStringLiteral("by the proof's own key")));
}

TEST_F(VerifyingRecipeForgeryTest, EachForgeryStopsTheRecipeAtTheStepThatChecksIt) {
    const struct {
        const char* name;
        std::function<void(RecipeInputs&)> forge;
        // The first step line that must be missing; every line before it is printed.
        QString failsAt;
    } cases[] = {
        {"one byte of the archive changed",
         [](RecipeInputs& in) { in.archive[in.archive.size() - 1] = char(in.archive.back() ^ 1); },
         kStepLines[0]},
        {"the manifest names another key",
         [](RecipeInputs& in) {
             // The first character becomes 1 if it was 0 and 0 otherwise, so the key always
             // differs while its length stays the same. The archive is untouched, so the first
             // step line must still be printed.
             std::string key = in.manifest["publicKey"];
             key[0] = key[0] == '0' ? '1' : '0';
             in.manifest["publicKey"] = key;
         },
         kStepLines[1]},
        {"the authority's root is another one's",
         [this](RecipeInputs& in) {
             in.backendOrigin = QString::fromStdString(otherStandIn().server->origin());
         },
         kStepLines[4]},
        {"one byte of the capsule's signature changed",
         [](RecipeInputs& in) {
             // Flipping the lowest bit always changes the byte and keeps the length, for example
             // 0x41 becomes 0x40.
             in.capsule[in.capsule.size() - 2] = char(in.capsule.at(in.capsule.size() - 2) ^ 1);
         },
         kStepLines[5]},
        {"a wrong password", [](RecipeInputs& in) { in.password = QStringLiteral("Forêt ancienne 43"); },
         kStepLines[6]},
        {"an original file changed",
         [](RecipeInputs& in) { in.originals[QStringLiteral("annexe.txt")] = "Annexe du 4 mars\n"; },
         kStepLines[6]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case forges a fresh copy, so the forgeries do not add up.
        RecipeInputs forged = inputs;
        c.forge(forged);
        const RecipeRun result = run(forged);
        EXPECT_NE(result.exitCode, 0) << result.output.toStdString();
        EXPECT_FALSE(result.output.contains(c.failsAt)) << result.output.toStdString();
        // Takes the lines before the failing one: for the foreign root that is index 4, so the
        // first four must be there. For the changed archive it is index 0 and nothing is required.
        // This shows that the recipe stopped at the right step and not earlier.
        for (const QString& line : kStepLines.mid(0, kStepLines.indexOf(c.failsAt))) {
            EXPECT_TRUE(result.output.contains(line)) << line.toStdString() << "\n"
                                                      << result.output.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothAnchorings, VerifyingRecipeTest,
                         ::testing::Values(AnchoringType::proofOnly, AnchoringType::fullArchive),
                         [](const auto& info) {
                             // Gives the two instances readable name endings instead of 0 and 1.
                             return info.param == AnchoringType::fullArchive ? "FullArchive" : "ProofOnly";
                         });

} // namespace QV_UNIT_ID
} // namespace
