/*
 * Extracts files with chosen names into a real temporary folder and then inspects the disk. The
 * fixture puts the target folder beside one that must stay untouched, and most tests compare a
 * full listing of the tree, so a stray file shows up as well as a missing one. Listing and hashing
 * are left to the external tools find and sha256sum, which have to be installed, so the results do
 * not rest on the Qt file code that the tests share with the extraction.
 */
#include "proofs/decrypt/safe_extraction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvantis::proofs::SafeExtraction;

namespace {
namespace QV_UNIT_ID {

// Every path under folder, as find lists it, relative to folder.
QStringList everythingUnder(const QString& folder) {
    // Running inside the folder makes the paths start with "./", and -mindepth 1 leaves out the
    // folder itself. find does not follow symbolic links by default, so a link is listed as one
    // entry and its target is not entered.
    QProcess find;
    find.setWorkingDirectory(folder);
    find.start(QStringLiteral("find"),
               {QStringLiteral("."), QStringLiteral("-mindepth"), QStringLiteral("1")});
    EXPECT_TRUE(find.waitForFinished(20000));
    QStringList paths = QString::fromUtf8(find.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // find lists in directory order, which varies; expected lists therefore have to be sorted the
    // same way.
    paths.sort();
    return paths;
}

// The tool prints the digest, then blanks and the path, so the first field is the digest. For a
// missing file it prints none, and the comparison fails on an empty string.
QString sha256sum(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("sha256sum"), {path});
    EXPECT_TRUE(tool.waitForFinished(20000));
    return QString::fromLatin1(tool.readAllStandardOutput()).section(u' ', 0, 0);
}

// A parent folder that holds the chosen folder "chosen" beside a file and a folder the archive must not
// reach.
class SafeExtractionTest : public ::testing::Test {
protected:
    QTemporaryDir parent;
    QString chosen;

    void SetUp() override {
        ASSERT_TRUE(QDir(parent.path()).mkpath(QStringLiteral("chosen")));
        ASSERT_TRUE(QDir(parent.path()).mkpath(QStringLiteral("outside")));
        // The file is closed when SetUp returns, which puts its bytes on disk before a test
        // starts.
        QFile victim(parent.filePath(QStringLiteral("outside/victim.txt")));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("intact");
        chosen = parent.filePath(QStringLiteral("chosen"));
    }
    // What SetUp leaves behind, written as everythingUnder returns it; tests add the entries they
    // expect and sort again where needed.
    QStringList before() const {
        return {QStringLiteral("./chosen"), QStringLiteral("./outside"),
                QStringLiteral("./outside/victim.txt")};
    }
};

TEST_F(SafeExtractionTest, HostileNamesAreRefusedAndLeaveNothingOutsideTheFolder) {
    // Both links sit inside the chosen folder and point out of it, one to a folder and one to a
    // file. A check of the name alone would accept link/new.txt and planted.txt; the extraction
    // has to look at what is on disk.
    ASSERT_TRUE(QFile::link(parent.filePath(QStringLiteral("outside")),
                            parent.filePath(QStringLiteral("chosen/link"))));
    ASSERT_TRUE(QFile::link(parent.filePath(QStringLiteral("outside/victim.txt")),
                            parent.filePath(QStringLiteral("chosen/planted.txt"))));
    // Eighteen names: climbing with either separator, absolute, drive and network paths, Windows
    // device names in any case and with an extension, paths through the two links, empty and "."
    // segments, a control character and the empty name. They must be refused on this system too,
    // even where one would be a legal file name.
    const QStringList hostile = {
        QStringLiteral("../x"),         QStringLiteral("/abs"),
        QStringLiteral("a/../../x"),    QStringLiteral("C:\\x"),
        QStringLiteral("c:x"),          QStringLiteral("sub\\..\\..\\x"),
        QStringLiteral("CON"),          QStringLiteral("sub/nul.txt"),
        QStringLiteral("lpt1"),         QStringLiteral("link/victim.txt"),
        QStringLiteral("link/new.txt"), QStringLiteral("planted.txt"),
        QStringLiteral("a//b"),         QStringLiteral("./a"),
        QStringLiteral("a/"),           QStringLiteral("\\\\server\\share"),
        QStringLiteral("bell\x07.txt"), QString(),
    };
    QHash<QString, QByteArray> files;
    for (const QString& name : hostile) {
        files.insert(name, "pirate");
    }
    files.insert(QStringLiteral("ok.txt"), "sain");

    const SafeExtraction::Outcome outcome = SafeExtraction::extract(chosen, hostile, files);
    // A refused name is counted and passed over; it is not a failure and does not end the
    // extraction.
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.savedCount, 1);
    EXPECT_EQ(outcome.refusedCount, hostile.size());
    const QStringList expected =
        before() + QStringList{QStringLiteral("./chosen/link"), QStringLiteral("./chosen/ok.txt"),
                               QStringLiteral("./chosen/planted.txt")};
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(everythingUnder(parent.path()), sorted) << "only ok.txt was written";
    // The listing shows only paths, so a write through one of the links would go unnoticed there.
    // The content has to be read.
    QFile victim(parent.filePath(QStringLiteral("outside/victim.txt")));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "intact");
}

TEST_F(SafeExtractionTest, NamesLandInTheirSubFoldersWithTheirExactBytes) {
    const QStringList names = {QStringLiteral("report.pdf"), QStringLiteral("photos/IMG_1.JPG"),
                               QStringLiteral("a\\b\\c.txt"), QStringLiteral("metadata.json")};
    QHash<QString, QByteArray> files;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Each file gets its own content and length, from 900 bytes for the first to 927 for the
        // fourth, so files swapped between names would give a wrong digest.
        files.insert(names[i], QByteArray("contenu ").append(QByteArray::number(i)).repeated(100 + int(i)));
    }
    // Written before: replaced whole.
    QFile old(QDir(chosen).filePath(QStringLiteral("report.pdf")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far longer than the 900 bytes that replace it: writing over the start without truncating
    // would leave a tail and change the digest.
    old.write(QByteArray(50000, 'x'));
    old.close();

    // The second pass adds a trailing slash and also finds the files of the first. It must save
    // all four again: a file from an earlier extraction is replaced, not refused.
    for (const QString& folder : {chosen, chosen + QStringLiteral("/")}) {
        SCOPED_TRACE(folder.toStdString());
        const SafeExtraction::Outcome outcome = SafeExtraction::extract(folder, names, files);
        EXPECT_EQ(outcome.failure, std::nullopt);
        EXPECT_EQ(outcome.savedCount, 4);
        EXPECT_EQ(outcome.refusedCount, 0);
        EXPECT_EQ(everythingUnder(chosen), (QStringList{"./a", "./a/b", "./a/b/c.txt", "./metadata.json",
                                                        "./photos", "./photos/IMG_1.JPG", "./report.pdf"}));
        // The name as the archive gives it, then the path on disk. The two differ only where
        // backslashes became folders.
        const std::pair<QString, QString> written[] = {{"report.pdf", "report.pdf"},
                                                       {"photos/IMG_1.JPG", "photos/IMG_1.JPG"},
                                                       {"a\\b\\c.txt", "a/b/c.txt"},
                                                       {"metadata.json", "metadata.json"}};
        for (const auto& [name, path] : written) {
            EXPECT_EQ(sha256sum(QDir(chosen).filePath(path)),
                      QString::fromLatin1(
                          QCryptographicHash::hash(files.value(name), QCryptographicHash::Sha256).toHex()))
                << path.toStdString();
        }
    }
}

// Qt reads a path that starts with a colon as a resource path, so a folder called ":stray" needs
// care when it is created by its relative name.
TEST_F(SafeExtractionTest, AFolderNamedWithALeadingColonIsMadeInsideTheFolderNotTheWorkingDirectory) {
    const QString working = QDir::currentPath();
    // With the parent as working directory, a folder made there by mistake falls inside the tree
    // listed at the end.
    ASSERT_TRUE(QDir::setCurrent(parent.path()));
    const QStringList names = {QStringLiteral(":stray/note.txt")};
    const SafeExtraction::Outcome outcome =
        SafeExtraction::extract(chosen, names, {{names[0], QByteArrayLiteral("dedans")}});
    // The working directory belongs to the whole process, so it is restored before the checks and
    // later tests are not affected.
    ASSERT_TRUE(QDir::setCurrent(working));
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.savedCount, 1);
    QStringList expected = before() + QStringList{"./chosen/:stray", "./chosen/:stray/note.txt"};
    expected.sort();
    EXPECT_EQ(everythingUnder(parent.path()), expected);
}

TEST_F(SafeExtractionTest, AWriteThatFailsStopsTheExtractionAndKeepsWhatWasWritten) {
    // A name longer than any file system takes fails at the write, whoever runs the test.
    const QStringList names = {QStringLiteral("first.txt"), QString(300, u'x') + QStringLiteral(".txt"),
                               QStringLiteral("third.txt")};
    const QHash<QString, QByteArray> files{{names[0], "1"}, {names[1], "2"}, {names[2], "3"}};
    const SafeExtraction::Outcome outcome = SafeExtraction::extract(chosen, names, files);
    ASSERT_TRUE(outcome.failure);
    EXPECT_FALSE(outcome.failure->isEmpty());
    EXPECT_EQ(outcome.savedCount, 1);
    EXPECT_EQ(everythingUnder(chosen), QStringList{"./first.txt"}) << "no partial file is left";
}

TEST_F(SafeExtractionTest, ASecondNameLandingOnAWrittenPathIsRefusedAndTheFirstFileKept) {
    // One name per line; sous\d and sous/d name one path.
    QFile reproducer(
        QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/decrypt/names_landing_on_one_path.txt"));
    ASSERT_TRUE(reproducer.open(QIODevice::ReadOnly));
    const QStringList names = QString::fromUtf8(reproducer.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The counts below rest on this number: one file saved and seven refused make eight.
    ASSERT_EQ(names.size(), 8);
    QHash<QString, QByteArray> files;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Numbered contents tell which of the names supplied the file that was kept.
        files.insert(names[i], QByteArray("fichier ") + QByteArray::number(i));
    }
    const SafeExtraction::Outcome outcome = SafeExtraction::extract(chosen, names, files);
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.savedCount, 1);
    EXPECT_EQ(outcome.refusedCount, 7);
    EXPECT_EQ(everythingUnder(chosen), (QStringList{"./sous", "./sous/d"}));
    QFile written(QDir(chosen).filePath(QStringLiteral("sous/d")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The spelling with the backslash wins over the later ones. Within one extraction a written
    // path is not overwritten, unlike a file left from an earlier run.
    EXPECT_EQ(written.readAll(), files.value(QStringLiteral("sous\\d")));
}

// Names that resemble refused ones but must pass. Both separators split, while spaces, apostrophes
// and accents stay as they are. console.log merely begins like the device name CON, and "...txt"
// begins with dots without being the parent segment "..".
TEST(SafeExtractionNames, SegmentsOfAcceptedNames) {
    EXPECT_EQ(SafeExtraction::safeSegments(QStringLiteral("a/b\\c.txt")), (QStringList{"a", "b", "c.txt"}));
    EXPECT_EQ(SafeExtraction::safeSegments(QStringLiteral("rapport d'été.pdf")),
              QStringList{"rapport d'été.pdf"});
    EXPECT_EQ(SafeExtraction::safeSegments(QStringLiteral("console.log")), QStringList{"console.log"});
    EXPECT_EQ(SafeExtraction::safeSegments(QStringLiteral("...txt")), QStringList{"...txt"});
}

} // namespace QV_UNIT_ID
} // namespace
