/*
 * Runs the diagnostic logger against temporary folders with a clock and a console that the tests
 * control, then compares the log file, the console lines and the pending lines. A line logged
 * before initialise() waits in memory; initialise() chooses the file and writes the waiting lines
 * followed by two banner lines, after which lines go straight to the file. The failure tests take
 * away the folder or the file and check that logging goes on. The last test uses the process's own
 * logger instead, from eight threads at once.
 */
#include "folders/app_folders.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/startup/crash_handlers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <latch>
#include <map>
#include <thread>
#include <vector>

using quorvantis::framework::AppFolders;
using quorvantis::shell::DiagnosticLogger;
using namespace std::chrono;

namespace {
namespace QV_UNIT_ID {

constexpr char kBanner[] = "---------------- NOUVEL APPEL DE DÉMARRAGE ----------------";
constexpr char kPlatform[] = "Plateforme identifiée comme de production/test.";

// 2026-03-01T09:15:02 UTC plus the given microseconds.
system_clock::time_point at(long micros) {
    return system_clock::time_point(seconds(1772356502) + microseconds(micros));
}

// The application's folders as a start finds them: its own data home, so the application-support folder
// and the documents folder inside it come from AppFolders as in the application.
class DiagnosticLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected stamps are in local time, so the zone is fixed to UTC to make them hold on
        // any machine. tzset() makes the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_TRUE(home.isValid());
        // Set before the folders are asked for, because their paths depend on this variable.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        support = AppFolders::applicationSupport();
        documents = AppFolders::documents();
    }
    // A logger of its own per start, as each process has one.
    DiagnosticLogger newLogger() {
        // Both callbacks refer to the fixture, not to the logger. A test moves the time by
        // assigning now, and every logger made here writes to the same console list.
        return DiagnosticLogger([this] { return now; }, [this](const QString& line) { console << line; });
    }
    QString logPath() const { return QDir(support).filePath("quorvantis_diagnostics.log"); }
    QString logFile() const {
        QFile file(logPath());
        // A file that cannot be opened reads as an empty string, so a missing log shows up as a
        // failed comparison.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static void start(DiagnosticLogger& started) {
        auto task = started.initialise();
        // The task has to be complete on return, since the tests read the file right after it
        // without running an event loop. A failure here leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(task.isReady());
    }
    void initialise() { start(logger); }
    // The two banner lines of a start at the given time.
    static QString banners(const QString& stamp) {
        // Both lines carry the same stamp because the tests' clock stands still during a start.
        return "[" + stamp + "] " + kBanner + "\n[" + stamp + "] " + kPlatform + "\n";
    }

    QTemporaryDir home;
    QString support;
    QString documents;
    system_clock::time_point now = at(481000);
    QStringList console;
    // Declared last: the folder, the clock and the console that its callbacks use are constructed
    // before it and destroyed after it.
    DiagnosticLogger logger = newLogger();
};

TEST_F(DiagnosticLoggerTest, FormatsLocalTimeWithMicrosecondsOnlyWhenThereAreAny) {
    struct Case {
        long micros;
        // The fraction has three digits when the microseconds are a multiple of 1000 and six
        // otherwise: 481000 gives .481, 481730 gives .481730, and 1 gives .000001.
        const char* expected;
    } cases[] = {{481000, "[2026-03-01T09:15:02.481] m"},
                 {481730, "[2026-03-01T09:15:02.481730] m"},
                 {1, "[2026-03-01T09:15:02.000001] m"},
                 {0, "[2026-03-01T09:15:02.000] m"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        now = at(c.micros);
        EXPECT_EQ(logger.formatLine("m"), c.expected);
    }
}

TEST_F(DiagnosticLoggerTest, WritesPendingLinesThenTheBannersThenEachLineAsItComes) {
    logger.log("[STARTUP] 0. avant");
    // The clock moves on between logging and the start. The waiting line must keep .481, the time
    // it was logged, while the banners carry .482.
    now = at(482000);
    initialise();
    logger.log("[STARTUP] 1. ligne\nsur deux lignes");
    EXPECT_EQ(logFile(),
              "[2026-03-01T09:15:02.481] [STARTUP] 0. avant\n"
              "[2026-03-01T09:15:02.482] ---------------- NOUVEL APPEL DE DÉMARRAGE ----------------\n"
              "[2026-03-01T09:15:02.482] Plateforme identifiée comme de production/test.\n"
              "[2026-03-01T09:15:02.482] [STARTUP] 1. ligne\nsur deux lignes\n");
    // The waiting line, the two banners and the last message. A message with a line break counts
    // as one console entry.
    EXPECT_EQ(console.size(), 4);
    EXPECT_TRUE(logger.pendingLines().empty());
}

TEST_F(DiagnosticLoggerTest, ASecondStartAppendsToTheLogOfTheFirst) {
    initialise();
    logger.log("[STARTUP] 1. premier lancement");
    now = at(483000);
    // A second logger stands for a second process. Its waiting line goes after everything the
    // first one wrote and before its own banners.
    DiagnosticLogger second = newLogger();
    second.log("[STARTUP] 0. avant");
    start(second);
    second.log("[STARTUP] 1. second lancement");
    EXPECT_EQ(logFile(), banners("2026-03-01T09:15:02.481") +
                             "[2026-03-01T09:15:02.481] [STARTUP] 1. premier lancement\n"
                             "[2026-03-01T09:15:02.483] [STARTUP] 0. avant\n" +
                             banners("2026-03-01T09:15:02.483") +
                             "[2026-03-01T09:15:02.483] [STARTUP] 1. second lancement\n");
}

// A first start writes its lines, the log then grows to the given size, and the next start decides.
TEST_F(DiagnosticLoggerTest, TheNextStartDeletesOnlyALogLargerThanFiveMebibytes) {
    // The two sizes lie on either side of the limit: a log of exactly kMaxLogBytes is kept, and
    // one byte more makes the next start delete it.
    for (const qint64 size : {DiagnosticLogger::kMaxLogBytes, DiagnosticLogger::kMaxLogBytes + 1}) {
        SCOPED_TRACE(size);
        // The log left by the previous round would otherwise be extended by this one.
        QFile::remove(logPath());
        DiagnosticLogger first = newLogger();
        start(first);
        first.log("[STARTUP] 1. premier lancement");
        const QString firstRun = logFile();
        QFile grown(logPath());
        // Growing the file fills it with zero bytes after the first run's text, so that text can
        // still be recognised at the beginning.
        ASSERT_TRUE(grown.resize(size));

        DiagnosticLogger next = newLogger();
        start(next);
        const qint64 kept = size > DiagnosticLogger::kMaxLogBytes ? 0 : size;
        // Sizes are counted in UTF-8 bytes, not characters: the É in the banner takes two bytes.
        const QByteArray nextRun = banners("2026-03-01T09:15:02.481").toUtf8();
        // At the limit the file holds kMaxLogBytes plus the new banners; one byte above it, the
        // banners alone.
        EXPECT_EQ(QFileInfo(logPath()).size(), kept + nextRun.size());
        QFile log(logPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        // The beginning of the file tells the cases apart: the first run's text if the log was
        // kept, the new banners if it was deleted.
        EXPECT_EQ(log.read(kept > 0 ? firstRun.toUtf8().size() : nextRun.size()),
                  kept > 0 ? firstRun.toUtf8() : nextRun);
    }
}

TEST_F(DiagnosticLoggerTest, RemovesAStrayLogFromTheDocumentsFolderAndKeepsTheLog) {
    // The same old line goes into both folders. Each file is closed at the end of its round, so
    // the text is on disk before the logger starts.
    for (const QString& folder : {support, documents}) {
        QFile file(QDir(folder).filePath("quorvantis_diagnostics.log"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[2026-02-28T08:00:00.000] veille\n");
    }
    initialise();
    EXPECT_FALSE(QFileInfo::exists(QDir(documents).filePath("quorvantis_diagnostics.log")));
    EXPECT_EQ(logFile(), "[2026-02-28T08:00:00.000] veille\n" + banners("2026-03-01T09:15:02.481"));
}

TEST_F(DiagnosticLoggerTest, WithoutAnApplicationSupportFolderTheLinesStayInMemory) {
    // A file where the data home should be: no folder can be made below it.
    QFile blocker(QDir(home.path()).filePath("not-a-folder"));
    // Opening the file for writing creates it, which is all this test needs from it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The variable changes after the fixture has made its logger, so the failure depends on the
    // folder being looked up during initialise().
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker.fileName()));
    logger.log("avant");
    initialise();
    EXPECT_FALSE(logger.filePath().has_value());
    // Only "avant" is waiting: after the failed start neither the banners nor the failure report
    // has joined the pending lines.
    ASSERT_EQ(logger.pendingLines().size(), 1u);
    ASSERT_EQ(console.size(), 2);
    EXPECT_TRUE(console[1].startsWith("[DIAGNOSTIC] Échec d'initialisation du fichier de log: "))
        << console[1].toStdString();
}

TEST_F(DiagnosticLoggerTest, AFileThatCannotBeWrittenIsReportedAndTheCallerGoesOn) {
    // A folder where the log file should be: every open fails, whatever the user's rights.
    ASSERT_TRUE(QDir().mkpath(logPath()));
    logger.log("avant");
    initialise();
    // Drops what the start reported, so that the two entries below come from the next line alone.
    console.clear();
    logger.log("après");
    // The line itself reaches the console first, followed by the report that the file could not be
    // written.
    ASSERT_EQ(console.size(), 2);
    EXPECT_TRUE(console[0].endsWith("] après"));
    EXPECT_TRUE(console[1].startsWith("[DIAGNOSTIC] Échec d'écriture synchrone: "));
}

TEST_F(DiagnosticLoggerTest, KeepsOnlyTheNewestPendingLinesWhileNoFileIsSet) {
    for (std::size_t i = 0; i < DiagnosticLogger::kPendingLimit + 5; ++i) {
        logger.log(QString::number(i));
    }
    ASSERT_EQ(logger.pendingLines().size(), DiagnosticLogger::kPendingLimit);
    EXPECT_TRUE(logger.pendingLines().front().endsWith("] 5"));
}

// The process's logger wired as at start-up (logDiagnostic and the Qt message handler), used by several
// threads at once, before and while the main thread sets up the file: every line reaches the file once,
// whole, and in the order its thread logged it. Warnings stay on the console.
TEST_F(DiagnosticLoggerTest, LinesFromManyThreadsAreWholeInOrderAndNoneIsLost) {
    // Sends the Qt messages of all threads to the same logger that the threads also call directly.
    quorvantis::shell::CrashHandlers::install(quorvantis::shell::logDiagnostic);
    constexpr int kThreads = 8;
    constexpr int kLines = 600;
    const QString filler(80, QLatin1Char('x'));
    const auto lineOf = [&filler](int t, int i) {
        return QStringLiteral("t%1 n%2 %3").arg(t).arg(i).arg(filler);
    };
    // The main thread counts as the ninth participant, so no thread begins logging before all of
    // them exist.
    std::latch go(kThreads + 1);
    // The file is set up once every thread is half-way: lines wait in memory, then reach the file.
    std::latch halfway(kThreads);
    std::vector<std::thread> threads;
    std::map<QString, QStringList> expected;
    for (int t = 0; t < kThreads; ++t) {
        QStringList& sequence = expected[QStringLiteral("t%1").arg(t)];
        for (int i = 0; i < kLines; ++i) {
            sequence << lineOf(t, i);
            // True for 100 of the 600 values of i, so a thread is expected to leave 700 entries:
            // 600 lines and 100 critical messages.
            if (i % 6 == 0) {
                sequence << QStringLiteral("CRITICAL QT ERROR: t%1 c%2").arg(t).arg(i);
            }
        }
        // The thread number is copied because the loop changes it; the rest may be captured by
        // reference since the threads are joined before those locals go.
        threads.emplace_back([&, t] {
            go.arrive_and_wait();
            for (int i = 0; i < kLines; ++i) {
                if (i == kLines / 2) {
                    // Counting down does not block, so the threads go on logging while the file is
                    // set up. By then each has logged 300 lines and 50 critical messages, 2800
                    // entries in all; a smaller pending limit would drop the oldest.
                    halfway.count_down();
                }
                quorvantis::shell::logDiagnostic(lineOf(t, i));
                if (i % 6 == 0) {
                    qCritical("t%d c%d", t, i);
                    // Left out of the expected entries on purpose: a warning that reached the file
                    // would make one of the comparisons below fail.
                    qWarning("t%d w%d", t, i);
                }
            }
        });
    }
    go.arrive_and_wait();
    halfway.wait();
    auto initialised = quorvantis::shell::initDiagnosticLog();
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Checked only after the joins, because a failed assertion returns at once, and destroying a
    // thread that is not joined ends the process.
    ASSERT_TRUE(initialised.isReady());

    // Entries begin with a time stamp; a critical message's stack trace continues on the next lines.
    static const QRegularExpression stamp(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?\] )");
    // Captures the thread's name from both kinds of entry, "t3 n12 ..." and "CRITICAL QT ERROR: t3
    // c12".
    static const QRegularExpression ours(R"(^(?:CRITICAL QT ERROR: )?(t\d+) )");
    std::map<QString, QStringList> logged;
    QStringList others;
    const QStringList lines = logFile().split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const auto stamped = stamp.match(lines[i]);
        // A line without a stamp continues the entry above it, as a stack trace does, and is not
        // an entry of its own.
        if (!stamped.hasMatch()) {
            continue;
        }
        const QString message = lines[i].mid(stamped.capturedLength());
        const auto thread = ours.match(message);
        if (!thread.hasMatch()) {
            others << message;
            continue;
        }
        logged[thread.captured(1)] << message;
        if (message.startsWith("CRITICAL QT ERROR: ")) {
            // If another thread's entry had slipped in between a critical message and its trace,
            // the next line would be a different one.
            EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1] == "Stack trace:") << message.toStdString();
        }
    }
    // Apart from the threads' entries the file may hold the two banners alone, once and in this
    // order.
    EXPECT_EQ(others, (QStringList{kBanner, kPlatform}));
    for (const auto& [thread, sequence] : expected) {
        SCOPED_TRACE(thread.toStdString());
        // A thread with no entry in the file gets an empty list here and is then reported as
        // missing all of them.
        const QStringList& got = logged[thread];
        const auto [gotAt, expectedAt] =
            std::mismatch(got.begin(), got.end(), sequence.begin(), sequence.end());
        // The comparison stops at the first difference or at the end of the shorter list. Reaching
        // both ends means that no entry is missing, repeated or out of order.
        EXPECT_TRUE(gotAt == got.end() && expectedAt == sequence.end())
            << got.size() << " of " << sequence.size() << " entries; entry " << (gotAt - got.begin())
            << " is \"" << (gotAt == got.end() ? QString() : gotAt->left(40)).toStdString()
            << "\" instead of \""
            << (expectedAt == sequence.end() ? QString() : expectedAt->left(40)).toStdString() << "\"";
    }
}

} // namespace QV_UNIT_ID
} // namespace
