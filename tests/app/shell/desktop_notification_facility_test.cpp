// The desktop facility against a notification daemon of the test's own on the session bus.
#include "../../support/wait_until.h"
#include "errors/app_exception.h"
#include "shell/notifications/desktop_notification_facility.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QVariantMap>
#include <gtest/gtest.h>

using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The class info names the exported interface; without it Qt would derive a name from the class,
// and calls addressed to the notification interface would not match.
class FakeNotificationDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList received;

public slots:
    // Qt D-Bus sends the return value first and the reference parameters after it, so the reply is
    // "fake", "test", "1", "1.2".
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = "test";
        version = "1";
        specVersion = "1.2";
        return "fake";
    }
    // The parameter types, unused ones included, form the D-Bus signature susssasa{sv}i that a
    // call must match.
    uint Notify(const QString& appName, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        received << appName + "|" + summary + "|" + body + "|" + hints.value("category").toString();
        return 1;
    }
};

bool run(QCoro::Task<> task) {
    bool done = false;
    bool failed = false;
    // The captures live in the closure, not in the coroutine frame, so the lambda has to stay a
    // named local while the task runs.
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (const quorvantis::framework::AppException&) {
            // Any other exception skips the line that sets done, so the wait below reports a
            // failure.
            failed = true;
        }
        done = true;
    };
    auto started = wrapper();
    EXPECT_TRUE(waitUntil([&] { return done; }, 10000));
    return !failed;
}

TEST(DesktopNotificationFacility, FailsWithoutADaemonAndShowsThroughOne) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        GTEST_SKIP() << "no session bus";
    }
    if (bus.interface()->isServiceRegistered("org.freedesktop.Notifications")) {
        GTEST_SKIP() << "a real notification daemon runs on this bus";
    }
    quorvantis::shell::DesktopNotificationFacility facility;
    // The same facility is initialised again below, so a failed attempt must not prevent a later
    // one.
    EXPECT_FALSE(run(facility.initialise()));

    FakeNotificationDaemon daemon;
    // The object comes before the name: once the service is visible, its path already answers.
    ASSERT_TRUE(
        bus.registerObject("/org/freedesktop/Notifications", &daemon, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));
    EXPECT_TRUE(run(facility.initialise()));
    EXPECT_TRUE(run(facility.show("Ancrage terminé", "« Contrat » est ancré", "Ancrage blockchain", "")));
    EXPECT_EQ(daemon.received,
              QStringList{"quorvantis|Ancrage terminé|« Contrat » est ancré|Ancrage blockchain"});
    // The session bus connection is shared by the process, while the daemon is a local of this
    // test.
    bus.unregisterService("org.freedesktop.Notifications");
    bus.unregisterObject("/org/freedesktop/Notifications");
}

} // namespace QV_UNIT_ID
} // namespace

#include "desktop_notification_facility_test.moc"
