// The capsule's CBOR encoder over value trees it may be handed: any tree encodes to one well-formed,
// deterministic CBOR item (the same bytes whatever the order of map entries) or is refused with
// std::invalid_argument. The tree is read from the input, one byte choosing each node's kind.
#include "cbor_encoder.h"
#include "cbor_tag.h"
#include "cbor_value.h"
#include "fuzz_input.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <algorithm>
#include <cstring>
#include <stdexcept>

using namespace quorvantis;
using proofs::CborTag;
using proofs::CborValue;

namespace {

class TreeReader {
public:
    TreeReader(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size) {}

    // `reversed` builds the same tree with every map's entries in the opposite order.
    CborValue node(int depth, bool reversed) {
        const std::uint8_t kind = byte();
        switch (depth > 8 ? kind % 6 : kind % 9) {
        case 0:
            return nullptr;
        case 1:
            return (kind & 0x10) != 0;
        case 2:
            return integer();
        case 3: {
            const std::int64_t bits = integer();
            double number = 0;
            std::memcpy(&number, &bits, sizeof number);
            return number;
        }
        case 4:
            return QByteArray(text(byte() % 24));
        case 5:
            return QString::fromUtf8(text(byte() % 24));
        case 6: {
            CborValue::List list;
            for (int i = byte() % 5; i > 0; --i) {
                list.push_back(node(depth + 1, reversed));
            }
            return list;
        }
        case 7: {
            CborValue::Map map;
            for (int i = byte() % 5; i > 0; --i) {
                CborValue key = node(depth + 1, reversed);
                map.emplace_back(std::move(key), node(depth + 1, reversed));
            }
            if (reversed) {
                std::reverse(map.begin(), map.end());
            }
            return map;
        }
        default: {
            const std::int64_t tag = integer();
            return CborTag(tag, node(depth + 1, reversed));
        }
        }
    }

private:
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }

    std::int64_t integer() {
        std::uint64_t bits = 0;
        const int width = 1 << (byte() % 4);
        for (int i = 0; i < width; ++i) {
            bits = (bits << 8) | byte();
        }
        // Small widths stay small, and a set top bit of the first byte makes the number negative.
        return width == 8 ? static_cast<std::int64_t>(bits)
                          : (bits & 1 ? -static_cast<std::int64_t>(bits >> 1)
                                      : static_cast<std::int64_t>(bits >> 1));
    }

    QByteArray text(std::size_t length) {
        length = std::min(length, m_size - std::min(m_at, m_size));
        QByteArray bytes(reinterpret_cast<const char*>(m_data + m_at), static_cast<qsizetype>(length));
        m_at += length;
        return bytes;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray encoded;
    try {
        encoded = proofs::encodeCbor(TreeReader(data, size).node(0, false));
    } catch (const std::invalid_argument&) {
        return 0;
    }
    QCborStreamReader reader(encoded);
    QCborValue::fromCbor(reader);
    fuzz::require(reader.lastError() == QCborError::NoError && reader.currentOffset() == encoded.size(),
                  "the encoding is one well-formed CBOR item");
    fuzz::require(proofs::encodeCbor(TreeReader(data, size).node(0, true)) == encoded,
                  "the encoding does not depend on the order of map entries");
    return 0;
}
