#pragma once

namespace quorvantis::runner {

// Qt WebEngine draws its pages through OpenGL contexts shared with Qt's own. Asked at start
// (Qt::AA_ShareOpenGLContexts), Qt makes that shared context in QApplication and loads the GL driver into
// every start, web view or not; made here instead, before the first view, as Qt would have made it. Does
// nothing when one exists. False when no context could be made (the views then draw nothing).
bool ensureSharedOpenGlContext();

} // namespace quorvantis::runner
