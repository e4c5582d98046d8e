// Workspace documents from other members and their decrypted texts: the readers of every stored map (the
// input as CBOR) fail with a type error or give a model, the metadata readers (the input as JSON) survive
// their own maps, and an audit action decodes to an event that survives its own JSON and gives a sentence.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "workspaces/audit/audit_event_description.h"
#include "workspaces/models/workspace_audit_entry.h"
#include "workspaces/models/workspace_bundle_metadata.h"
#include "workspaces/models/workspace_bundle_model.h"
#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/models/workspace_directory_model.h"
#include "workspaces/models/workspace_member.h"
#include "workspaces/models/workspace_model.h"
#include "workspaces/models/workspace_rotation.h"

#include <QCborStreamReader>
#include <QCborValue>

using namespace quorvantis;
namespace ws = workspaces;

namespace {

template <typename Read> void readOrRefuse(Read&& read) {
    try {
        read();
    } catch (const framework::AppException&) {
    }
}

void readStoredMaps(const QByteArray& bytes) {
    // Stored maps reach the readers whole, through the channel's codec (fuzzed on its own): a map Qt
    // decoded only in part is no input they can meet, and Qt's own lookups fail on some of those.
    QCborStreamReader reader(bytes);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError || !value.isMap()) {
        return;
    }
    const QCborMap map = value.toMap();
    readOrRefuse([&] { ws::workspaceToMap(ws::workspaceFromMap(QStringLiteral("w"), map)); });
    readOrRefuse([&] { ws::workspaceMemberToMap(ws::workspaceMemberFromMap(map)); });
    readOrRefuse([&] { ws::workspaceBundleToMap(ws::workspaceBundleFromMap(map)); });
    readOrRefuse([&] { ws::workspaceDirectoryFromMap(map, QStringLiteral("d")); });
    readOrRefuse(
        [&] { ws::workspaceAuditEntryToMap(ws::workspaceAuditEntryFromMap(QStringLiteral("e"), map)); });
    readOrRefuse([&] { ws::workspaceRotationToMap(ws::workspaceRotationFromMap(map)); });
}

void readMetadata(const QByteArray& bytes) {
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(bytes.toStdString(), nullptr, false);
    if (!json.is_object()) {
        return;
    }
    readOrRefuse([&] {
        const ws::WorkspaceBundleMetadata metadata = ws::workspaceBundleMetadataFromMap(json);
        fuzz::require(ws::workspaceBundleMetadataFromMap(ws::workspaceBundleMetadataToMap(metadata)) ==
                          metadata,
                      "shared proof metadata survives its own map");
    });
    readOrRefuse([&] {
        const ws::WorkspaceDirectoryMetadata metadata = ws::workspaceDirectoryMetadataFromMap(json);
        fuzz::require(ws::workspaceDirectoryMetadataFromMap(ws::directoryMetadataToMap(metadata)) == metadata,
                      "folder metadata survives its own map");
    });
}

void readAuditAction(const QString& text) {
    const auto translate = [](const QString& key, const ws::WorkspaceAuditEvent::Parameters& params) {
        QString sentence = key;
        for (const auto& [name, value] : params) {
            sentence += QLatin1Char(' ') + name + QLatin1Char('=') + value;
        }
        return sentence;
    };
    const auto formatDate = [](const QDateTime& local) {
        return local.toString(Qt::ISODate);
    };
    ws::auditRowText(text, translate, formatDate);
    if (const auto event = ws::decodeAuditEvent(text)) {
        fuzz::require(ws::decodeAuditEvent(ws::auditEventToJson(*event)) == event,
                      "an audit event survives its JSON");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    readStoredMaps(bytes);
    readMetadata(bytes);
    readAuditAction(QString::fromUtf8(bytes));
    return 0;
}
