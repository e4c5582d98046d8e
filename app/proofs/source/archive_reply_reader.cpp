/*
 * Decodes the base64 archive of a JSON reply while its pieces arrive and hashes the bytes in the
 * same pass. The stages go from opening to text to rest; the first two can fall back to whole,
 * which is never left again. expect() has to come before read(), since the announced length sizes
 * the buffers. archive() comes last and once: it closes the digest and moves the bytes out.
 */
#include "proofs/source/archive_reply_reader.h"

#include "errors/format_error.h"
#include "format/top_level_json_fields.h"
#include "identity/services/archive_service.h"
#include "identity/services/base64_groups.h"
#include "memory/large_buffer.h"
#include "proofs/source/proof_archive_source.h"

#include <algorithm>
#include <cstring>
#include <openssl/evp.h>
#include <utility>

namespace quorvantis::proofs {

namespace {

// Compared byte for byte, so even a space after the brace sends the body to Stage::whole.
constexpr QByteArrayView kOpening = R"({"fileBytesB64":")";
constexpr qsizetype kGroup = 4;

} // namespace

void ArchiveReplyReader::DigestFree::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

ArchiveReplyReader::ArchiveReplyReader()
    : m_digest(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(m_digest.get(), EVP_sha256(), nullptr);
}

ArchiveReplyReader::~ArchiveReplyReader() = default;

void ArchiveReplyReader::expect(std::optional<qint64> announcedLength) {
    m_announced = announcedLength;
}

// One piece may cross several stages: each reader returns what it did not use, and the loop goes
// on with that under the new stage. The head is filled first, whatever the stage, and stops
// growing at kHeadBytes.
void ArchiveReplyReader::read(QByteArrayView piece) {
    m_head.append(piece.first(std::min(piece.size(), kHeadBytes - m_head.size())));
    while (!piece.isEmpty()) {
        switch (m_stage) {
        case Stage::opening:
            piece = readOpening(piece);
            break;
        case Stage::text:
            piece = readText(piece);
            break;
        case Stage::rest:
            m_rest.append(piece);
            piece = {};
            break;
        case Stage::whole:
            m_raw.append(piece);
            piece = {};
            break;
        }
    }
}

QByteArray ArchiveReplyReader::body() const {
    return m_stage == Stage::opening || m_stage == Stage::whole ? m_raw : m_head;
}

// Only Stage::rest has seen the closing quote. In any other case the whole body is judged at once
// and no digest is returned.
ArchiveReplyReader::Archive ArchiveReplyReader::archive() {
    if (m_stage == Stage::rest) {
        if (std::optional<Archive> streamed = streamedArchive()) {
            return *std::move(streamed);
        }
    }
    return {ProofArchiveSource::archiveOfReply(wholeBody()), std::nullopt};
}

// The opening may arrive in parts: its 17 bytes can come as 5 and then 12. On a mismatch m_raw
// already holds everything taken so far, and the remainder returned here is appended by read() in
// Stage::whole.
QByteArrayView ArchiveReplyReader::readOpening(QByteArrayView piece) {
    const QByteArrayView taken = piece.first(std::min(piece.size(), kOpening.size() - m_raw.size()));
    m_raw.append(taken);
    if (!kOpening.startsWith(m_raw)) {
        keepWhole(std::exchange(m_raw, {}));
    } else if (m_raw.size() == kOpening.size()) {
        m_stage = Stage::text;
        m_raw.clear();
        // At most three bytes for every four characters of the body.
        m_archive = framework::allocateLargeBuffer(m_announced ? *m_announced / kGroup * 3 : 0);
    }
    return piece.sliced(taken.size());
}

// decodeText may keep some groups of a piece before it refuses a later one. Restoring the two
// saved members lets wholeBody() rebuild exactly the text before this piece, to which the full
// piece is then added. The digest is not rolled back, but Stage::whole never uses it.
QByteArrayView ArchiveReplyReader::readText(QByteArrayView piece) {
    const qsizetype quote = piece.indexOf('"');
    const QByteArray pendingBefore = m_pending;
    const qsizetype decodedBefore = m_decoded;
    if (!decodeText(quote < 0 ? piece : piece.first(quote))) {
        m_pending = pendingBefore;
        m_decoded = decodedBefore;
        keepWhole(wholeBody() + piece.toByteArray());
        return {};
    }
    if (quote < 0) {
        return {};
    }
    m_stage = Stage::rest;
    return piece.sliced(quote + 1);
}

// With 3 characters pending, a piece of 10 gives one to complete that group, 8 that decode as two
// groups, and one that stays pending.
bool ArchiveReplyReader::decodeText(QByteArrayView text) {
    if (!m_pending.isEmpty()) {
        // A padded group kept from an earlier piece comes through here again with nothing to
        // complete it; it passes only if the closing quote follows at once.
        const QByteArrayView completing = text.first(std::min(text.size(), kGroup - m_pending.size()));
        m_pending.append(completing);
        text = text.sliced(completing.size());
        if (m_pending.size() < kGroup) {
            return true;
        }
        if (!keepDecoded(m_pending)) {
            // A padded last group waits for the end of the text; anything after it is no base64.
            return text.isEmpty();
        }
        m_pending.clear();
    }
    const qsizetype whole = text.size() / kGroup * kGroup;
    // A refused attempt changes neither the count nor the digest, so it can be repeated without
    // the last group. For "QUJDRA==" the full text fails, "QUJD" is kept and "RA==" waits in
    // m_pending, to be judged by streamedArchive().
    if (keepDecoded(text.first(whole))) {
        m_pending = text.sliced(whole).toByteArray();
        return true;
    }
    // Only the last group may be padded, and only where the text may end.
    if (whole == 0 || whole != text.size() || !keepDecoded(text.first(whole - kGroup))) {
        return false;
    }
    m_pending = text.last(kGroup).toByteArray();
    return true;
}

// The text must consist of whole groups, as the size is worked out at three bytes for four
// characters. The buffer at least doubles when it is too small: 300 bytes needing 303 become 600.
// Bytes are counted and hashed only after they decoded, so a failure leaves at most scratch data
// past m_decoded.
bool ArchiveReplyReader::keepDecoded(QByteArrayView text) {
    const qsizetype needed = m_decoded + text.size() / kGroup * 3;
    if (needed > m_archive.size()) {
        m_archive.resize(std::max(needed, 2 * m_archive.size()));
    }
    char* out = m_archive.data() + m_decoded;
    if (!identity::decodeBase64Groups(text, out)) {
        return false;
    }
    EVP_DigestUpdate(m_digest.get(), out, std::size_t(needed - m_decoded));
    m_decoded = needed;
    return true;
}

void ArchiveReplyReader::keepWhole(QByteArray whole) {
    m_stage = Stage::whole;
    m_raw = std::move(whole);
    if (m_announced) {
        m_raw.reserve(*m_announced);
    }
    m_archive = {};
    m_pending.clear();
    m_rest.clear();
}

QByteArray ArchiveReplyReader::wholeBody() const {
    if (m_stage == Stage::opening || m_stage == Stage::whole) {
        return m_raw;
    }
    // Whole groups of the alphabet decode one to one: encoding them again gives the text that came.
    QByteArray whole = kOpening.toByteArray() +
                       QByteArray::fromRawData(m_archive.constData(), m_decoded).toBase64() + m_pending;
    // m_rest starts after the closing quote, which readText() dropped, so it is put back here.
    if (m_stage == Stage::rest) {
        whole += '"' + m_rest;
    }
    return whole;
}

// Every return of nullopt happens before the archive, the count or the pending group is touched,
// because archive() then rebuilds the whole body from them.
std::optional<ArchiveReplyReader::Archive> ArchiveReplyReader::streamedArchive() {
    // The body with the archive's text left out and its name taken away is valid JSON exactly when the whole
    // is; the archive stands unless a later member of the same name replaces it.
    try {
        // A rest of ,"x":1} is read as {"":"","x":1}.
        const framework::TopLevelJsonFields others(QByteArrayLiteral(R"({"":"")") + m_rest, {"fileBytesB64"});
        if (others.field("fileBytesB64").kind != framework::TopLevelJsonFields::Kind::absent) {
            return std::nullopt;
        }
    } catch (const framework::FormatError&) {
        return std::nullopt;
    }
    // The strict decoder decides on the held characters: "RA==" adds one byte, while a group cut
    // short sends the reply to the whole-body path.
    if (!m_pending.isEmpty()) {
        QByteArray last;
        try {
            last = identity::ArchiveService::decodeBase64(QByteArrayView(m_pending));
        } catch (const framework::FormatError&) {
            return std::nullopt;
        }
        if (m_decoded + last.size() > m_archive.size()) {
            m_archive.resize(m_decoded + last.size());
        }
        std::memcpy(m_archive.data() + m_decoded, last.constData(), std::size_t(last.size()));
        EVP_DigestUpdate(m_digest.get(), last.constData(), std::size_t(last.size()));
        m_decoded += last.size();
    }
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_digest.get(), reinterpret_cast<unsigned char*>(digest.data()), &length);
    digest.truncate(qsizetype(length));
    // The buffer was sized by an upper bound or by doubling, so the unused tail is cut off.
    m_archive.truncate(m_decoded);
    return Archive{std::exchange(m_archive, {}), std::move(digest)};
}

} // namespace quorvantis::proofs
