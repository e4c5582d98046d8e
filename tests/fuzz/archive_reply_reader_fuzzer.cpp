// The reader of a reply's archive as it arrives: however the body is cut into pieces, it gives the archive
// or the refusal that reading the whole body gives, and the SHA-256 it reports is that of the archive.
#include "errors/format_error.h"
#include "fuzz_input.h"
#include "notarisation/digest.h"
#include "proofs/source/archive_reply_reader.h"
#include "proofs/source/proof_archive_source.h"

#include <algorithm>
#include <optional>

using namespace quorvantis;

namespace {

std::optional<proofs::ArchiveReplyReader::Archive> readInPieces(const QByteArray& body, std::uint8_t seed) {
    proofs::ArchiveReplyReader reader;
    reader.expect(std::nullopt);
    // Piece lengths from 1 to 16 drawn from the seed, so that cuts fall everywhere in short inputs.
    std::uint32_t state = seed | 1u;
    for (qsizetype from = 0; from < body.size();) {
        state = state * 1103515245u + 12345u;
        const qsizetype length = std::min<qsizetype>(1 + (state >> 16) % 16, body.size() - from);
        reader.read(QByteArrayView(body).sliced(from, length));
        from += length;
    }
    try {
        return reader.archive();
    } catch (const framework::FormatError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the cutting and whether the body opens as the service writes it, so that the
    // reading as it arrives is reached as often as the other.
    const std::uint8_t seed = data[0];
    QByteArray body = fuzz::bytesOf(data + 1, size - 1);
    if ((seed & 0x80) != 0) {
        body.prepend(R"({"fileBytesB64":")");
    }
    std::optional<QByteArray> whole;
    try {
        whole = proofs::ProofArchiveSource::archiveOfReply(body);
    } catch (const framework::FormatError&) {
    }
    const auto read = readInPieces(body, seed);
    fuzz::require(read.has_value() == whole.has_value(), "the pieces are refused exactly when the whole is");
    if (read) {
        fuzz::require(read->bytes == *whole, "the pieces give the whole body's archive");
        fuzz::require(!read->sha256 || *read->sha256 == notarisation::sha256(*whole),
                      "the digest is the archive's");
    }
    return 0;
}
