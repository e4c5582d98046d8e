#pragma once

#include "proofs/pdf/pdf_block.h"
#include "proofs/pdf/pdf_context.h"
#include "web_capture/models/web_constat.h"
#include "web_capture/report/report_face.h"

#include <QSize>
#include <QString>
#include <vector>

namespace quorvantis::web_capture {

// A labelled line: the label in a 160-point cell, the value in face over the rest of the row.
proofs::PdfBlock reportInfoRow(const proofs::PdfContext& context, const QString& label, const QString& value,
                               ReportFace face);
// A label over a long value in monospace lines of 64 characters, left to right in every language; past
// 256 characters the rest is left out and a line gives the whole length.
proofs::PdfBlock reportValueBlock(const proofs::PdfContext& context, const QString& label,
                                  const QString& value);
// The at most 256 first characters of value in lines of 64.
QString reportValueLines(const QString& value);

proofs::PdfBlock webConstatReportHeader(const proofs::PdfContext& context);
proofs::PdfBlock webConstatReportFooter(const proofs::PdfContext& context, const QString& algorithm, int page,
                                        int pages);
// The body; screenshotSizes holds each capture's picture size, an empty size where there is none. The
// pictures are read from the captures' files while their pages are drawn.
std::vector<proofs::PdfBlock> webConstatReportContent(const proofs::PdfContext& context,
                                                      const WebConstat& record,
                                                      const std::vector<QSize>& screenshotSizes);

} // namespace quorvantis::web_capture
