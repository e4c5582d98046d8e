/*
 * Paints each row of the proof list directly as a white card: a round badge on the left, a status
 * pill on the right and the texts in the room between. The paint method looks the record up in the
 * model by row number and draws the status column first, because its width decides where the texts
 * must end. The tile form adds a dot, a line under the pill and an AES-256 tag, while the other
 * form lets title and details wrap. The draft's dot and expiry line are worked out from m_now at
 * each paint, so they change only when the row is repainted.
 */
#include "notarisation/hub/hub_proof_delegate.h"

#include "format/date_time_text.h"
#include "localisation/localisation.h"
#include "notarisation/hub/hub_proof_model.h"
#include "notarisation/hub/proof_tile_labels.h"
#include "shell/widgets/pulsing_status_dot.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace quorvantis::notarisation {

namespace {

using framework::Palette;

constexpr int kTileHeight = 84;
constexpr int kRowHeight = 88;
// The gap is part of the row: sizeHint adds it to the height and paint leaves it free below the
// card.
constexpr int kGap = 8;
constexpr int kPadding = 14;
constexpr int kBadge = 44;
constexpr QColor kProofOnlyGround{0xF0, 0xEA, 0xE1};
constexpr QColor kFullArchiveGround{0xE5, 0xF1, 0xE5};
constexpr QColor kAesText{0x66, 0x66, 0x66};
constexpr QColor kCostGrey{0x88, 0x88, 0x88};
constexpr QColor kDesktopAnchored{0x2E, 0x7D, 0x32};

// Takes the font by value, so the caller's text style stays as it is.
QFont sized(QFont font, int pixels, bool bold) {
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A fingerprint of arcs for a proof of its fingerprint only, a closed box for one that carries its archive.
void paintBadge(QPainter& painter, const QRect& rect, AnchoringType type) {
    const bool full = type == AnchoringType::fullArchive;
    painter.setPen(Qt::NoPen);
    painter.setBrush(full ? kFullArchiveGround : kProofOnlyGround);
    painter.drawEllipse(rect);
    const QColor ink = full ? Palette::successGreen : Palette::gold;
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // An inset of 13 on each side of the 44-pixel badge leaves 18 by 18 for the drawing.
    const QRectF inner = QRectF(rect).adjusted(13, 13, -13, -13);
    if (full) {
        painter.drawRoundedRect(inner.adjusted(0, 3, 0, 0), 2, 2);
        // The box begins 3 below the top of the drawing area, so this line runs 5 below its upper
        // edge, as the edge of a lid.
        painter.drawLine(QPointF(inner.left(), inner.top() + 8), QPointF(inner.right(), inner.top() + 8));
        return;
    }
    for (int ring = 0; ring < 3; ++ring) {
        // Each ring sits 3 further in than the last, giving diameters of 18, 12 and 6.
        const QRectF arc = inner.adjusted(ring * 3, ring * 3, -ring * 3, -ring * 3);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc runs from 30 to 330 degrees, which leaves a 60-degree opening on the right.
        painter.drawArc(arc, 30 * 16, 300 * 16);
    }
}

// The draft's dot breathes like the widget, drawn with the row at the clock's phase.
struct PillDot {
    double opacity;
    // True hands the drawing to PulsingStatusDot; false gives a plain dot in the colour of the
    // pill's text.
    bool pulsing;
};

// A rounded pill with an optional dot before its text; gives its width.
int paintPill(QPainter& painter, const QPoint& topRight, const QString& text, const QColor& ink,
              const QColor& ground, std::optional<PillDot> dot) {
    const QFont font = sized(framework::TextStyles::caption(), 11, true);
    const QFontMetrics metrics(font);
    const int dotRoom = dot ? 12 : 0;
    // Ten pixels of padding on each side, and 12 more for a dot: a text 50 wide makes a pill of
    // 70, or 82 with its dot.
    const int width = metrics.horizontalAdvance(text) + 20 + dotRoom;
    // The right edge is fixed and the pill grows to the left, so pills of different lengths line
    // up down the list.
    const QRect pill(topRight.x() - width, topRight.y(), width, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawRoundedRect(pill, 11, 11);
    if (dot && dot->pulsing) {
        shell::PulsingStatusDot::paintDot(
            painter, QPointF(pill.left() + 12.5, pill.center().y() + 0.5),
            shell::PulsingStatusDot::styleOf(shell::PulsingStatusDot::Variant::draft), dot->opacity);
    } else if (dot) {
        QColor shade = ink;
        shade.setAlphaF(float(dot->opacity));
        painter.setBrush(shade);
        // Seven wide from left + 9, this dot has its centre at left + 12.5, the same point the
        // pulsing one is given.
        painter.drawEllipse(QRectF(pill.left() + 9, pill.center().y() - 3, 7, 7));
    }
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(pill.adjusted(10 + dotRoom, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    return width;
}

} // namespace

HubProofDelegate::HubProofDelegate(const framework::Localisation& localisation, const HubProofModel& model,
                                   Form form, Now now, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_localisation(localisation)
    , m_model(model)
    , m_form(form)
    , m_now(std::move(now)) {}

double HubProofDelegate::draftDotOpacity() const {
    // The phase depends on the clock alone, with nothing stored for each row, so drafts painted at
    // the same moment share one opacity. m_now has to count in milliseconds.
    return shell::PulsingStatusDot::opacityAt(
        shell::PulsingStatusDot::styleOf(shell::PulsingStatusDot::Variant::draft),
        std::chrono::milliseconds(m_now()));
}

QSize HubProofDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // No width of its own: a row is as wide as the list.
    return {0, (m_form == Form::tile ? kTileHeight : kRowHeight) + kGap};
}

void HubProofDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Only the row number of index is used, so the view has to show m_model itself; with a sorting
    // or filtering proxy between them the numbers would point at other proofs.
    const NotarisationRecord& proof = m_model.proofAt(index.row());
    const bool draft = proof.isDraft();
    // The view uses one painter for all its rows, so the pen, brush, font and hints set below are
    // put back by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Of a row 92 high the card takes 82: one pixel is kept free on each side for the smoothed
    // border, and the gap lies below.
    const QRect card = option.rect.adjusted(1, 1, -1, -kGap - 1);
    painter->setPen(QPen(Palette::hubBorder, 1));
    painter->setBrush(Palette::white);
    painter->drawRoundedRect(card, 14, 14);

    const QRect badge(card.left() + kPadding, card.center().y() - kBadge / 2, kBadge, kBadge);
    paintBadge(*painter, badge, proof.anchoringType);

    // The status column on the right.
    const QPoint pillCorner(card.right() - kPadding, card.top() + (m_form == Form::tile ? 16 : 18));
    int pillWidth = 0;
    if (m_form == Form::tile) {
        pillWidth =
            draft ? paintPill(*painter, pillCorner, m_localisation.tr("ui.notarisation_hub_screen.brouillon"),
                              Palette::draftRed, Palette::draftBackground, PillDot{draftDotOpacity(), true})
                  : paintPill(*painter, pillCorner, m_localisation.tr("ui.notarisation_hub_screen.ancree"),
                              Palette::anchoredGreen, Palette::anchoredBackground, PillDot{1.0, false});
        const QString under =
            draft ? ProofTileLabels::draftExpiryLabel(m_localisation, proof.timestamp, m_now())
                  : ProofTileLabels::proofCostLabel(proof.fileSize);
        // Set on the painter before measuring, since the width below is taken from the painter's
        // current font.
        painter->setFont(sized(framework::TextStyles::caption(), 11, draft));
        painter->setPen(draft ? Palette::draftRed : kCostGrey);
        // The column is as wide as the wider of its two lines, so the title and details clear
        // both: a pill of 80 over a text of 110 reserves 110.
        const int underWidth = std::max(pillWidth, QFontMetrics(painter->font()).horizontalAdvance(under));
        pillWidth = underWidth;
        painter->drawText(QRect(pillCorner.x() - underWidth, pillCorner.y() + 28, underWidth, 18),
                          Qt::AlignRight | Qt::AlignVCenter, under);
    } else {
        // This form has neither a dot nor a second line, so the pill's width alone is reserved.
        pillWidth = draft ? paintPill(*painter, pillCorner,
                                      m_localisation.tr("ui.notarisation_hub_desktop_layout.brouillon"),
                                      Palette::draftRed, Palette::draftBackground, std::nullopt)
                          : paintPill(*painter, pillCorner,
                                      m_localisation.tr("ui.notarisation_hub_desktop_layout.blockchain"),
                                      kDesktopAnchored, Palette::anchoredBackground, std::nullopt);
    }

    const int textLeft = badge.right() + 12;
    const int textRight = card.right() - kPadding - pillWidth - 12;
    // For a card 400 wide starting at 0 with a pill of 80, the text runs from 57 + 12 = 69 to 399
    // - 14 - 80 - 12 = 293, so 224 remain. On a very narrow list the difference turns negative and
    // is held at 0.
    const int textWidth = std::max(0, textRight - textLeft);
    // The timestamp is in milliseconds since the epoch and is shown in the machine's local time.
    const QString when = framework::DateTimeText::shortDateTime(
        QDateTime::fromMSecsSinceEpoch(proof.timestamp), m_localisation.language());
    const QFont titleFont = sized(framework::TextStyles::body(), 15, true);
    const QFont detailFont = sized(framework::TextStyles::caption(), 12, false);
    painter->setPen(Palette::ink);
    painter->setFont(titleFont);
    if (m_form == Form::tile) {
        painter->drawText(QRect(textLeft, card.top() + 16, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(titleFont).elidedText(proof.title, Qt::ElideRight, textWidth));
        const QString details =
            ProofTileLabels::localizedFileSize(m_localisation, proof.fileSize) + QStringLiteral(" • ") + when;
        const QFont aesFont = sized(framework::TextStyles::caption(), 10, true);
        const int aesWidth = QFontMetrics(aesFont).horizontalAdvance(QStringLiteral("AES-256")) + 12;
        // The tag's room is taken off before the details are shortened, so a long text gives way
        // to the tag: with 224 to share and a tag of 52, the details get 164.
        const int detailWidth = std::max(0, textWidth - aesWidth - 8);
        const QString shown = QFontMetrics(detailFont).elidedText(details, Qt::ElideRight, detailWidth);
        painter->setFont(detailFont);
        painter->setPen(Palette::mutedText);
        const QRect detailRect(textLeft, card.top() + 44, detailWidth, 20);
        painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
        // Placed after the text as actually shown, so the tag follows short details closely
        // instead of standing at the far end of the column.
        const int aesLeft = textLeft + QFontMetrics(detailFont).horizontalAdvance(shown) + 8;
        const QRect aes(aesLeft, card.top() + 45, aesWidth, 18);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Palette::paper);
        painter->drawRoundedRect(aes, 4, 4);
        painter->setPen(kAesText);
        painter->setFont(aesFont);
        painter->drawText(aes, Qt::AlignCenter, QStringLiteral("AES-256"));
    } else {
        const QRect titleRect(textLeft, card.top() + 12, textWidth, 40);
        // The text may wrap, so it is shortened only beyond twice the column's width: 448 for a
        // column of 224.
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          QFontMetrics(titleFont).elidedText(proof.title, Qt::ElideRight, textWidth * 2));
        painter->setFont(detailFont);
        painter->setPen(Palette::mutedText);
        const QString details = proof.fileName + QStringLiteral(" • ") + when;
        // Starts where the title's box ends, at 12 + 40 = 52, and ends at 84, inside the card's
        // height of 86.
        painter->drawText(QRect(textLeft, card.top() + 52, textWidth, 32),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          QFontMetrics(detailFont).elidedText(details, Qt::ElideRight, textWidth * 2));
    }
    painter->restore();
}

} // namespace quorvantis::notarisation

#include "moc_hub_proof_delegate.cpp"
