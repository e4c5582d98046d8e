/*
 * Checks the vault's records on their way from stored document to screen state. CBOR documents
 * become encrypted models, their encrypted text becomes JSON and then typed metadata, and a state
 * object gathers the results. The tests fix where a default is allowed and where a read must
 * throw: absent or null fields are filled in, values of the wrong kind are refused. The tests
 * share no state, so they can run in any order.
 */
#include "../../support/await_task.h"
#include "../../support/qt_printers.h"
#include "errors/type_error.h"
#include "vault/records/decrypt_bundle_metadata.h"
#include "vault/records/decrypt_directory_metadata.h"
#include "vault/records/file_management_state.h"

#include <QCborArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvantis::vault;
using quorvantis::framework::Localisation;
using quorvantis::framework::TypeError;
using quorvantis::identity::MetadataCryptoService;
using quorvantis::testing::awaitTask;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// Feeds the same document to both readers, since each looks at different fields. A numeric
// bundleId, for example, breaks the bundle but leaves the folder readable.
TEST(VaultRecords, DocumentsReadTheirFieldsWithDefaultsAndRefuseWrongKinds) {
    struct Case {
        const char* name;
        QCborMap data;
        std::optional<EncryptedMetadataModel> bundle; // none: the read fails
        std::optional<DirectoryModel> folder;
    };
    // The full row shows that a stored id wins over the document's own id, f1 instead of doc-id,
    // and that a field unknown to both readers is ignored whatever its kind. The parentId is
    // checked for its kind by the folder reader although the expected models don't show it.
    const Case cases[] = {
        {"empty document", {}, EncryptedMetadataModel{"", "", 0}, DirectoryModel{"doc-id", ""}},
        {"every field",
         {{QStringLiteral("bundleId"), QStringLiteral("b1")},
          {QStringLiteral("id"), QStringLiteral("f1")},
          {QStringLiteral("encryptedMetadata"), QStringLiteral("c2VjcmV0")},
          {QStringLiteral("updatedAt"), qint64(1765800000123)},
          {QStringLiteral("parentId"), QStringLiteral("root")},
          {QStringLiteral("encryptedPdfBackup"), 3}},
         EncryptedMetadataModel{"b1", "c2VjcmV0", 1765800000123},
         DirectoryModel{"f1", "c2VjcmV0"}},
        {"nulls take the defaults",
         {{QStringLiteral("id"), QCborValue(nullptr)},
          {QStringLiteral("bundleId"), QCborValue(nullptr)},
          {QStringLiteral("updatedAt"), QCborValue(nullptr)},
          {QStringLiteral("parentId"), QCborValue(nullptr)}},
         EncryptedMetadataModel{"", "", 0},
         DirectoryModel{"doc-id", ""}},
        {"updatedAt with a decimal point", {{QStringLiteral("updatedAt"), 1.5}}, std::nullopt, std::nullopt},
        {"numeric bundleId", {{QStringLiteral("bundleId"), 7}}, std::nullopt, DirectoryModel{"doc-id", ""}},
        {"numeric encryptedMetadata", {{QStringLiteral("encryptedMetadata"), 7}}, std::nullopt, std::nullopt},
        {"numeric folder id", {{QStringLiteral("id"), 7}}, EncryptedMetadataModel{"", "", 0}, std::nullopt},
        {"numeric parentId",
         {{QStringLiteral("parentId"), 7}},
         EncryptedMetadataModel{"", "", 0},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bundle) {
            EXPECT_EQ(EncryptedMetadataModel::fromMap(c.data), *c.bundle);
        } else {
            EXPECT_THROW(EncryptedMetadataModel::fromMap(c.data), TypeError);
        }
        if (c.folder) {
            // The second argument is the fallback id, used when the document has none or holds
            // null.
            EXPECT_EQ(DirectoryModel::fromMap(c.data, QStringLiteral("doc-id")), *c.folder);
        } else {
            EXPECT_THROW(DirectoryModel::fromMap(c.data, QStringLiteral("doc-id")), TypeError);
        }
    }
    const QCborMap written = EncryptedMetadataModel{"b1", "x", 9}.toMap();
    // A QCborMap keeps the order of insertion, so this fixes the order of the written fields as
    // well as their names.
    EXPECT_EQ(written.keys(),
              (QList<QCborValue>{QStringLiteral("bundleId"), QStringLiteral("encryptedMetadata"),
                                 QStringLiteral("updatedAt")}));
}

TEST(VaultRecords, DecryptedContentsKeepTheirKeyOrderAndTypes) {
    BundleMetadata bundle;
    bundle.title = QStringLiteral("Contrat");
    bundle.tags = {QStringLiteral("a")};
    // The unset password and record are left out of the text, while an unset directoryId is
    // written as null and an empty description as an empty text.
    EXPECT_EQ(bundle.toJson(),
              QStringLiteral(R"({"title":"Contrat","description":"","tags":["a"],"directoryId":null})"));
    bundle.filePassword = QStringLiteral("pw");
    bundle.notarisationMap = Json{{"id", "x"}};
    // Round trip with both optional fields set, to show that they survive although the text above
    // lacks them.
    EXPECT_EQ(BundleMetadata::fromMap(bundle.toMap()), bundle);
    EXPECT_EQ(DirectoryMetadata{}.toJson(),
              QStringLiteral(R"({"name":"","colorHex":"#557A61","bundleIds":[]})"));

    struct Case {
        const char* name;
        Json map;
        bool bundleReads;
        bool folderReads;
    };
    // Each bad value sits in a field that only one of the two readers uses, so the other must
    // still accept the object. Only a value that is no object at all is refused by both.
    const Case cases[] = {
        {"empty object", Json::object(), true, true},
        {"tag that is not a text", {{"tags", {"a", 1}}}, false, true},
        {"record that is not an object", {{"notarisationMap", "x"}}, false, true},
        {"name that is not a text", {{"name", 1}}, true, false},
        {"colour that is not a text", {{"colorHex", false}}, true, false},
        {"bundle ids that are not a list", {{"bundleIds", "abc"}}, true, false},
        {"not an object", Json::array(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bundleReads) {
            EXPECT_NO_THROW(BundleMetadata::fromMap(c.map));
        } else {
            EXPECT_THROW(BundleMetadata::fromMap(c.map), TypeError);
        }
        if (c.folderReads) {
            EXPECT_NO_THROW(DirectoryMetadata::fromMap(c.map));
        } else {
            EXPECT_THROW(DirectoryMetadata::fromMap(c.map), TypeError);
        }
    }
    // The inner braces make a JSON array of one element, so bundleIds is the list with f1 in it.
    const DirectoryMetadata noName = DirectoryMetadata::fromMap({{"bundleIds", {"f1"}}});
    // Reading a map without a name leaves the name empty. The translated untitled text comes from
    // the decrypt functions, and only for an empty encrypted text.
    EXPECT_EQ(noName.name, QString());
    EXPECT_EQ(noName.colorHex, QStringLiteral("#557A61"));
    EXPECT_EQ(noName.bundleIds, QStringList{QStringLiteral("f1")});
}

TEST(VaultRecords, DecryptionGivesTheUntitledRecordForEmptyTextAndRaisesEverythingElse) {
    // Keeps the settings file of the localisation in a directory that is removed when the test
    // ends.
    QTemporaryDir settings;
    Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                              settings.filePath(Localisation::settingsFileName));
    localisation.initialise();
    const MetadataCryptoService crypto;
    // Two valid 32-byte keys that differ in every byte, so a failure with the second comes from
    // the wrong key and not from its length.
    const QByteArray key(32, '\x11');
    const QByteArray otherKey(32, '\x22');

    // Empty encrypted text means that nothing was ever stored, so the result is the untitled
    // record instead of an error.
    const BundleMetadata untitled = awaitTask(decryptBundleMetadata({"b", "", 0}, crypto, key, localisation));
    EXPECT_EQ(untitled.title, localisation.tr("ui.encrypted_metadata_model.sans_titre"));
    EXPECT_TRUE(untitled.tags.isEmpty() && !untitled.directoryId && !untitled.filePassword &&
                !untitled.notarisationMap);
    const DirectoryMetadata untitledFolder =
        awaitTask(decryptDirectoryMetadata({"f", ""}, crypto, key, localisation));
    EXPECT_EQ(untitledFolder.name, localisation.tr("ui.directory_model.sans_titre"));
    EXPECT_EQ(untitledFolder.colorHex, QStringLiteral("#557A61"));

    BundleMetadata bundle;
    bundle.title = QStringLiteral("Été");
    bundle.tags = {QStringLiteral("x")};
    const QString sealed = awaitTask(crypto.encryptMetadataString(bundle.toJson(), key));
    EXPECT_EQ(awaitTask(decryptBundleMetadata({"b", sealed, 0}, crypto, key, localisation)), bundle);
    // A wrong key must raise. Falling back to the untitled record would make unreadable contents
    // look like an empty bundle.
    EXPECT_ANY_THROW(awaitTask(decryptBundleMetadata({"b", sealed, 0}, crypto, otherKey, localisation)));

    const QString folder = awaitTask(
        crypto.encryptMetadataString(QStringLiteral(R"({"name":"Contrats","bundleIds":["a"]})"), key));
    const DirectoryMetadata opened =
        awaitTask(decryptDirectoryMetadata({"f", folder}, crypto, key, localisation));
    EXPECT_EQ(opened.name, QStringLiteral("Contrats"));
    EXPECT_EQ(opened.bundleIds, QStringList{QStringLiteral("a")});
    // These texts decrypt correctly and fail only afterwards: a list instead of an object, a name
    // of the wrong kind, and no JSON at all. The errors may differ in type, so any exception is
    // accepted.
    for (const char* plain : {"[1]", "{\"name\":3}", "pas du JSON"}) {
        SCOPED_TRACE(plain);
        const QString text = awaitTask(crypto.encryptMetadataString(QString::fromLatin1(plain), key));
        EXPECT_ANY_THROW(awaitTask(decryptDirectoryMetadata({"f", text}, crypto, key, localisation)));
    }
}

TEST(VaultRecords, ACopyReplacesOnlyWhatItIsGivenAndKeepsTheKey) {
    FileManagementState state;
    state.directories = {DirectoryModel{"f1", ""}};
    state.bundles = {EncryptedMetadataModel{"b1", "", 0}};
    state.bundleMetadata.insert(QStringLiteral("b1"), BundleMetadata{});
    state.metadataKey = QByteArray(32, '\x01');
    // Starts as true so that the check on the copy can show the flag being reset.
    state.isLoading = true;

    // An engaged but empty list replaces the folders, while nullopt keeps the old value. The
    // loading flag is the exception: it falls back to false in the copy, although the source has
    // true.
    const FileManagementState copy = fileManagementStateCopyWith(
        state, {std::vector<DirectoryModel>{}, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(copy.directories.empty());
    EXPECT_EQ(copy.bundles, state.bundles);
    EXPECT_EQ(copy.bundleMetadata, state.bundleMetadata);
    EXPECT_EQ(copy.metadataKey, state.metadataKey);
    EXPECT_FALSE(copy.isLoading);
    // A fresh state has no key, so the equal keys above prove that the copy carried it over.
    EXPECT_EQ(FileManagementState{}.metadataKey, std::nullopt);
}

} // namespace QV_UNIT_ID
} // namespace
