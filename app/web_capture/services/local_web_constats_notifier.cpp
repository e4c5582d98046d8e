/*
 * Loads the captures through the web constat service, both when the state is built and when reload
 * replaces it.
 */
#include "web_capture/services/local_web_constats_notifier.h"

#include "web_capture/web_capture_providers.h"

namespace quorvantis::web_capture {

std::vector<WebConstat> LocalWebConstatsNotifier::build() {
    return ref().watch(webConstatServiceProvider)->loadWebConstats();
}

void LocalWebConstatsNotifier::reload() {
    setState(ref().read(webConstatServiceProvider)->loadWebConstats());
}

} // namespace quorvantis::web_capture
