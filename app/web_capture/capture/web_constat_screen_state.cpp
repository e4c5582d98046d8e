/*
 * Creates the controllers of the address and title fields as children of the state object, which
 * deletes them with itself.
 */
#include "web_capture/capture/web_constat_screen_state.h"

#include "widgets/text_controller.h"

namespace quorvantis::web_capture {

WebConstatScreenState::WebConstatScreenState(QObject* parent)
    : QObject(parent)
    , urlController(new framework::TextController(this))
    , titleController(new framework::TextController(this)) {}

} // namespace quorvantis::web_capture

#include "moc_web_constat_screen_state.cpp"
