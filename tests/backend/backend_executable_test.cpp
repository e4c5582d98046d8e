/*
 * Runs the backend executable as a child process and checks what a caller sees from outside:
 * printed lines, HTTP answers, exit codes and the files it leaves. Tests that need a running
 * server start it on port 0, wait for the line that names its origin, and take the real port from
 * there. The line helpers consume the process's standard output, so text read by one call is lost
 * to the next unless both share a buffer. A server that came up is ended with SIGTERM and awaited,
 * while runs with refused arguments, input or configuration have to end by themselves.
 */
#include "python_runner.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <signal.h>

namespace {
namespace QV_UNIT_ID {

// The origin the executable prints once it listens; empty when it does not start.
QString waitForOrigin(QProcess& process) {
    const QByteArray prefix = "quorvantis-backend listening on ";
    QByteArray output;
    // The five seconds apply to each wait for more output, not to the whole start. The wait also
    // fails once the process has ended, so a failed start leads to the empty result.
    while (process.waitForReadyRead(5000)) {
        output += process.readAllStandardOutput();
        const auto at = output.indexOf(prefix);
        // A chunk can end in the middle of the line. Without the check for the newline, a port
        // such as 43127 could be returned as 43.
        if (at >= 0 && output.indexOf('\n', at) > at) {
            return QString::fromUtf8(
                output.mid(at + prefix.size(), output.indexOf('\n', at) - at - prefix.size()));
        }
    }
    return {};
}

TEST(BackendExecutable, ListensOnAFreeLoopbackPortKeepsItsDataAndStopsOnTerm) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    // Declared after dir and so destroyed before it: when an assertion leaves the test early,
    // QProcess kills the child before the directory is removed.
    QProcess process;
    process.start(QStringLiteral(QV_BACKEND_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data});
    const QUrl origin(waitForOrigin(process));
    // An empty origin parses to a URL with no host and port -1, so a server that did not start
    // stops the test here.
    ASSERT_EQ(origin.host(), "127.0.0.1");
    ASSERT_GT(origin.port(), 0);

    httplib::Client client(origin.host().toStdString(), origin.port());
    const auto reply =
        client.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp",
                    R"({"email":"exe@example.org","password":"pass-1234"})", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Without the flag there is no control interface.
    EXPECT_EQ(client.Get("/control/outbox/email")->status, 404);

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(5000));
    // Had SIGTERM ended the process by its default action, Qt would report CrashExit. NormalExit
    // with code 0 shows that the program handled the signal and returned.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/backend.sqlite")));
    EXPECT_EQ(QFile(data + QStringLiteral("/signing.key")).size(), 32);
    // Masks out the group and other read bits and expects neither to be set on the data directory.
    EXPECT_EQ(QFile(data).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// The lines the process printed until one starting with prefix is complete; that line, or empty.
QString waitForLine(QProcess& process, QByteArray& output, const QByteArray& prefix) {
    for (;;) {
        // The buffer is searched before any waiting, because the line may have arrived in the same
        // chunk as an earlier one.
        const auto at = output.indexOf(prefix);
        if (at >= 0 && output.indexOf('\n', at) > at) {
            return QString::fromUtf8(output.mid(at, output.indexOf('\n', at) - at));
        }
        if (!process.waitForReadyRead(5000)) {
            return {};
        }
        // Text is appended and nothing is removed, so a caller can search the same buffer for
        // several prefixes and compare their positions.
        output += process.readAllStandardOutput();
    }
}

TEST(BackendExecutable, PrintsTheCodesAndLinksItSendsSoASignUpCanBeFinishedByHand) {
    QProcess process;
    process.start(QStringLiteral(QV_BACKEND_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--control")});
    const QUrl origin(waitForOrigin(process));
    ASSERT_GT(origin.port(), 0);
    httplib::Client client(origin.host().toStdString(), origin.port());
    const auto signedUp =
        client.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp",
                    R"({"email":"hand@example.org","password":"pass-1234"})", "application/json");
    ASSERT_TRUE(signedUp);
    const std::string idToken = nlohmann::json::parse(signedUp->body)["idToken"];
    client.Post("/identitytoolkit.googleapis.com/v1/accounts:sendOobCode",
                nlohmann::json{{"requestType", "VERIFY_EMAIL"}, {"idToken", idToken}}.dump(),
                "application/json");

    QByteArray output;
    const QString mailLine = waitForLine(process, output, "quorvantis-backend e-mail to hand@example.org: ");
    // Takes everything after the first ": ". The colons inside the link have no space after them,
    // so they do not split it.
    const QUrl link(mailLine.section(QStringLiteral(": "), 1));
    ASSERT_EQ(link.port(), origin.port()) << mailLine.toStdString();
    // The client is already bound to host and port, so only the path and query of the link are
    // passed on.
    EXPECT_EQ(client.Get(link.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString())->status,
              200);

    // The ID token dates from before the link was opened, and enrolment is still expected to
    // accept it.
    const auto started = client.Post(
        "/identitytoolkit.googleapis.com/v2/accounts/mfaEnrollment:start",
        nlohmann::json{{"idToken", idToken}, {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}}
            .dump(),
        "application/json");
    ASSERT_EQ(started->status, 200) << started->body;
    const QString smsLine = waitForLine(process, output, "quorvantis-backend SMS to +33612345678: ");
    const auto sent = nlohmann::json::parse(client.Get("/control/outbox/sms")->body);
    // The code printed for the person at the terminal must be the one the control route lists as
    // sent.
    EXPECT_EQ(smsLine.section(QStringLiteral(": "), 1).toStdString(), sent[0]["content"]["code"]);

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(5000));
}

// What scripts/run relies on: the SNTP line comes before the origin, and an independent SNTP client gets a
// time from it.
TEST(BackendExecutable, PrintsItsSntpPortBeforeTheOriginAndAnswersAnSntpClientThere) {
    const auto python = quorvantis::testing::PythonRunner::find({QStringLiteral("ntplib")});
    ASSERT_TRUE(python) << "python3-ntplib is missing (scripts/setup installs it)";
    QProcess process;
    process.start(QStringLiteral(QV_BACKEND_EXE), {QStringLiteral("--port"), QStringLiteral("0"),
                                                   QStringLiteral("--sntp-port"), QStringLiteral("0")});
    // Both lines can arrive in one chunk. Sharing this buffer lets the second call find a line
    // that the first call already read.
    QByteArray output;
    const QString sntpLine = waitForLine(process, output, "quorvantis-backend sntp on 127.0.0.1:");
    const QString originLine = waitForLine(process, output, "quorvantis-backend listening on ");
    ASSERT_FALSE(originLine.isEmpty());
    ASSERT_LT(output.indexOf(sntpLine.toUtf8()), output.indexOf(originLine.toUtf8()));
    const QString port = sntpLine.section(QLatin1Char(':'), -1);
    const auto checked =
        python->run(QStringLiteral("import ntplib, sys\n"
                                   "r = ntplib.NTPClient().request('127.0.0.1', port=int(sys.argv[1]), "
                                   "version=4, timeout=5)\n"
                                   "print(r.stratum, r.mode, round(abs(r.offset) * 1000))"),
                    {port});
    EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
    // The script prints stratum, mode and the size of the offset in whole milliseconds, so an
    // offset of 0.0123 s gives 12. Mode 4 is a server's answer and stratum 1 a primary source.
    const QStringList fields = QString::fromUtf8(checked.out).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 3) << checked.out.toStdString();
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], "4");
    EXPECT_LE(fields[2].toInt(), 50) << "one clock, so next to no offset";

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(BackendExecutable, RefusesUnknownArguments) {
    // 70000 is above the largest port, 65535. 12ab only begins as a number, -1 is below the range,
    // and --public is not a known flag.
    const QStringList wrong[] = {{QStringLiteral("--port"), QStringLiteral("70000")},
                                 {QStringLiteral("--port"), QStringLiteral("12ab")},
                                 {QStringLiteral("--sntp-port"), QStringLiteral("-1")},
                                 {QStringLiteral("--public")}};
    for (const auto& arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.start(QStringLiteral(QV_BACKEND_EXE), arguments);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 2);
    }
}

// The stored form of an administrator code, which Python's PBKDF2 recomputes; a code of too few digits
// or other characters gets none.
TEST(BackendExecutable, HashesAnAdministratorCodeFromStandardInput) {
    const auto python = quorvantis::testing::PythonRunner::find({QStringLiteral("hashlib")});
    ASSERT_TRUE(python.has_value());
    struct Case {
        const char* input;
        // "7306" has no newline, so its end is marked by the closed channel alone. Four digits
        // pass and three do not.
        int exitCode;
    } cases[] = {{"482915\n", 0}, {"7306", 0}, {"123\n", 2}, {"12a45\n", 2}, {"\n", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        QProcess process;
        process.start(QStringLiteral(QV_BACKEND_EXE), {QStringLiteral("--hash-admin-code")});
        process.write(c.input);
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QByteArray form = process.readAllStandardOutput().trimmed();
        if (c.exitCode != 0) {
            EXPECT_TRUE(form.isEmpty());
            continue;
        }
        // The script strips the newline, so the digest must cover "482915" alone. The salt enters
        // as the text it is printed as, without being decoded.
        const auto check = python->run(
            QStringLiteral("import hashlib, sys\n"
                           "scheme, iterations, salt, digest = sys.argv[1].split('$')\n"
                           "code = sys.argv[2].strip()\n"
                           "ok = scheme == 'pbkdf2-sha256' and hashlib.pbkdf2_hmac('sha256', code.encode(),\n"
                           "    salt.encode(), int(iterations)).hex() == digest\n"
                           "sys.exit(0 if ok else 1)\n"),
            {QString::fromLatin1(form), QString::fromLatin1(c.input)});
        EXPECT_EQ(check.exitCode, 0) << form.toStdString();
    }
}

TEST(BackendExecutable, RefusesToStartWithAnAdministratorConfigurationOthersCanRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("admin.json"));
    QFile config(file);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"verificationCodes": ["pbkdf2-sha256$20000$abcd$secret-looking"]})");
    // Closing flushes the buffered text, so the child finds the whole file.
    config.close();
    config.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QProcess process;
    process.start(QStringLiteral(QV_BACKEND_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--admin-config"), file});
    ASSERT_TRUE(process.waitForFinished(10000));
    // Exit code 1 sets this refusal apart from the 2 that wrong arguments give.
    EXPECT_EQ(process.exitCode(), 1);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    // The message has to name the file without repeating any of the stored code.
    EXPECT_FALSE(error.contains(QStringLiteral("secret-looking"))) << error.toStdString();
}

} // namespace QV_UNIT_ID
} // namespace
