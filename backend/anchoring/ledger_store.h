#pragma once

#include "core/backend_clock.h"
#include "core/database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvantis::backend {

// The stand-in's ledger: transactions are JSON documents kept byte for byte, each named by the base64url
// SHA-256 of its bytes (43 characters), so the same document always gets the same id; and a block height
// that only the control interface moves.
class LedgerStore {
public:
    LedgerStore(Database& db, const BackendClock& clock);

    // The id of the stored document; storing the same bytes again changes nothing.
    std::string append(const std::string& document);
    std::optional<std::string> document(const std::string& txid) const;

    // A reply the control interface sets for a transaction id, served in place of any stored document:
    // its body byte for byte and its content type (none when empty).
    struct RawDocument {
        std::string body;
        std::string contentType;
    };
    void putRaw(const std::string& txid, const RawDocument& document);
    std::optional<RawDocument> rawDocument(const std::string& txid) const;

    std::int64_t height() const;
    // The new height.
    std::int64_t advance(std::int64_t blocks);
    // The independent hash of the block at a height, 64 base64url characters.
    static std::string blockHash(std::int64_t height);

    // 43 characters of the base64url alphabet: the only form worth a lookup.
    static bool isTxid(const std::string& text);
    static std::string txidOf(const std::string& document);

private:
    Database& m_db;
    const BackendClock& m_clock;
};

} // namespace quorvantis::backend
