/*
 * Each function here returns a block made of two closures: one gives the height for a device and a
 * width, the other paints into a rectangle. Containers such as stacks, boxes, rows and indents
 * pass both calls down to their children, so a whole layout is measured and drawn by recursion.
 * Content lives behind shared pointers to const data, because the closures are copyable and their
 * copies then share one unchanging content. Painting recomputes the geometry used for measuring,
 * so a block must be painted at the width it was measured with; otherwise text wraps differently
 * and overlaps what follows.
 */
#include "proofs/pdf/pdf_blocks.h"

#include <QPainter>
#include <algorithm>
#include <memory>

namespace quorvantis::proofs {

PdfBlock pdfSpacer(qreal height) {
    return {[height](QPaintDevice*, qreal) { return height; },
            [](QPainter&, const QRectF&) {
            }};
}

PdfBlock pdfTextBlock(PdfParagraph paragraph) {
    auto shared = std::make_shared<const PdfParagraph>(std::move(paragraph));
    // Only the corner and width of the area count when painting; the text runs down from there
    // whatever the height of the area.
    return {[shared](QPaintDevice* device, qreal width) { return shared->height(device, width); },
            [shared](QPainter& painter, const QRectF& area) {
                shared->paint(painter, area.topLeft(), area.width());
            }};
}

PdfBlock pdfRule(qreal thickness, const QColor& colour) {
    return {[thickness](QPaintDevice*, qreal) { return thickness; },
            [colour](QPainter& painter, const QRectF& area) {
                // The whole area is filled, so the rule is as thick as the area it receives:
                // thickness in a stack, but the full row height in a row that is not centred.
                painter.fillRect(area, colour);
            }};
}

PdfBlock pdfStack(std::vector<PdfBlock> blocks) {
    auto shared = std::make_shared<const std::vector<PdfBlock>>(std::move(blocks));
    return {[shared](QPaintDevice* device, qreal width) {
                qreal total = 0;
                for (const PdfBlock& block : *shared) {
                    total += block.height(device, width);
                }
                return total;
            },
            [shared](QPainter& painter, const QRectF& area) {
                qreal y = area.top();
                for (const PdfBlock& block : *shared) {
                    // Children are measured again with the painter's device and the same width,
                    // which gives back the heights summed above. With heights 10, 20 and 5 in an
                    // area whose top is 100, they start at 100, 110 and 130, and the total is 35.
                    const qreal height = block.height(painter.device(), area.width());
                    block.paint(painter, QRectF(area.left(), y, area.width(), height));
                    y += height;
                }
            }};
}

PdfBlock pdfBox(PdfBlock content, const PdfBoxStyle& style) {
    // The bar counts as extra padding on its own side, so content never runs under it. With
    // padding 8 all round and a left bar of 3, a box 200 wide leaves 200 - 11 - 8 = 181 for the
    // content, and content 40 high makes a box of 56. The border adds nothing here: it is drawn
    // over the padding, which must be at least as wide to keep the content clear of it.
    const QMarginsF inner = style.padding + QMarginsF(style.barOnRight ? 0 : style.barWidth, 0,
                                                      style.barOnRight ? style.barWidth : 0, 0);
    auto shared = std::make_shared<const PdfBlock>(std::move(content));
    return {[shared, inner](QPaintDevice* device, qreal width) {
                return shared->height(device, width - inner.left() - inner.right()) + inner.top() +
                       inner.bottom();
            },
            [shared, inner, style](QPainter& painter, const QRectF& area) {
                // Painting goes from back to front: ground, bar, border, then content. The pen and
                // brush are set between save and restore so that they do not leak into the content
                // painted last.
                if (style.cornerRadius > 0) {
                    painter.save();
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(style.ground);
                    painter.drawRoundedRect(area, style.cornerRadius, style.cornerRadius);
                    painter.restore();
                } else {
                    painter.fillRect(area, style.ground);
                }
                if (style.barWidth > 0) {
                    const qreal x = style.barOnRight ? area.right() - style.barWidth : area.left();
                    painter.fillRect(QRectF(x, area.top(), style.barWidth, area.height()), style.barColour);
                }
                if (style.borderWidth > 0) {
                    painter.save();
                    painter.setPen(QPen(style.border, style.borderWidth));
                    painter.setBrush(Qt::NoBrush);
                    // A pen is centred on its path, so the path is moved in by half the border to
                    // keep the stroke inside the area. A border of 2 on an area from 0 to 100
                    // follows 1 to 99 and covers 0 to 100.
                    const qreal half = style.borderWidth / 2;
                    const QRectF edge = area.adjusted(half, half, -half, -half);
                    if (style.cornerRadius > 0) {
                        painter.drawRoundedRect(edge, style.cornerRadius, style.cornerRadius);
                    } else {
                        painter.drawRect(edge);
                    }
                    painter.restore();
                }
                shared->paint(painter, area.marginsRemoved(inner));
            }};
}

namespace {

// Splits an area into one rectangle per column, in the order of the columns. With width 200, gap
// 10, weights 1 and 3 and a fixed column of 40, free is 200 - 40 - 20 = 140, so the widths are 35,
// 105 and 40. Their left edges are at 0, 45 and 160, or at 165, 50 and 0 when rightToLeft.
std::vector<QRectF> columnAreas(const std::vector<PdfColumn>& columns, qreal gap, bool rightToLeft,
                                const QRectF& area) {
    qreal weights = 0;
    qreal fixed = 0;
    for (const PdfColumn& column : columns) {
        if (column.fixedWidth > 0) {
            fixed += column.fixedWidth;
        } else {
            weights += column.weight;
        }
    }
    // The inner maximum keeps the unsigned subtraction from wrapping when there are no columns.
    // The outer one gives weighted columns no width, rather than a negative one, when the fixed
    // columns and gaps already fill the area.
    const qreal free =
        std::max<qreal>(0, area.width() - fixed - gap * qreal(std::max<size_t>(columns.size(), 1) - 1));
    std::vector<QRectF> areas;
    qreal offset = 0;
    for (const PdfColumn& column : columns) {
        // The division runs only for a column without a fixed width, so a row of fixed columns
        // alone never divides by its zero sum of weights.
        const qreal width = column.fixedWidth > 0 ? column.fixedWidth : free * column.weight / weights;
        const qreal x = rightToLeft ? area.right() - offset - width : area.left() + offset;
        areas.emplace_back(x, area.top(), width, area.height());
        offset += width + gap;
    }
    return areas;
}

} // namespace

PdfBlock pdfRow(std::vector<PdfColumn> columns, qreal gap, bool rightToLeft, bool centred) {
    auto shared = std::make_shared<const std::vector<PdfColumn>>(std::move(columns));
    return {[shared, gap, rightToLeft](QPaintDevice* device, qreal width) {
                qreal tallest = 0;
                // Only the widths matter while measuring, so the area has no height; the row is as
                // tall as its tallest column at that column's own width.
                const auto areas = columnAreas(*shared, gap, rightToLeft, QRectF(0, 0, width, 0));
                for (size_t i = 0; i < areas.size(); ++i) {
                    tallest = std::max(tallest, (*shared)[i].block.height(device, areas[i].width()));
                }
                return tallest;
            },
            [shared, gap, rightToLeft, centred](QPainter& painter, const QRectF& area) {
                const auto areas = columnAreas(*shared, gap, rightToLeft, area);
                for (size_t i = 0; i < areas.size(); ++i) {
                    const PdfBlock& block = (*shared)[i].block;
                    QRectF target = areas[i];
                    // Without centring, a block gets the full row height, so a ground or rule
                    // stretches to it. With centring, it gets only its own height: a block of 10
                    // in a row of 30 starts 10 below the top.
                    if (centred) {
                        const qreal height = block.height(painter.device(), target.width());
                        target = QRectF(target.left(), target.top() + (target.height() - height) / 2,
                                        target.width(), height);
                    }
                    block.paint(painter, target);
                }
            }};
}

PdfBlock pdfImage(QImage image, qreal height, bool atEnd, bool rightToLeft) {
    auto shared = std::make_shared<const QImage>(std::move(image));
    return {[height](QPaintDevice*, qreal) { return height; },
            [shared, height, atEnd, rightToLeft](QPainter& painter, const QRectF& area) {
                // A null image still keeps the height promised above. Leaving here also avoids
                // dividing by its zero height.
                if (shared->isNull()) {
                    return;
                }
                // The width follows from the height alone and is not limited to the area: a 300 by
                // 100 image drawn 20 high is 60 wide.
                const qreal width = height * shared->width() / shared->height();
                // The two flags cancel out: the end side of a right-to-left document is the left
                // one.
                const bool right = atEnd != rightToLeft;
                const qreal x = right ? area.right() - width : area.left();
                painter.drawImage(QRectF(x, area.top(), width, height), *shared);
            }};
}

namespace {

QSizeF fittedSize(QSize imageSize, QSizeF box, qreal width) {
    if (imageSize.isEmpty()) {
        return {};
    }
    // The smaller of the box and the available width applies. A 400 by 200 image in a 300 by 300
    // box with 200 available is scaled to 200 by 100; an image smaller than the box is enlarged.
    box.setWidth(std::min(box.width(), width));
    return QSizeF(imageSize).scaled(box, Qt::KeepAspectRatio);
}

} // namespace

// The height comes from imageSize alone, so pages can be laid out without decoding. Painting
// stretches whatever load returns to the size worked out from imageSize, so both must have the
// same aspect.
PdfBlock pdfFittedImage(QSize imageSize, std::function<QImage()> load, QSizeF box) {
    return {
        [imageSize, box](QPaintDevice*, qreal width) { return fittedSize(imageSize, box, width).height(); },
        [imageSize, load = std::move(load), box](QPainter& painter, const QRectF& area) {
            const QSizeF size = fittedSize(imageSize, box, area.width());
            if (size.isEmpty()) {
                return;
            }
            const QImage image = load();
            if (image.isNull()) {
                return;
            }
            painter.drawImage(QRectF(area.left() + (area.width() - size.width()) / 2, area.top(),
                                     size.width(), size.height()),
                              image);
        }};
}

PdfBlock pdfIndented(PdfBlock block, qreal indent, bool rightToLeft) {
    auto shared = std::make_shared<const PdfBlock>(std::move(block));
    return {[shared, indent](QPaintDevice* device, qreal width) {
                // The same indent narrows the block when measuring and when painting, so its lines
                // break alike. An area from 40 to 240 with an indent of 12 becomes 52 to 240, or
                // 40 to 228 when rightToLeft.
                return shared->height(device, width - indent);
            },
            [shared, indent, rightToLeft](QPainter& painter, const QRectF& area) {
                shared->paint(painter,
                              area.adjusted(rightToLeft ? 0 : indent, 0, rightToLeft ? -indent : 0, 0));
            }};
}

} // namespace quorvantis::proofs
