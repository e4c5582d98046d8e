// The explorer's folder list of one user as the local box holds it: folders that survive their own map
// and the next write, or an unreadable list kept whole with its reason and copied aside by the next
// write; never a failure of the read.
#include "await_task.h"
#include "fuzz_input.h"
#include "in_memory_secure_box_store.h"
#include "notarisation/services/local_folder_store.h"

using namespace quorvantis;
using notarisation::LocalDirectory;
using notarisation::LocalFolderStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    const QString uid = QStringLiteral("fuzz-user");
    const auto box = std::make_shared<testing::InMemorySecureBoxStore>();
    box->seed(LocalFolderStore::listKey(uid), text);
    LocalFolderStore store(
        box, [](const QString&) {}, [] { return qint64(7); });
    const LocalFolderStore::Stored stored = store.read(uid);
    if (stored.unreadableText) {
        fuzz::require(*stored.unreadableText == text && stored.folders.empty() && stored.error &&
                          !stored.error->isEmpty(),
                      "an unreadable list is kept whole, with its reason, and gives no folders");
        testing::awaitTask(store.write(uid, {}, stored.unreadableText));
        fuzz::require(box->value(QString::fromLatin1(LocalFolderStore::kUnreadablePrefix) + uid +
                                 QStringLiteral("_7")) == text,
                      "the next write copies the unreadable list aside first");
        return 0;
    }
    fuzz::require(!stored.error, "a list read gives no error");
    for (const LocalDirectory& folder : stored.folders) {
        fuzz::require(LocalDirectory::fromMap(folder.toMap()) == folder, "a folder survives its own map");
    }
    testing::awaitTask(store.write(uid, stored.folders, std::nullopt));
    fuzz::require(store.read(uid).folders == stored.folders, "the folders survive being written back");
    return 0;
}
