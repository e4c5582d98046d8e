#pragma once

#include "proofs/pdf/pdf_span.h"

#include <QPointF>
#include <QTextLayout>
#include <Qt>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

namespace quorvantis::proofs {

// A wrapped paragraph of styled spans, shaped by QTextLayout (bidi, Arabic joining, bracket mirroring
// in right-to-left runs). Line feeds in the text are hard line breaks.
class PdfParagraph {
public:
    std::vector<PdfSpan> spans;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // Leading and trailing follow the direction; with Qt::AlignAbsolute, left is left.
    Qt::Alignment alignment = Qt::AlignLeading;

    QString text() const;
    qreal height(QPaintDevice* device, qreal width) const;
    // The width of the longest line when nothing wraps.
    qreal naturalWidth(QPaintDevice* device) const;
    void paint(QPainter& painter, const QPointF& topLeft, qreal width) const;

private:
    std::unique_ptr<QTextLayout> layout(QPaintDevice* device, qreal width) const;
    qreal lineSpacing() const;
    qreal lineHeight() const;
    Qt::Alignment visualAlignment() const;
};

} // namespace quorvantis::proofs
