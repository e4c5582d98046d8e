// Writes one secure-storage entry through the secure-storage plugin and exits: 0 when it was written.
// A process of its own, so that the test's process meets the keyring for the first time later.
#include "messenger_hub.h"
#include "platform/secure_storage_client.h"
#include "secure_storage/secure_storage_plugin.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: keyring_entry_writer KEY VALUE\n");
        return 2;
    }
    quorvantis::engine::MessengerHub hub;
    quorvantis::runner::SecureStoragePlugin plugin(hub.hostEnd());
    quorvantis::channels::BinaryMessenger module(hub.moduleEnd(), QvMessengerGetApi());
    quorvantis::framework::SecureStorageClient storage(module);
    auto write = [&]() -> QCoro::Task<> {
        try {
            co_await storage.write(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]));
            QCoreApplication::exit(0);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            QCoreApplication::exit(1);
        }
    };
    QTimer::singleShot(0, [&] { write(); });
    return QCoreApplication::exec();
}
