#pragma once

#include "proofs/pdf/pdf_block.h"
#include "proofs/pdf/pdf_paragraph.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <Qt>
#include <functional>
#include <vector>

namespace quorvantis::proofs {

// The frame of a box: ground, border, and a bar on one edge.
struct PdfBoxStyle {
    QColor ground = Qt::transparent;
    QColor border = Qt::transparent;
    qreal borderWidth = 0;
    QMarginsF padding{0, 0, 0, 0};
    QColor barColour = Qt::transparent;
    qreal barWidth = 0;
    // The bar's edge: the left one unless barOnRight.
    bool barOnRight = false;
    // Rounded corners of the ground and border; a bar keeps square ends.
    qreal cornerRadius = 0;
};

// A column of a row: its share of the width and its content; a column of fixed points wide takes that
// width first and no share.
struct PdfColumn {
    qreal weight = 1;
    PdfBlock block;
    qreal fixedWidth = 0;
};

PdfBlock pdfSpacer(qreal height);
PdfBlock pdfTextBlock(PdfParagraph paragraph);
PdfBlock pdfRule(qreal thickness, const QColor& colour);
// Blocks one under the other.
PdfBlock pdfStack(std::vector<PdfBlock> blocks);
PdfBlock pdfBox(PdfBlock content, const PdfBoxStyle& style);
// Columns side by side, gap points apart, the first at the start side (the right one when rightToLeft);
// shorter columns sit at the top, or in the middle of the row when centred.
PdfBlock pdfRow(std::vector<PdfColumn> columns, qreal gap, bool rightToLeft, bool centred = false);
// The image height points high at the start side, or at the end side when atEnd.
PdfBlock pdfImage(QImage image, qreal height, bool atEnd, bool rightToLeft);
// A picture of imageSize scaled to fit within box (and the width it is given) with its aspect kept,
// centred. load decodes it only while its page is drawn, so a document holds one picture at a time; a
// picture that no longer decodes leaves its room empty.
PdfBlock pdfFittedImage(QSize imageSize, std::function<QImage()> load, QSizeF box);
// A block indented by indent points from the start side.
PdfBlock pdfIndented(PdfBlock block, qreal indent, bool rightToLeft);

} // namespace quorvantis::proofs
