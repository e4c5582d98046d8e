/*
 * Checks how the capture service resolves a page's host, reduces a host name to a piece of a file
 * name, and stores screenshot bytes on disk. The fixture gives each test a fresh temporary folder,
 * a clock that stands still and a list that collects log lines, so paths and messages can be
 * compared exactly. Expected addresses for localhost are asked of the system at run time, because
 * they differ between machines.
 */
#include "../../support/await_task.h"
#include "errors/app_exception.h"
#include "web_capture/services/page_capture_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::framework::AppException;
using quorvantis::testing::awaitTask;
using quorvantis::web_capture::PageCaptureService;

// Counted in milliseconds because screenshot names carry this very number, down to its last digit.
const std::chrono::system_clock::time_point kFixedTime{std::chrono::milliseconds(1765000000123LL)};

struct PageCaptureFixture : ::testing::Test {
    // Declared before the service, whose initialiser already takes a path from it. The "documents"
    // folder is only named here: saving has to create it.
    QTemporaryDir dir;
    QStringList logged;
    PageCaptureService service{dir.filePath(QStringLiteral("documents")), [] { return kFixedTime; },
                               [this](const QString& line) {
                                   logged.append(line);
                               }};
};

// What the system resolver gives, each address once, in its order.
QString getentAddresses(const QString& host) {
    QProcess getent;
    getent.start(QStringLiteral("getent"), {QStringLiteral("ahosts"), host});
    // If getent is absent or too slow, the output stays empty and so does the result, which the
    // caller must reject.
    getent.waitForFinished(10000);
    QStringList addresses;
    for (const QString& line : QString::fromUtf8(getent.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString address = line.section(QLatin1Char(' '), 0, 0).trimmed();
        // The ahosts listing repeats an address once per socket type (STREAM, DGRAM, RAW), hence
        // the check for duplicates.
        if (!address.isEmpty() && !addresses.contains(address)) {
            addresses.append(address);
        }
    }
    return addresses.join(QStringLiteral(", "));
}

TEST_F(PageCaptureFixture, ResolvesThePagesHostOrSaysNA) {
    struct Case {
        const char* name;
        QString address;
        QString expected;
        bool logs;
    };
    // A URL without a host gives "N/A" silently, while a failed lookup gives "N/A" and one log
    // line. The .example domain is reserved, so that lookup has no real host to find.
    const Case cases[] = {
        {"localhost", QStringLiteral("http://localhost:8080/page"),
         getentAddresses(QStringLiteral("localhost")), false},
        {"an IPv6 literal", QStringLiteral("http://[::1]:8080/"), QStringLiteral("::1"), false},
        {"no host", QStringLiteral("file:///tmp/page.html"), QStringLiteral("N/A"), false},
        {"an unknown international name", QStringLiteral("https://bücher.example/"), QStringLiteral("N/A"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        // Guards the localhost case: an empty expectation means getent gave nothing to compare
        // with.
        ASSERT_FALSE(c.expected.isEmpty());
        EXPECT_EQ(awaitTask(service.resolveHost(QUrl(c.address))), c.expected);
        // Fatal on a mismatch, since the next check reads logged[0].
        ASSERT_EQ(logged.size(), c.logs ? 1 : 0) << logged.join('\n').toStdString();
        if (c.logs) {
            // Only the prefix is compared; the text after it is left open.
            EXPECT_TRUE(logged[0].startsWith(QStringLiteral("[WEB_CONSTAT] DNS lookup error for ") +
                                             QUrl(c.address).toString() + QStringLiteral(": ")))
                << logged[0].toStdString();
        }
    }
}

TEST(PageCaptureHostPart, KeepsOnlyAsciiLettersDigitsDashAndUnderscore) {
    struct Case {
        const char* name;
        QString host;
        QString expected;
    };
    // International names become punycode before the replacement, so their dashes survive. Each
    // other character gives its own underscore, without merging: the four in "/../" become "____".
    // The result is cut at 100 characters.
    const Case cases[] = {
        {"a plain name", QStringLiteral("www.example.com"), QStringLiteral("www_example_com")},
        {"an international name", QStringLiteral("bücher.example"), QStringLiteral("xn--bcher-kva_example")},
        {"an IPv6 address", QStringLiteral("::1"), QStringLiteral("__1")},
        {"no host", QString(), QString()},
        {"path characters", QStringLiteral("a/../b\\c"), QStringLiteral("a____b_c")},
        {"a long name", QString(150, QLatin1Char('a')), QString(100, QLatin1Char('a'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageCaptureService::screenshotHostPart(c.host), c.expected);
    }
}

TEST_F(PageCaptureFixture, WritesEachScreenshotToItsOwnFileInTheDocumentsFolder) {
    // The length of 13 covers the 8 signature bytes, the 4 of "-one" and the literal's closing
    // zero, so a zero byte must survive too.
    const QByteArray png("\x89PNG\r\n\x1a\n-one", 13);
    const QString first = service.saveScreenshot(png, QStringLiteral("www_example_com"));
    const QString second = service.saveScreenshot("two", QStringLiteral("www_example_com"));
    const QString noHost = service.saveScreenshot("three", QString());
    const QString documents = QDir(dir.filePath(QStringLiteral("documents"))).absolutePath();
    EXPECT_EQ(first, documents + QStringLiteral("/web_constat_screenshot_1765000000123_www_example_com.png"));
    EXPECT_EQ(second, documents + QStringLiteral("/web_constat_screenshot_1765000000124_www_example_com.png"))
        << "the same millisecond twice still gives two files";
    // The number moves on only when the whole name is taken: the second file went from 123 to 124,
    // but this one has another ending and keeps 123. An empty host still leaves the underscore.
    EXPECT_EQ(noHost, documents + QStringLiteral("/web_constat_screenshot_1765000000123_.png"));
    // Read back after all three saves, so a later save that overwrote an earlier file would show.
    for (const auto& [path, bytes] :
         {std::pair{first, png}, {second, QByteArray("two")}, {noHost, QByteArray("three")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
}

TEST_F(PageCaptureFixture, FailsWhenTheScreenshotCannotBeWritten) {
    // A plain file takes the folder's name after the service is built, so neither the folder nor a
    // file below it can be created.
    QFile blocker(dir.filePath(QStringLiteral("documents")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    blocker.close();
    EXPECT_THROW(service.saveScreenshot("png", QStringLiteral("host")), AppException);
}

} // namespace QV_UNIT_ID
} // namespace
