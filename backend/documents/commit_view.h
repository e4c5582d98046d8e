#pragma once

#include "documents/resource_path.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// What a commit's check sees inside the commit's transaction, once every write is applied: each
// document's fields as they were before the batch and as they are after it (the batch's own writes
// count). Documents the batch did not write read the same both ways. Absent documents are nullptr.
class CommitView {
public:
    using Loader = std::function<std::optional<nlohmann::json>(const ResourcePath&)>;

    explicit CommitView(Loader load);

    // A write applied: the first before of a path is kept, the after replaced.
    void record(const ResourcePath& path, const std::optional<nlohmann::json>& before,
                const std::optional<nlohmann::json>& after);

    // The written documents, each once, in the order of their first write.
    const std::vector<ResourcePath>& written() const { return m_order; }
    const nlohmann::json* before(const ResourcePath& path) const;
    const nlohmann::json* after(const ResourcePath& path) const;

private:
    struct Touched {
        std::optional<nlohmann::json> before;
        std::optional<nlohmann::json> after;
    };

    const std::optional<nlohmann::json>& unwritten(const ResourcePath& path) const;

    Loader m_load;
    std::vector<ResourcePath> m_order;
    std::map<std::string, Touched> m_touched;
    mutable std::map<std::string, std::optional<nlohmann::json>> m_loaded;
};

// Inspects a commit before it is kept; throwing (a RestError) rolls the whole batch back.
using CommitCheck = std::function<void(const CommitView& view)>;

} // namespace quorvantis::backend
