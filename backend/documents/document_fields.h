#pragma once

#include "documents/field_path.h"

#include <nlohmann/json.hpp>

namespace quorvantis::backend {

// A document's fields map (canonical REST values) reached by field paths through nested maps.
class DocumentFields {
public:
    explicit DocumentFields(nlohmann::json fields);

    // The value at `path`, or nullptr when a segment is missing or crosses a value that is not a map.
    const nlohmann::json* find(const FieldPath& path) const;
    // Creates the maps on the way; a value that is not a map on the way is replaced by one.
    void set(const FieldPath& path, nlohmann::json value);
    void remove(const FieldPath& path);

    const nlohmann::json& map() const { return m_fields; }
    nlohmann::json take() { return std::move(m_fields); }

private:
    nlohmann::json m_fields;
};

} // namespace quorvantis::backend
