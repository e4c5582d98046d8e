#pragma once

#include <QString>
#include <chrono>

namespace quorvantis::runner::firebase {

// Where the document-store plugin keeps its caches and how often live snapshots read again.
struct FirestorePluginConfig {
    static constexpr std::chrono::milliseconds kDefaultPollInterval{5000};

    QString cacheRoot; // one sub-folder per signed-in user
    std::chrono::milliseconds pollInterval = kDefaultPollInterval;

    // The application-support folder's "document_cache" and the default interval.
    static FirestorePluginConfig defaults();
};

} // namespace quorvantis::runner::firebase
