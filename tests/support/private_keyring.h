#pragma once

#include "wait_until.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvantis::testing {

// A session bus of the test's own, with no service that starts on demand, and a Secret Service
// (gnome-keyring) that the test starts, stops, unlocks or leaves locked on it. The bus becomes this
// process's session bus, so it must be made before anything here talks to D-Bus; each test case runs in
// a process of its own. Its folders (XDG_DATA_HOME, XDG_RUNTIME_DIR) are its own too.
class PrivateKeyring {
public:
    static constexpr char kService[] = "org.freedesktop.secrets";

    PrivateKeyring() {
        EXPECT_TRUE(m_home.isValid());
        QDir(m_home.path()).mkpath("data");
        QDir(m_home.path()).mkpath("run");
        QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        startBus();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        qputenv("XDG_DATA_HOME", dataDir().toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtimeDir().toUtf8());
        qunsetenv("GNOME_KEYRING_CONTROL");
    }
    ~PrivateKeyring() {
        stop();
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    QString dataDir() const { return QDir(m_home.path()).filePath("data"); }
    QString runtimeDir() const { return QDir(m_home.path()).filePath("run"); }

    // Starts the keyring and gives it password on its standard input: a keyring made with that
    // password (or a new one, made now) is unlocked, one made with another stays locked.
    void start(const QByteArray& password) {
        ASSERT_EQ(m_keyring.state(), QProcess::NotRunning);
        m_keyring.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        ASSERT_TRUE(m_keyring.waitForStarted(10000));
        m_keyring.write(password);
        m_keyring.waitForBytesWritten(5000);
        m_keyring.closeWriteChannel();
        ASSERT_TRUE(waitUntil([&] { return registered(); }, 20000)) << "the keyring did not come up";
        // The first unlock writes the login keyring; until then a restart would find none.
        ASSERT_TRUE(waitUntil(
            [&] { return QFile::exists(QDir(dataDir()).filePath("keyrings/login.keyring")); }, 20000));
    }

    void stop() {
        if (m_keyring.state() == QProcess::NotRunning) {
            return;
        }
        m_keyring.terminate();
        EXPECT_TRUE(m_keyring.waitForFinished(10000));
        EXPECT_TRUE(waitUntil([&] { return !registered(); }, 10000)) << "the keyring stayed on the bus";
    }

private:
    void startBus() {
        const QString config = QDir(m_home.path()).filePath("bus.conf");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                .arg(m_home.path())
                .toUtf8());
        file.close();
        m_bus.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        ASSERT_TRUE(m_bus.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return m_bus.canReadLine(); }, 10000)) << "the bus gave no address";
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        m_watch = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("private-keyring-watch")));
        ASSERT_TRUE(m_watch->isConnected());
    }

    bool registered() const {
        return m_watch->interface()->isServiceRegistered(QString::fromLatin1(kService));
    }

    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_watch;
};

} // namespace quorvantis::testing
