#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>
#include <functional>

class QWidget;

namespace quorvantis::framework {
class HostedAuth;
class Localisation;
class SecureStorage;
} // namespace quorvantis::framework

namespace quorvantis::shell {

// What a storage reset clears, and how the application is ended afterwards.
struct ResetStorageContext {
    framework::SecureStorage& secureStorage;
    // Signs the hosted session out, which also forgets the session its plugin keeps for the next start.
    framework::HostedAuth& hostedAuth;
    // The documents folder, where the local box's files lie.
    QString boxFolder;
    std::function<void()> quit = [] {
        QCoreApplication::quit();
    };
};

// Asks screen's user to confirm, then deletes this application's secure-storage entries, signs the hosted
// session out for good and deletes the local box's files, tells the user what was done and quits. A refused
// confirmation changes nothing; a failure is shown and the application stays open, so the user can try again.
// Never fails outward.
QCoro::Task<> resetStorage(QWidget& screen, const framework::Localisation& localisation,
                           ResetStorageContext context);

} // namespace quorvantis::shell
