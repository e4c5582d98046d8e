#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

namespace {

// The origin the executable prints once it listens; empty when it does not start.
QString waitForOrigin(QProcess& process) {
    const QByteArray prefix = "quorvantis-backend listening on ";
    QByteArray output;
    while (process.waitForReadyRead(5000)) {
        output += process.readAllStandardOutput();
        const auto at = output.indexOf(prefix);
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
    QProcess process;
    process.start(QStringLiteral(QV_BACKEND_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data});
    const QUrl origin(waitForOrigin(process));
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
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/backend.sqlite")));
    EXPECT_EQ(QFile(data + QStringLiteral("/signing.key")).size(), 32);
    EXPECT_EQ(QFile(data).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(BackendExecutable, RefusesUnknownArguments) {
    const QStringList wrong[] = {{QStringLiteral("--port"), QStringLiteral("70000")},
                                 {QStringLiteral("--port"), QStringLiteral("12ab")},
                                 {QStringLiteral("--public")}};
    for (const auto& arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.start(QStringLiteral(QV_BACKEND_EXE), arguments);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 2);
    }
}

} // namespace
