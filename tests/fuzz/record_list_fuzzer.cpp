// The stored JSON list of a user's proofs: any text under the key reads as records or as an unreadable
// list kept aside, never as a failure of the read.
#include "fuzz_input.h"
#include "in_memory_secure_box_store.h"
#include "notarisation/services/record_list_store.h"

using namespace quorvantis;
using notarisation::RecordListStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    const QString uid = QStringLiteral("fuzz-user");
    testing::InMemorySecureBoxStore box;
    box.seed(RecordListStore::listKey(uid), text);
    const RecordListStore store(
        box, [](const QString&) {}, [] { return qint64(0); });
    const RecordListStore::Stored stored = store.read(uid);
    fuzz::require(stored.key == RecordListStore::listKey(uid), "the list is read under the user's key");
    fuzz::require(!stored.unreadableText || (*stored.unreadableText == text && stored.records.empty()),
                  "an unreadable list is kept whole and gives no records");
    return 0;
}
