// The text the universal verifier's preview shows for an archive entry of the kind the first byte picks:
// none for images, PDFs and bytes that are not strict UTF-8; for JSON, indented text that reads back as
// the same value, or the decoded text as it is.
#include "format/json_within_depth.h"
#include "fuzz_input.h"
#include "verification/archive_entry_kind.h"

#include <QStringDecoder>
#include <array>

using namespace quorvantis;
using verification::ArchiveEntryKind;
using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::array<ArchiveEntryKind, 4> kinds = {ArchiveEntryKind::json, ArchiveEntryKind::text,
                                                          ArchiveEntryKind::image, ArchiveEntryKind::pdf};
    const ArchiveEntryKind kind = kinds[data[0] % kinds.size()];
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const std::optional<QString> shown = verification::archiveEntryPreviewText(bytes, kind);
    if (kind == ArchiveEntryKind::image || kind == ArchiveEntryKind::pdf) {
        fuzz::require(!shown, "images and PDFs show no text");
        return 0;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        fuzz::require(!shown, "bytes that are not UTF-8 show no text");
        return 0;
    }
    fuzz::require(shown.has_value(), "UTF-8 shows its text");
    const Json parsed = kind == ArchiveEntryKind::json
                            ? framework::parseJsonWithinDepth<Json>(bytes.toStdString())
                            : Json(Json::value_t::discarded);
    if (parsed.is_discarded()) {
        fuzz::require(*shown == decoded, "text and unreadable JSON are shown as they are");
        return 0;
    }
    fuzz::require(framework::parseJsonWithinDepth<Json>(shown->toStdString()) == parsed,
                  "the indented JSON reads back as the same value");
    return 0;
}
