/*
 * Builds the tag here, where CborValue is a complete type to move.
 */
#include "cbor_tag.h"

#include "cbor_value.h"

namespace quorvantis::proofs {

CborTag::CborTag(std::int64_t tag, CborValue value)
    : m_tag(tag)
    , m_value(std::make_shared<const CborValue>(std::move(value))) {}

} // namespace quorvantis::proofs
