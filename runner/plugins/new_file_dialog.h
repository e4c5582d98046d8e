#pragma once

#include <QFileDialog>

namespace quorvantis::runner {

// A file dialog over the window in front (a top-level one when there is none), deleted when closed,
// opening in the user's home folder at a size that shows its columns whole.
QFileDialog* newFileDialog(const char* objectName);

} // namespace quorvantis::runner
