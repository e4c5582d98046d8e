#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>
#include <functional>

class QWidget;

namespace quorvantis::framework {
class Localisation;
class SecureStorage;
} // namespace quorvantis::framework

namespace quorvantis::shell {

// What a storage reset clears, and how the application is ended afterwards.
struct ResetStorageContext {
    framework::SecureStorage& secureStorage;
    // The documents folder, where the local box's files lie.
    QString boxFolder;
    std::function<void()> quit = [] {
        QCoreApplication::quit();
    };
};

// Asks screen's user to confirm, then deletes this application's secure-storage entries and the local
// box's files, tells the user what was done and quits. A refused confirmation changes nothing; a failure
// is shown and the application stays open, so the user can try again. Never fails outward.
QCoro::Task<> resetStorage(QWidget& screen, const framework::Localisation& localisation,
                           ResetStorageContext context);

} // namespace quorvantis::shell
