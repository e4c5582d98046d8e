/*
 * Checks how the workspace models are read from stored CBOR and JSON maps, how they are written
 * back, and what copyWith keeps. Reading is a table of named closures, each giving a small map to
 * a reader and checking the fields or the exception. Writing fills models in code, converts their
 * maps to ordered JSON and compares them with a file of fixed maps in the source tree. One instant
 * with a part finer than a millisecond serves throughout, so the loss of that part is checked too.
 */
#include "../../support/qt_printers.h"
#include "errors/type_error.h"
#include "hosted/documents/timestamp.h"
#include "workspaces/models/workspace_audit_entry.h"
#include "workspaces/models/workspace_bundle_metadata.h"
#include "workspaces/models/workspace_bundle_model.h"
#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/models/workspace_directory_model.h"
#include "workspaces/models/workspace_field_reader.h"
#include "workspaces/models/workspace_invite.h"
#include "workspaces/models/workspace_member.h"
#include "workspaces/models/workspace_model.h"
#include "workspaces/models/workspace_rotation.h"
#include "workspaces/models/workspace_state.h"

#include <QCborArray>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ws = quorvantis::workspaces;
using nlohmann::ordered_json;
using quorvantis::framework::documents::Timestamp;

namespace {
namespace QV_UNIT_ID {

// The nanoseconds hold 123.456 ms, which the readers are expected to cut to whole milliseconds.
const QCborValue kStamp = Timestamp{1767225600, 123456000}.toValue(); // 2026-01-01T00:00:00.123456Z
// The same instant as it comes out of a model: 1767225600 s and 123 ms, the remaining 456 µs
// dropped.
const QDateTime kStampTime = QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC);

// A key given twice keeps its last value, as insert replaces an existing entry.
QCborMap mapOf(std::initializer_list<std::pair<QString, QCborValue>> entries) {
    QCborMap map;
    for (const auto& [key, value] : entries) {
        map.insert(key, value);
    }
    return map;
}

// A stored map in key order, as the fixed maps of tests/data write it (integer keys as their text).
ordered_json jsonOf(const QCborValue& value) {
    if (value.isMap()) {
        ordered_json map = ordered_json::object();
        for (auto entry = value.toMap().constBegin(); entry != value.toMap().constEnd(); ++entry) {
            const QCborValue key = entry.key();
            // JSON keys are texts, so an integer key 1 becomes "1".
            map[key.isInteger() ? std::to_string(key.toInteger()) : key.toString().toStdString()] =
                jsonOf(entry.value());
        }
        return map;
    }
    if (value.isArray()) {
        ordered_json list = ordered_json::array();
        for (const QCborValue& element : value.toArray()) {
            list.push_back(jsonOf(element));
        }
        return list;
    }
    if (value.isInteger()) {
        return value.toInteger();
    }
    if (value.isBool()) {
        return value.toBool();
    }
    // Reached by texts and by kinds not handled above. toString gives an empty text for a value
    // that is not a string, so a null or a double ends up as "".
    return value.toString().toStdString();
}

// If the file cannot be opened, the check fails and parsing the empty text then throws, which ends
// the calling test.
ordered_json fixedMaps() {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/workspaces/model_maps.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return ordered_json::parse(file.readAll().toStdString());
}

TEST(WorkspaceModelsReading, StoredMapsGiveTheirModels) {
    // The checks are closures rather than rows of values, because the cases call different readers
    // and look at different fields or exceptions.
    struct Case {
        const char* name;
        std::function<void()> check;
    };
    const qint64 localMs = 1700000000000;
    const Case cases[] = {
        {"role admin",
         [] {
             EXPECT_EQ(ws::workspaceMemberFromMap(mapOf({{"role", "admin"}})).role, ws::WorkspaceRole::admin);
         }},
        {"role Owner",
         [] {
             // Letter case does not matter: "Owner" is read as owner.
             EXPECT_EQ(ws::workspaceMemberFromMap(mapOf({{"role", "Owner"}})).role, ws::WorkspaceRole::owner);
         }},
        {"role empty",
         [] {
             // An empty or unknown role falls back to viewer instead of throwing.
             EXPECT_EQ(ws::workspaceMemberFromMap(mapOf({{"role", ""}})).role, ws::WorkspaceRole::viewer);
         }},
        {"role other",
         [] {
             EXPECT_EQ(ws::workspaceMemberFromMap(mapOf({{"role", "chef"}})).role, ws::WorkspaceRole::viewer);
         }},
        {"member defaults",
         [] {
             // An empty map is a valid member: missing fields take defaults, among them approved,
             // key version 1 and the reader's epoch as joining date.
             const ws::WorkspaceMember member = ws::workspaceMemberFromMap({});
             EXPECT_EQ(member.role, ws::WorkspaceRole::viewer);
             EXPECT_TRUE(member.isApproved);
             EXPECT_EQ(member.wmkVersion, 1);
             EXPECT_EQ(member.joinedAt, ws::WorkspaceFieldReader::epoch());
             EXPECT_EQ(member.displayName, std::nullopt);
         }},
        {"member lastActiveAt as integer",
         [] {
             // An integer is not taken as a date here and leaves the field unset, although the
             // workspace's createdAt below accepts one as milliseconds.
             EXPECT_EQ(ws::workspaceMemberFromMap(mapOf({{"lastActiveAt", 5}})).lastActiveAt, std::nullopt);
         }},
        {"workspace createdAt as integer",
         [&] {
             const QDateTime read = ws::workspaceFromMap("w", mapOf({{"createdAt", localMs}})).createdAt;
             EXPECT_EQ(read.toMSecsSinceEpoch(), localMs);
             // The time spec needs its own check, since comparing QDateTime values compares
             // instants and would not notice local time in place of UTC.
             EXPECT_EQ(read.timeSpec(), Qt::LocalTime);
         }},
        {"workspace defaults",
         [] {
             const ws::WorkspaceModel workspace = ws::workspaceFromMap("w1", {});
             EXPECT_EQ(workspace.id, "w1");
             // A workspace without a creation date is dated at the epoch, and it counts one member
             // and no bundle.
             EXPECT_EQ(workspace.createdAt.toMSecsSinceEpoch(), 0);
             EXPECT_EQ(workspace.memberCount, 1);
             EXPECT_EQ(workspace.bundleCount, 0);
             EXPECT_EQ(workspace.wmkVersion, 1);
             EXPECT_EQ(workspace.encryptedName, QString());
         }},
        {"workspace expiry as integer",
         [] {
             // Like lastActiveAt, an optional date stored as an integer counts as absent and does
             // not throw.
             EXPECT_EQ(ws::workspaceFromMap("w", mapOf({{"inviteCodeExpiry", 5}})).inviteCodeExpiry,
                       std::nullopt);
         }},
        {"workspace nulls after a rotation",
         [] {
             // A stored null reads the same as a missing key for these optional fields.
             const ws::WorkspaceModel workspace =
                 ws::workspaceFromMap("w", mapOf({{"inviteCodeHash", QCborValue(nullptr)},
                                                  {"transportEncryptedWmk", QCborValue(nullptr)}}));
             EXPECT_EQ(workspace.inviteCodeHash, std::nullopt);
             EXPECT_EQ(workspace.transportEncryptedWmk, std::nullopt);
         }},
        {"workspace timestamps",
         [] {
             const ws::WorkspaceModel workspace =
                 ws::workspaceFromMap("w", mapOf({{"createdAt", kStamp}, {"inviteCodeExpiry", kStamp}}));
             EXPECT_EQ(workspace.createdAt, kStampTime);
             EXPECT_EQ(workspace.inviteCodeExpiry, kStampTime);
         }},
        {"number in encryptedName",
         [] {
             // A missing name gives an empty text, but a present one of the wrong type throws, so
             // a malformed map is not read as an empty workspace.
             EXPECT_THROW(ws::workspaceFromMap("w", mapOf({{"encryptedName", 3}})),
                          quorvantis::framework::TypeError);
         }},
        {"text in createdAt",
         [] {
             EXPECT_THROW(ws::workspaceFromMap("w", mapOf({{"createdAt", "hier"}})),
                          quorvantis::framework::TypeError);
         }},
        {"double in wmkVersion",
         [] {
             // 2.5 must throw rather than be cut to 2.
             EXPECT_THROW(ws::workspaceFromMap("w", mapOf({{"wmkVersion", 2.5}})),
                          quorvantis::framework::TypeError);
         }},
        {"text in isApproved",
         [] {
             EXPECT_THROW(ws::workspaceMemberFromMap(mapOf({{"isApproved", "oui"}})),
                          quorvantis::framework::TypeError);
         }},
        {"folder without id",
         [] {
             // The second argument is the id to use when the map has none; the next case shows
             // that an id in the map wins over it.
             EXPECT_EQ(ws::workspaceDirectoryFromMap(mapOf({{"parentId", QCborValue(nullptr)}}), "d9").id,
                       "d9");
         }},
        {"folder with id",
         [] {
             EXPECT_EQ(ws::workspaceDirectoryFromMap(mapOf({{"id", "d1"}}), "d9").id, "d1");
         }},
        {"bundle createdAt as text",
         [] {
             // Bundle times are plain milliseconds read leniently: a text gives 0, where the same
             // mistake in a workspace's createdAt throws.
             const ws::WorkspaceBundleModel bundle =
                 ws::workspaceBundleFromMap(mapOf({{"createdAt", "2026"}, {"updatedAt", kStamp}}));
             EXPECT_EQ(bundle.createdAt, 0);
             EXPECT_EQ(bundle.updatedAt, 1767225600123);
         }},
        {"milliseconds of each kind",
         [] {
             EXPECT_EQ(ws::millisecondsOf(QCborValue(42)), 42);
             EXPECT_EQ(ws::millisecondsOf(QCborValue()), 0);
             EXPECT_EQ(ws::millisecondsOf(QCborValue(4.5)), 0);
             // Nanoseconds count forward from the second even before the epoch: -2 s plus 999 ms
             // is -1001 ms, not -2999.
             EXPECT_EQ(ws::millisecondsOf(Timestamp{-2, 999000000}.toValue()), -1001);
         }},
        {"audit entry",
         [] {
             // The entry's id comes from the argument, not from the map, and a missing action
             // reads as an empty text.
             const ws::WorkspaceAuditEntry entry =
                 ws::workspaceAuditEntryFromMap("e1", mapOf({{"actorUid", "u1"}, {"timestamp", kStamp}}));
             EXPECT_EQ(entry.id, "e1");
             EXPECT_EQ(entry.encryptedAction, QString());
             EXPECT_EQ(entry.timestamp, kStampTime);
         }},
        {"rotation with the previous key",
         [] {
             const ws::WorkspaceRotation rotation =
                 ws::workspaceRotationFromMap(mapOf({{"fromVersion", 2},
                                                     {"toVersion", 3},
                                                     {"encryptedWmk", "n"},
                                                     {"previousEncryptedWmk", "p"}}));
             // The fields go by position: from version, to version, new key, previous key.
             EXPECT_EQ(rotation, (ws::WorkspaceRotation{2, 3, "n", QStringLiteral("p")}));
         }},
        {"metadata defaults",
         [] {
             const ws::WorkspaceBundleMetadata metadata =
                 ws::workspaceBundleMetadataFromMap(ordered_json::object());
             // Reading an empty object must equal a default-built model, so a default changed in
             // the struct or in the reader alone shows up here.
             EXPECT_EQ(metadata, ws::WorkspaceBundleMetadata{});
             const ws::WorkspaceDirectoryMetadata folder =
                 ws::workspaceDirectoryMetadataFromMap(ordered_json::object());
             EXPECT_EQ(folder.colorHex, "#557A61");
         }},
        {"metadata tag that is not a text",
         [] {
             // Lists are checked element by element: the valid "a" does not save a list that also
             // holds a number.
             EXPECT_THROW(ws::workspaceBundleMetadataFromMap(ordered_json::parse(R"({"tags":["a",1]})")),
                          quorvantis::framework::TypeError);
             EXPECT_THROW(
                 ws::workspaceDirectoryMetadataFromMap(ordered_json::parse(R"({"bundleIds":[null]})")),
                 quorvantis::framework::TypeError);
             // The notarisation map is kept as JSON but has to be an object; a text is refused.
             EXPECT_THROW(
                 ws::workspaceBundleMetadataFromMap(ordered_json::parse(R"({"notarisationMap":"x"})")),
                 quorvantis::framework::TypeError);
         }},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message. The EXPECT checks do not stop the loop, so one
        // failing case does not hide those after it.
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(WorkspaceModelsWriting, ModelsGiveTheFixedMaps) {
    const ordered_json expected = fixedMaps();
    ws::WorkspaceModel workspace;
    workspace.id = "0f8e2a36-4d1b-4c7e-9a55-3b2f6d8e1c90";
    workspace.encryptedName = "bm9t";
    workspace.encryptedDescription = "ZGVzYw==";
    workspace.ownerId = "alice";
    workspace.createdAt = kStampTime;
    workspace.inviteCodeHash = "57727c0490d3a72161adb7f2f4bf125c36d40da59aab72919725153c5f2ee624";
    // Seven days after creation, the same offset the invite below uses.
    workspace.inviteCodeExpiry = kStampTime.addDays(7);
    workspace.transportEncryptedWmk = "dHJhbnNwb3J0";
    workspace.wmkVersion = 2;
    workspace.memberCount = 3;
    workspace.bundleCount = 4;
    workspace.decryptedName = "Équipe";
    EXPECT_EQ(jsonOf(ws::workspaceToMap(workspace)), expected["workspace"]);
    // Copies the full workspace and clears its four optional fields, so the second fixed map shows
    // how they are written when unset.
    ws::WorkspaceModel bare = workspace;
    bare.encryptedDescription.reset();
    bare.inviteCodeHash.reset();
    bare.inviteCodeExpiry.reset();
    bare.transportEncryptedWmk.reset();
    EXPECT_EQ(jsonOf(ws::workspaceToMap(bare)), expected["workspaceWithoutOptions"]);

    // Filled by position, so a field added or moved in the struct shifts the values after it. The
    // nullopt is the last activity, the final true the approval.
    ws::WorkspaceMember member{"bob",
                               "bob@example.org",
                               QStringLiteral("Bob"),
                               ws::WorkspaceRole::admin,
                               "d3JhcA==",
                               2,
                               kStampTime,
                               std::nullopt,
                               true};
    EXPECT_EQ(jsonOf(ws::workspaceMemberToMap(member)), expected["member"]);
    // Bundle times are whole milliseconds, so these two are given as numbers where the other
    // models take a QDateTime.
    EXPECT_EQ(jsonOf(ws::workspaceBundleToMap({"b1", "bWV0YQ==", "bob", 2, 1767225600123, 1767225601000})),
              expected["bundle"]);

    ws::WorkspaceBundleMetadata metadata;
    metadata.title = "Bail";
    metadata.description = "Contrat";
    metadata.tags = {"bail", "2026"};
    metadata.authorUid = "bob";
    metadata.authorEmail = "bob@example.org";
    metadata.filePassword = "mot de passe";
    // ordered_json keeps the keys in the order parsed, which the text comparison below depends on.
    metadata.notarisationMap = ordered_json::parse(R"({"fileHash":"ab","status":"anchored"})");
    metadata.directoryId = "6a1f0c2e-8b3d-4f5a-b6c7-d8e9f0a1b2c3";
    // Compares the written text itself, so the order of keys and the spacing count as well as the
    // values.
    EXPECT_EQ(ws::workspaceBundleMetadataToJson(metadata).toStdString(), expected["metadataJson"]);
    // Writing and reading back must give an equal model, with the tags and the nested notarisation
    // map intact.
    EXPECT_EQ(ws::workspaceBundleMetadataFromMap(ws::workspaceBundleMetadataToMap(metadata)), metadata);
    ws::WorkspaceBundleMetadata bareMetadata;
    // Title and author alone are set; what becomes of the unset fields is fixed by the expected
    // text.
    bareMetadata.title = "Bail";
    bareMetadata.authorUid = "bob";
    EXPECT_EQ(ws::workspaceBundleMetadataToJson(bareMetadata).toStdString(),
              expected["metadataJsonWithoutOptions"]);
    EXPECT_EQ(ws::directoryMetadataToMap({"Contrats", "#D4AF37", {"b1"}}).dump(),
              expected["directoryMetadataJson"]);
    EXPECT_EQ(jsonOf(ws::workspaceAuditEntryToMap({"e1", "alice", "YWN0aW9u", kStampTime})),
              expected["auditEntry"]);
    // The invite is written from separate values rather than from a model: the inviter, the
    // expiry, the transport key, its version and the workspace's id.
    EXPECT_EQ(
        jsonOf(ws::workspaceInviteToMap("alice", kStampTime.addDays(7), "dHJhbnNwb3J0", 2, workspace.id)),
        expected["invite"]);
    // A rotation without a previous key, the counterpart of the one read above with it.
    EXPECT_EQ(jsonOf(ws::workspaceRotationToMap({1, 2, "bmV3", std::nullopt})), expected["rotation"]);
}

TEST(WorkspaceModelsCopies, CopyWithReplacesOnlyWhatItIsGiven) {
    ws::WorkspaceModel workspace = ws::workspaceFromMap("w", mapOf({{"bundleCount", 5}}));
    workspace.decryptedName = "Nom";
    // The first argument is the bundle count. Leaving out the others keeps their fields, so the
    // decrypted name survives.
    const ws::WorkspaceModel counted = workspace.copyWith(3);
    EXPECT_EQ(counted.bundleCount, 3);
    EXPECT_EQ(counted.decryptedName, "Nom");
    // Arguments go by position and nullopt means "leave as it is", so the description, third in
    // line, needs two of them before it.
    EXPECT_EQ(workspace.copyWith(std::nullopt, std::nullopt, QStringLiteral("Desc")).decryptedDescription,
              "Desc");

    ws::WorkspaceState state;
    state.error = "Exception: boom";
    state.isLoading = true;
    state.currentDirectoryId = "d1";
    state.workspaceKey = QByteArray(32, 'k');
    // Names the one field to change; the directory and the key carry over.
    const ws::WorkspaceState loaded = state.copyWith({.isLoading = false});
    EXPECT_FALSE(loaded.isLoading);
    // The error is the exception to that rule: a copy that does not name one drops it, so a
    // message does not outlive the next state change unless it is passed again.
    EXPECT_EQ(loaded.error, std::nullopt);
    EXPECT_EQ(loaded.currentDirectoryId, "d1");
    EXPECT_EQ(loaded.workspaceKey, QByteArray(32, 'k'));
    // The directory is given as a function returning an optional, so that "not given" differs from
    // "given as none". A null optional alone could not tell going back to the root from leaving
    // the directory as it is.
    const ws::WorkspaceState atRoot = state.copyWith({.currentDirectoryId = [] {
        return std::optional<QString>();
    }});
    EXPECT_EQ(atRoot.currentDirectoryId, std::nullopt);
    EXPECT_TRUE(atRoot.isLoading);
    // An error that is named replaces the old one.
    EXPECT_EQ(state.copyWith({.error = QStringLiteral("autre")}).error, "autre");
}

} // namespace QV_UNIT_ID
} // namespace
