#pragma once

#include "network/http_body_reader.h"

#include <QByteArray>
#include <memory>
#include <optional>

struct evp_md_ctx_st;

namespace quorvantis::proofs {

// Reads a reply that carries an archive as its body arrives. A body that opens with {"fileBytesB64":" as
// the service writes it has its archive decoded and hashed piece by piece while the rest is on its way, so
// that nothing of the hundred megabytes is left to do once the last piece is in. Any other body, or anything
// in the text that a strict decoding would not pass as it comes, is kept whole and judged by archiveOfReply
// at the end: the archive and every refusal are those of the whole body.
class ArchiveReplyReader : public framework::HttpBodyReader {
public:
    struct Archive {
        QByteArray bytes;
        // The SHA-256 of bytes when they were hashed as they arrived.
        std::optional<QByteArray> sha256;
    };

    ArchiveReplyReader();
    ~ArchiveReplyReader() override;
    ArchiveReplyReader(const ArchiveReplyReader&) = delete;
    ArchiveReplyReader& operator=(const ArchiveReplyReader&) = delete;

    void expect(std::optional<qint64> announcedLength) override;
    void read(QByteArrayView piece) override;

    // The body as it came; of a body whose archive was read as it arrived, only its first kHeadBytes.
    QByteArray body() const;
    // The whole body as it came, rebuilt from the archive when it was read as it arrived.
    QByteArray wholeBody() const;
    // The archive of a 200 reply; a FormatError when the body has none.
    Archive archive();

    static constexpr qsizetype kHeadBytes = 4096;

private:
    enum class Stage { opening, text, rest, whole };
    struct DigestFree {
        void operator()(evp_md_ctx_st* context) const;
    };

    QByteArrayView readOpening(QByteArrayView piece);
    QByteArrayView readText(QByteArrayView piece);
    bool decodeText(QByteArrayView text);
    bool keepDecoded(QByteArrayView text);
    void keepWhole(QByteArray whole);
    std::optional<Archive> streamedArchive();

    Stage m_stage = Stage::opening;
    std::optional<qint64> m_announced;
    QByteArray m_head;
    // The body so far while it opens, and all of it once it is kept whole.
    QByteArray m_raw;
    QByteArray m_archive;
    qsizetype m_decoded = 0;
    // Characters of a group not complete yet, or the padded last group.
    QByteArray m_pending;
    // What follows the archive's closing quote.
    QByteArray m_rest;
    std::unique_ptr<evp_md_ctx_st, DigestFree> m_digest;
};

} // namespace quorvantis::proofs
