/*
 * Builds the default configuration, with the cache folder placed under the platform's writable
 * data location for the application.
 */
#include "firestore_plugin_config.h"

#include <QStandardPaths>

namespace quorvantis::runner::firebase {

FirestorePluginConfig FirestorePluginConfig::defaults() {
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                QStringLiteral("/document_cache"),
            kDefaultPollInterval};
}

} // namespace quorvantis::runner::firebase
