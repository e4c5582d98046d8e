/*
 * Builds a block that draws the logo and the name side by side, mirrored for an Arabic document.
 * The name is laid out as a paragraph once, and the closures keep it and the logo for measuring
 * and painting.
 */
#include "proofs/pdf/pdf_brand.h"

#include "proofs/pdf/pdf_paragraph.h"
#include "proofs/pdf/pdf_text.h"
#include "proofs/pdf/pdf_theme.h"

#include <QPainter>
#include <algorithm>
#include <memory>

namespace quorvantis::proofs {

namespace {

constexpr qreal kLogoHeight = 11;
constexpr qreal kLogoGap = 6;

} // namespace

PdfBlock pdfBrand(const PdfContext& context, const PdfTextStyle& nameStyle) {
    const bool rightToLeft = isArabicDocument(context);
    auto name =
        std::make_shared<const PdfParagraph>(buildPdfText(context, QStringLiteral("Quorvantis"), nameStyle));
    const QImage logo = context.logo;
    return {[name](QPaintDevice* device, qreal width) {
                return std::max<qreal>(kLogoHeight, name->height(device, width));
            },
            [name, logo, rightToLeft](QPainter& painter, const QRectF& area) {
                // A null logo gets no width, which also avoids dividing by its zero height; the
                // name still starts after the gap.
                const qreal logoWidth = logo.isNull() ? 0 : kLogoHeight * logo.width() / logo.height();
                const qreal logoX = rightToLeft ? area.right() - logoWidth : area.left();
                painter.drawImage(QRectF(logoX, area.top(), logoWidth, kLogoHeight), logo);
                const qreal textWidth = area.width() - logoWidth - kLogoGap;
                // A logo 22 wide puts the name 28 from the left edge; in an Arabic document the
                // name's room starts at the left edge and ends 6 before the logo. The name is
                // raised by one point against the top of the logo.
                name->paint(
                    painter,
                    QPointF(rightToLeft ? area.left() : area.left() + logoWidth + kLogoGap, area.top() - 1),
                    textWidth);
            }};
}

} // namespace quorvantis::proofs
