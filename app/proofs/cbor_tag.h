#pragma once

#include <cstdint>
#include <memory>

namespace quorvantis::proofs {

class CborValue;

// A CBOR tag number applied to one value; immutable, so copies share the tagged value.
class CborTag {
public:
    CborTag(std::int64_t tag, CborValue value);

    std::int64_t tag() const { return m_tag; }
    const CborValue& value() const { return *m_value; }

private:
    std::int64_t m_tag;
    std::shared_ptr<const CborValue> m_value;
};

} // namespace quorvantis::proofs
