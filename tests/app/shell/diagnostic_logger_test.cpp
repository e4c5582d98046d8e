#include "shell/diagnostics/diagnostic_logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using quorvantis::shell::DiagnosticLogger;
using namespace std::chrono;

namespace {

// 2026-03-01T09:15:02 UTC plus the given microseconds.
system_clock::time_point at(long micros) {
    return system_clock::time_point(seconds(1772356502) + microseconds(micros));
}

class DiagnosticLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        support = QDir(dir.path()).filePath("support");
        documents = QDir(dir.path()).filePath("documents");
    }
    DiagnosticLogger logger{[this] { return now; },
                            [this](const QString& line) {
                                console << line;
                            }};
    QString logFile() const {
        QFile file(QDir(support).filePath("quorvantis_diagnostics.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void initialise() {
        auto task = logger.initialise(support, documents);
        ASSERT_TRUE(task.isReady());
    }

    QTemporaryDir dir;
    QString support;
    QString documents;
    system_clock::time_point now = at(481000);
    QStringList console;
};

TEST_F(DiagnosticLoggerTest, FormatsLocalTimeWithMicrosecondsOnlyWhenThereAreAny) {
    struct Case {
        long micros;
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
    now = at(482000);
    initialise();
    logger.log("[STARTUP] 1. ligne\nsur deux lignes");
    EXPECT_EQ(logFile(),
              "[2026-03-01T09:15:02.481] [STARTUP] 0. avant\n"
              "[2026-03-01T09:15:02.482] ---------------- NOUVEL APPEL DE DÉMARRAGE ----------------\n"
              "[2026-03-01T09:15:02.482] Plateforme identifiée comme de production/test.\n"
              "[2026-03-01T09:15:02.482] [STARTUP] 1. ligne\nsur deux lignes\n");
    EXPECT_EQ(console.size(), 4);
    EXPECT_TRUE(logger.pendingLines().empty());
}

TEST_F(DiagnosticLoggerTest, DeletesOnlyALogLargerThanFiveMebibytes) {
    for (const qint64 size : {DiagnosticLogger::kMaxLogBytes, DiagnosticLogger::kMaxLogBytes + 1}) {
        SCOPED_TRACE(size);
        QDir().mkpath(support);
        QFile old(QDir(support).filePath("quorvantis_diagnostics.log"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(old.resize(size));
        old.close();
        DiagnosticLogger fresh([this] { return now; }, [](const QString&) {});
        auto task = fresh.initialise(support, documents);
        ASSERT_TRUE(task.isReady());
        const qint64 banners =
            (fresh.formatLine("---------------- NOUVEL APPEL DE DÉMARRAGE ----------------") + "\n" +
             fresh.formatLine("Plateforme identifiée comme de production/test.") + "\n")
                .toUtf8()
                .size();
        const qint64 kept = size > DiagnosticLogger::kMaxLogBytes ? 0 : size;
        EXPECT_EQ(QFileInfo(old.fileName()).size(), kept + banners);
    }
}

TEST_F(DiagnosticLoggerTest, RemovesAStrayLogFromTheDocumentsFolder) {
    QDir().mkpath(documents);
    QFile stray(QDir(documents).filePath("quorvantis_diagnostics.log"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    initialise();
    EXPECT_FALSE(stray.exists());
}

TEST_F(DiagnosticLoggerTest, AFileThatCannotBeWrittenIsReportedAndTheCallerGoesOn) {
    // A folder where the log file should be: every open fails, whatever the user's rights.
    ASSERT_TRUE(QDir().mkpath(QDir(support).filePath("quorvantis_diagnostics.log")));
    logger.log("avant");
    initialise();
    console.clear();
    logger.log("après");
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

} // namespace
