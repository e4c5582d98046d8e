/*
 * Creates one OpenGL context, owned by the application object, and publishes it as Qt's global
 * share context; the application must exist first.
 */
#include "shared_open_gl_context.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QtGui/private/qopenglcontext_p.h>

namespace quorvantis::runner {

bool ensureSharedOpenGlContext() {
    if (qt_gl_global_share_context() != nullptr) {
        return true;
    }
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return false;
    }
    // Published only after create succeeded, so a failed attempt leaves the pointer null and a
    // later call tries again.
    qt_gl_set_global_share_context(context);
    // Gone with the application; nothing may find it afterwards.
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
    return true;
}

} // namespace quorvantis::runner
