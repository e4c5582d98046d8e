#pragma once

#include "quorvantis/engine.h"

// The web view library's one entry point, which the webview plugin resolves when the first view is made:
// the Qt WebEngine libraries it links stay unmapped until then. params are codec bytes; the result is the
// view's native QWidget, or NULL when the params cannot be read.
typedef void* (*QvWebviewCreateView)(int64_t view_id, const uint8_t* params, size_t params_size,
                                     QvMessengerRef messenger, const QvMessengerApi* api);
#define QV_WEBVIEW_CREATE_VIEW "quorvantis_webview_create_view"
// Its file name, in the "lib" folder beside the executable.
#define QV_WEBVIEW_LIBRARY_NAME "libquorvantis_webview.so"
