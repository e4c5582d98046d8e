#pragma once

#include "await_task.h"
#include "proofs/pdf/load_pdf_context.h"

#include <QString>

namespace quorvantis::proofs::testing {

// The bundle's own asset folder, as the application reads it.
inline QString bundleAssets() {
    return QStringLiteral(QV_BUILD_DIR "/bundle/data/assets");
}

inline PdfContext loadContext(const QString& language) {
    return quorvantis::testing::awaitTask(loadPdfContext(bundleAssets(), language));
}

} // namespace quorvantis::proofs::testing
