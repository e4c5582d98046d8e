/*
 * Walks and edits a document's fields in their REST form, where a nested map sits under "mapValue"
 * and "fields". Reading leaves the data as it is, setting builds the maps that are missing on the
 * way, and removing tidies the maps it passed.
 */
#include "documents/document_fields.h"

namespace quorvantis::backend {

using nlohmann::json;

namespace {

// The fields object of a map value, made into a map when it is something else.
json& fieldsOf(json& value) {
    // A new key arrives here as null and becomes a map; any other value, such as an integer, is
    // lost with its content.
    if (!value.is_object() || !value.contains("mapValue")) {
        value = {{"mapValue", json::object()}};
    }
    json& map = value["mapValue"];
    if (!map.contains("fields")) {
        map["fields"] = json::object();
    }
    return map["fields"];
}

// Keeps the canonical form: an empty map holds no "fields".
void dropEmptyFields(json& value) {
    auto& map = value["mapValue"];
    if (map.contains("fields") && map["fields"].empty()) {
        map.erase("fields");
    }
}

} // namespace

DocumentFields::DocumentFields(json fields)
    : m_fields(std::move(fields)) {}

const json* DocumentFields::find(const FieldPath& path) const {
    const json* level = &m_fields;
    const auto& segments = path.segments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto found = level->find(segments[i]);
        if (found == level->end()) {
            return nullptr;
        }
        // The last segment may hold a value of any type; just the ones before it must be maps.
        if (i + 1 == segments.size()) {
            return &*found;
        }
        if (!found->contains("mapValue") || !(*found)["mapValue"].contains("fields")) {
            return nullptr;
        }
        level = &(*found)["mapValue"]["fields"];
    }
    return nullptr;
}

void DocumentFields::set(const FieldPath& path, json value) {
    json* level = &m_fields;
    const auto& segments = path.segments();
    // Stops before the last segment: for a.b.c on an empty document it creates a and a.b, then c
    // is assigned. The path needs at least one segment.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        level = &fieldsOf((*level)[segments[i]]);
    }
    (*level)[segments.back()] = std::move(value);
}

void DocumentFields::remove(const FieldPath& path) {
    std::vector<json*> maps; // the map values on the way, to tidy up after the removal
    json* level = &m_fields;
    const auto& segments = path.segments();
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        // Looks up with find, since operator[] would create the missing maps that a removal should
        // leave absent.
        const auto found = level->find(segments[i]);
        if (found == level->end() || !found->contains("mapValue") ||
            !(*found)["mapValue"].contains("fields")) {
            return;
        }
        maps.push_back(&*found);
        level = &(*found)["mapValue"]["fields"];
    }
    level->erase(segments.back());
    // An emptied map stays in its parent as an empty map value, so just the innermost one can
    // become empty here and the order of the loop does not matter.
    for (json* map : maps) {
        dropEmptyFields(*map);
    }
}

} // namespace quorvantis::backend
