/*
 * Covers the editing of the folder tree as plain functions on lists, and LocalFolderStore, which
 * keeps such a list as JSON text in a secure box, one entry per user id. Folders form a tree only
 * through parentId, so the edits must keep every parent valid and free of loops. The store must
 * never lose text it cannot read: read hands that text back, and the caller passes it to write,
 * which copies it aside before replacing the entry. An in-memory box and a fixed clock make keys
 * and contents exact.
 */
#include "../../support/qt_printers.h"
#include "await_task.h"
#include "in_memory_secure_box_store.h"
#include "notarisation/models/local_folder_operations.h"
#include "notarisation/services/local_folder_store.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::notarisation::LocalDirectory;
using quorvantis::notarisation::LocalFolderStore;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::testing::awaitTask;
using quorvantis::testing::InMemorySecureBoxStore;
namespace n = quorvantis::notarisation;

// The colour is left at the default of LocalDirectory, which later checks expect to be "#557A61".
LocalDirectory folder(const char* id, const char* name, std::optional<QString> parent = std::nullopt) {
    LocalDirectory directory;
    directory.id = QString::fromLatin1(id);
    directory.name = QString::fromUtf8(name);
    directory.parentId = std::move(parent);
    directory.timestamp = 1765800000000;
    return directory;
}

// The id and the hash are the same text, so a proof can be recognised by either.
NotarisationRecord filed(const char* hash, std::optional<QString> directoryId) {
    NotarisationRecord record;
    record.id = QString::fromLatin1(hash);
    record.fileHash = record.id;
    record.directoryId = std::move(directoryId);
    return record;
}

// A at the root holding B (holding C) and a proof; D at the root; E inside D.
std::vector<LocalDirectory> tree() {
    return {folder("A", "Alpha"), folder("B", "Beta", QStringLiteral("A")),
            folder("C", "Gamma", QStringLiteral("B")), folder("D", "Delta"),
            folder("E", "Epsilon", QStringLiteral("D"))};
}

// Writes each folder as "id:parent", with "-" for the root: B inside A is "B:A". The order of the
// list is kept, so the comparisons also notice a reordering.
QStringList idsOf(const std::vector<LocalDirectory>& folders) {
    QStringList ids;
    for (const LocalDirectory& entry : folders) {
        ids << entry.id + QLatin1Char(':') + entry.parentId.value_or(QStringLiteral("-"));
    }
    return ids;
}

TEST(LocalFolderOperations, EditsOfTheFolderTree) {
    const std::vector<NotarisationRecord> proofs = {
        filed("p1", QStringLiteral("A")), filed("p2", QStringLiteral("B")), filed("p3", std::nullopt),
        filed("p4", QStringLiteral("E"))};
    const struct {
        const char* name;
        // An edit either changes the list it is given and returns it, or returns a separate list
        // of destinations; both are compared in the same way.
        std::function<std::vector<LocalDirectory>(std::vector<LocalDirectory>&)> edit;
        QStringList folders;
    } cases[] = {
        {"deleting a top-level folder puts its child at the root and keeps the grandchild in it",
         [](auto& list) {
             // The returned value is the parent of the deleted folder, here none. It is also the
             // destination to hand to proofsMovedOutOf, so that proofs and child folders end up in
             // the same place.
             EXPECT_EQ(n::removeLocalDirectory(list, list[0]), std::nullopt);
             return list;
         },
         {"B:-", "C:B", "D:-", "E:D"}},
        {"deleting a folder inside another gives its children to that one",
         [](auto& list) {
             // Only direct children get a new parent: C moves from B to A. In the row above, C
             // stays in B because B itself survives.
             EXPECT_EQ(n::removeLocalDirectory(list, list[1]), QStringLiteral("A"));
             return list;
         },
         {"A:-", "C:A", "D:-", "E:D"}},
        {"the destinations of A leave out A, B and C",
         [](auto& list) { return n::moveDestinations(list, list[0]); },
         {"D:-", "E:D"}},
        {"the destinations of B offer its parent",
         [](auto& list) { return n::moveDestinations(list, list[1]); },
         {"A:-", "D:-", "E:D"}},
        {"the destinations of a child listed before its parent leave it out",
         [](auto&) {
             // One pass in list order would meet C before knowing that B lies under A, and would
             // wrongly offer C. Descendants have to be found whatever the order, or a folder could
             // be moved into its own subtree and form a loop.
             const std::vector<LocalDirectory> list = {folder("C", "Gamma", QStringLiteral("B")),
                                                       folder("B", "Beta", QStringLiteral("A")),
                                                       folder("A", "Alpha")};
             return n::moveDestinations(list, list[2]);
         },
         {}},
        {"moving B to the root takes C with it",
         [](auto& list) {
             // Only the parentId of B changes. C follows because it still points to B.
             n::moveLocalDirectory(list, QStringLiteral("B"), std::nullopt);
             return list;
         },
         {"A:-", "B:-", "C:B", "D:-", "E:D"}},
        {"moving A into E",
         [](auto& list) {
             n::moveLocalDirectory(list, QStringLiteral("A"), QStringLiteral("E"));
             return list;
         },
         {"A:E", "B:A", "C:B", "D:-", "E:D"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh tree for each row, since the edits change it in place.
        std::vector<LocalDirectory> list = tree();
        EXPECT_EQ(idsOf(row.edit(list)), row.folders);
    }

    SCOPED_TRACE("the proofs of a deleted folder go to its parent, on copies");
    // Only the moved proofs come back: p1 lies directly in A, while p2 in B is left out although B
    // is inside A. The source list stays as it was, as the check on proofs[0] shows.
    const std::vector<NotarisationRecord> atRoot =
        n::proofsMovedOutOf(proofs, QStringLiteral("A"), std::nullopt);
    ASSERT_EQ(atRoot.size(), 1u);
    EXPECT_EQ(atRoot[0].fileHash, QStringLiteral("p1"));
    EXPECT_EQ(atRoot[0].directoryId, std::nullopt);
    EXPECT_EQ(proofs[0].directoryId, QStringLiteral("A"));
    const std::vector<NotarisationRecord> inParent =
        n::proofsMovedOutOf(proofs, QStringLiteral("B"), QStringLiteral("A"));
    ASSERT_EQ(inParent.size(), 1u);
    EXPECT_EQ(inParent[0].directoryId, QStringLiteral("A"));
}

// Creating and renaming share one rule for names: spaces at both ends are cut, and a name with
// nothing left is refused. A name that is already taken is accepted, since folders are told apart
// by id.
TEST(LocalFolderOperations, NamesAreTrimmedAndBlankNamesChangeNothing) {
    const struct {
        const char* name;
        const char* typed;
        std::optional<QString> stored;
    } cases[] = {{"trimmed", "  Factures  ", QStringLiteral("Factures")},
                 {"spaces only", "   ", std::nullopt},
                 {"empty", "", std::nullopt},
                 {"a name another folder has", "Alpha", QStringLiteral("Alpha")}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<LocalDirectory> created =
            n::newLocalDirectory(QStringLiteral("1765800000123456"), QString::fromUtf8(row.typed),
                                 QStringLiteral("#C27D56"), QStringLiteral("A"), 1765800000123);
        EXPECT_EQ(created ? std::optional<QString>(created->name) : std::nullopt, row.stored);
        if (created) {
            EXPECT_EQ(created->parentId, QStringLiteral("A"));
            EXPECT_EQ(created->colorHex, QStringLiteral("#C27D56"));
            EXPECT_EQ(created->timestamp, 1765800000123);
        }
        std::vector<LocalDirectory> list = tree();
        // The result tells whether the rename took place. With a blank name the new colour is
        // dropped too, so B keeps both "Beta" and its default green.
        EXPECT_EQ(n::renameLocalDirectory(list, QStringLiteral("B"), QString::fromUtf8(row.typed),
                                          QStringLiteral("#597487")),
                  row.stored.has_value());
        EXPECT_EQ(list[1].name, row.stored.value_or(QStringLiteral("Beta")));
        EXPECT_EQ(list[1].colorHex, row.stored ? QStringLiteral("#597487") : QStringLiteral("#557A61"));
        EXPECT_EQ(list[1].parentId, QStringLiteral("A"));
        EXPECT_EQ(list[1].id, QStringLiteral("B"));
    }
}

// The store writes to lines and reads now through the captured this, so both are declared before
// it. The box is shared with the store, which lets a test seed entries and look at them behind its
// back.
class LocalFolderStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<InMemorySecureBoxStore> box = std::make_shared<InMemorySecureBoxStore>();
    QStringList lines;
    // Becomes the last part of the key under which unreadable text is kept.
    qint64 now = 1765800000999;
    LocalFolderStore store{box, [this](const QString& line) { lines << line; },
                           [this] {
                               return now;
                           }};
};

// An absent entry, an empty text and an empty list all mean "no folders". Anything else that does
// not parse is unreadable as a whole: one bad element gives zero folders, not the ones before it,
// so that a later write cannot silently drop the rest.
TEST_F(LocalFolderStoreTest, ReadsWhatItWroteAndTellsUnreadableEntriesApart) {
    const struct {
        const char* name;
        std::optional<QString> stored;
        int folders;
        bool unreadable;
    } cases[] = {
        {"absent", std::nullopt, 0, false},
        {"empty text", QString(), 0, false},
        {"empty list", QStringLiteral("[]"), 0, false},
        {"two folders", QStringLiteral(R"([{"id":"1","name":"A"},{"id":"2","name":"B","parentId":"1"}])"), 2,
         false},
        {"not JSON", QStringLiteral("{nope"), 0, true},
        {"not a list", QStringLiteral(R"({"id":"1"})"), 0, true},
        {"an element that is no object", QStringLiteral(R"([{"id":"1","name":"A"},3])"), 0, true},
        {"a field of the wrong kind", QStringLiteral(R"([{"id":1,"name":"A"}])"), 0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The box lives through all rows and each seed replaces the last one, so the absent case
        // has to stay first.
        if (row.stored) {
            box->seed(QStringLiteral("local_directories_uid-a"), *row.stored);
        }
        const LocalFolderStore::Stored stored = store.read(QStringLiteral("uid-a"));
        EXPECT_EQ(int(stored.folders.size()), row.folders);
        // The raw text and the error come together or not at all.
        EXPECT_EQ(stored.unreadableText.has_value(), row.unreadable);
        EXPECT_EQ(stored.error.has_value(), row.unreadable);
    }
}

TEST_F(LocalFolderStoreTest, UnreadableTextIsCopiedAsideBeforeTheFirstWrite) {
    box->seed(QStringLiteral("local_directories_uid-a"), QStringLiteral("{damaged"));
    LocalFolderStore::Stored stored = store.read(QStringLiteral("uid-a"));
    ASSERT_TRUE(stored.unreadableText);
    // write returns a task, so it must be awaited before the box is examined.
    awaitTask(store.write(QStringLiteral("uid-a"), {folder("1", "Neuf")}, stored.unreadableText));

    const QString copy = QStringLiteral("local_directories_unreadable_uid-a_1765800000999");
    EXPECT_EQ(box->value(copy), QStringLiteral("{damaged"));
    // A second entry without the time suffix lists the keys of the copies as a JSON array, which
    // is how a copy can be found again.
    EXPECT_EQ(box->value(QStringLiteral("local_directories_unreadable_uid-a")),
              QStringLiteral("[\"") + copy + "\"]");
    EXPECT_EQ(
        box->value(QStringLiteral("local_directories_uid-a")),
        QStringLiteral(
            R"([{"id":"1","name":"Neuf","parentId":null,"colorHex":"#557A61","timestamp":1765800000000}])"));
    // Exactly one line is logged. It names the key of the copy and does not show the damaged text.
    EXPECT_EQ(lines,
              QStringList{QStringLiteral("[EXPLORER] Unreadable local directories kept under key: ") + copy});

    SCOPED_TRACE("a failed copy replaces nothing");
    // "[7]" is valid JSON, but its element is no object, so it counts as unreadable.
    box->seed(QStringLiteral("local_directories_uid-b"), QStringLiteral("[7]"));
    stored = store.read(QStringLiteral("uid-b"));
    box->failWrites = true;
    // The failure has to reach the caller through the task; otherwise the folders would seem
    // saved.
    EXPECT_ANY_THROW(awaitTask(store.write(QStringLiteral("uid-b"), {}, stored.unreadableText)));
    box->failWrites = false;
    EXPECT_EQ(box->value(QStringLiteral("local_directories_uid-b")), QStringLiteral("[7]"));
}

} // namespace QV_UNIT_ID
} // namespace
