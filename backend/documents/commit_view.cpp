/*
 * Collects what a batch does to each document while DocumentStore applies it, then lets the
 * commit's check compare both states and read other documents through the loader.
 */
#include "documents/commit_view.h"

namespace quorvantis::backend {

using nlohmann::json;

CommitView::CommitView(Loader load)
    : m_load(std::move(load)) {}

void CommitView::record(const ResourcePath& path, const std::optional<json>& before,
                        const std::optional<json>& after) {
    // try_emplace leaves an existing entry alone: writes taking a field from 1 to 2 and then to 3
    // keep before at 1 and end with after at 3.
    const auto [entry, inserted] = m_touched.try_emplace(path.relative(), Touched{before, after});
    if (inserted) {
        m_order.push_back(path);
    } else {
        entry->second.after = after;
    }
}

const std::optional<json>& CommitView::unwritten(const ResourcePath& path) const {
    const std::string key = path.relative();
    auto found = m_loaded.find(key);
    if (found == m_loaded.end()) {
        // Absence is cached too, as nullopt. Map nodes stay in place, so pointers handed out
        // earlier survive later loads.
        found = m_loaded.emplace(key, m_load(path)).first;
    }
    return found->second;
}

const json* CommitView::before(const ResourcePath& path) const {
    const auto touched = m_touched.find(path.relative());
    const std::optional<json>& fields = touched != m_touched.end() ? touched->second.before : unwritten(path);
    return fields ? &*fields : nullptr;
}

const json* CommitView::after(const ResourcePath& path) const {
    const auto touched = m_touched.find(path.relative());
    const std::optional<json>& fields = touched != m_touched.end() ? touched->second.after : unwritten(path);
    return fields ? &*fields : nullptr;
}

} // namespace quorvantis::backend
