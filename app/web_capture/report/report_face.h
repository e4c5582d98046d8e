#pragma once

namespace quorvantis::web_capture {

// The three faces of a capture report's texts: the language's regular and bold, and the monospace one.
enum class ReportFace { regular, bold, mono };

} // namespace quorvantis::web_capture
