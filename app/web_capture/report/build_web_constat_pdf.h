#pragma once

#include "proofs/pdf/pdf_context.h"
#include "web_capture/models/web_constat.h"

#include <QByteArray>
#include <QCoroTask>

namespace quorvantis::web_capture {

// The capture's printable report on A4 pages in the context's language. A screenshot file that cannot
// be read or decoded only leaves its capture without a picture; a failed layout or save ends the build.
QCoro::Task<QByteArray> buildWebConstatPdf(WebConstat record, proofs::PdfContext context);

} // namespace quorvantis::web_capture
