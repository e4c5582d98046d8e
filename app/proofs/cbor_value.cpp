/*
 * Names the kind held, from a table that must list the names in Variant's order.
 */
#include "cbor_value.h"

namespace quorvantis::proofs {

const char* CborValue::typeName() const {
    static constexpr const char* names[] = {"null", "bool", "integer", "double", "bytes",
                                            "text", "list", "map",     "CborTag"};
    // Catches a missing name, not two swapped ones.
    static_assert(std::size(names) == std::variant_size_v<Variant>);
    return names[m_value.index()];
}

} // namespace quorvantis::proofs
