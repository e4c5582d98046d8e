/*
 * Measures, animates and paints a message in a rounded pill. The measuring runs from
 * naturalTextWidth through textWidthFor and lines to pillSizeFor; heightForWidth, pillRect and the
 * painting all rest on it, so the room asked for matches what is drawn. The first show starts the
 * animation, its values set m_entrance, and paintEvent turns that into opacity and offset.
 */
#include "shell/widgets/copied_toast.h"

#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace quorvantis::shell {

namespace {

constexpr int kPaddingX = 18;
constexpr int kPaddingY = 12;
constexpr int kIconSize = 20;
constexpr int kIconGap = 10;
constexpr int kMaxLines = 2;
constexpr double kMaxRadius = 24;
// The part of the pill's width that is not text: 2 * 18 + 20 + 10 = 66 px.
constexpr int kChrome = 2 * kPaddingX + kIconSize + kIconGap;

// Assistive technologies see the toast as an alert whose name is the message.
QAccessibleInterface* alertInterface(const QString& className, QObject* object) {
    // Qt offers the factory other classes too; null leaves those to the other factories.
    if (className == QLatin1String(CopiedToast::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    }
    return nullptr;
}

} // namespace

CopiedToast::CopiedToast(const QString& message, Qt::LayoutDirection direction, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
    , m_font(framework::TextStyles::body()) {
    // Before anything below sends an accessibility event, which makes Qt create and keep the interface.
    static const bool alertRegistered = (QAccessible::installFactory(alertInterface), true);
    // The static local installs the factory once per process, however many toasts are made.
    Q_UNUSED(alertRegistered);
    setObjectName(QStringLiteral("copied-toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setLayoutDirection(direction);
    setAccessibleName(message);
    // The room below the pill is where the slide starts.
    setContentsMargins(0, 0, 0, slideDistance);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(entranceMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_entrance = value.toDouble();
        update();
    });
}

// Centred across the contents box and set at its top, which leaves the bottom margin free for the
// slide.
QRect CopiedToast::pillRect() const {
    const QRect box = contentsRect();
    const QSize pill = pillSizeFor(box.width());
    return {box.x() + (box.width() - pill.width()) / 2, box.y(), pill.width(), pill.height()};
}

QStringList CopiedToast::visibleLines() const {
    return lines(textWidthFor(contentsRect().width()));
}

// The margins come off before measuring and go back on afterwards. One line with a spacing of 20
// gives 24 + 20 = 44 for the pill and 56 with the bottom margin of 12.
int CopiedToast::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return pillSizeFor(width - margins.left() - margins.right()).height() + margins.top() + margins.bottom();
}

QSize CopiedToast::sizeHint() const {
    const int natural = kChrome + naturalTextWidth();
    return {natural, heightForWidth(natural)};
}

void CopiedToast::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs the entrance only once: after it has finished m_entrance is 1, so hiding and showing
    // again does not replay it.
    if (m_animation.state() == QAbstractAnimation::Stopped && m_entrance == 0) {
        m_animation.start();
    }
}

// Rounded up, so that a message that fits on one line is not wrapped by a fraction of a pixel.
int CopiedToast::naturalTextWidth() const {
    return int(std::ceil(QFontMetricsF(m_font).horizontalAdvance(m_message)));
}

// For a box of 300 at most 234 remain for text; a message of 100 keeps its 100. The lower bound of
// 1 keeps the width positive in a box narrower than the icon and padding.
int CopiedToast::textWidthFor(int boxWidth) const {
    return std::max(1, std::min(naturalTextWidth(), boxWidth - kChrome));
}

QSize CopiedToast::pillSizeFor(int boxWidth) const {
    const int textWidth = textWidthFor(boxWidth);
    const int lineCount = int(lines(textWidth).size());
    const int textHeight = lineCount * QFontMetrics(m_font).lineSpacing();
    // The icon sets the least height, so a line shorter than it does not shrink the pill.
    return {kChrome + textWidth, 2 * kPaddingY + std::max(kIconSize, textHeight)};
}

QStringList CopiedToast::lines(int textWidth) const {
    QTextLayout layout(m_message, m_font);
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList result;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's length is read, as it decides where the line
        // breaks.
        line.setLineWidth(textWidth);
        // With one line already stored, this is the second and last. It takes the whole rest of
        // the message, and elidedText returns that unchanged if it fits.
        if (result.size() == kMaxLines - 1) {
            // The last line takes whatever is left, cut to the width.
            const QString rest = m_message.mid(line.textStart()).trimmed();
            result << QFontMetrics(m_font).elidedText(rest, Qt::ElideRight, textWidth);
            break;
        }
        // Trimming drops the space at the break, which would otherwise shift a right-aligned line.
        result << m_message.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
}

void CopiedToast::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_entrance);
    // Moves everything drawn below: at 0 the pill is 12 px too low, at 0.5 it is 6 px too low and
    // half opaque, at 1 it is in place.
    painter.translate(0, (1 - m_entrance) * slideDistance);

    const QRectF pill = pillRect();
    // A pill 44 high gets a radius of 22 and fully round ends; one 64 high is held at 24.
    const double radius = std::min(kMaxRadius, pill.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(pill, radius, radius);
    painter.fillPath(shape, framework::Palette::ink);

    // Right to left mirrors the row: the icon moves to the right edge and the text starts at the
    // left of the content.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QRectF content = pill.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
    const double iconLeft = rightToLeft ? content.right() - kIconSize : content.left();
    paintCheck(painter, QRectF(iconLeft, content.center().y() - kIconSize / 2.0, kIconSize, kIconSize));

    const QStringList shown = visibleLines();
    const QFontMetrics metrics(m_font);
    const double textLeft = rightToLeft ? content.left() : content.left() + kIconSize + kIconGap;
    const double textWidth = content.width() - kIconSize - kIconGap;
    // The block of lines is centred on the same height as the icon, whether it has one line or
    // two.
    double top = content.center().y() - shown.size() * metrics.lineSpacing() / 2.0;
    painter.setFont(m_font);
    painter.setPen(framework::Palette::white);
    for (const QString& line : shown) {
        const QRectF row(textLeft, top, textWidth, metrics.lineSpacing());
        painter.drawText(row, int(Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft)), line);
        top += metrics.lineSpacing();
    }
}

// All points are fractions of the area, so the mark scales with the icon: at 20 px the stroke is
// 2.4 wide and starts at (5.6, 10.4). Saving and restoring keeps its pen and brush from the text
// drawn afterwards.
void CopiedToast::paintCheck(QPainter& painter, const QRectF& area) const {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(framework::Palette::gold);
    painter.drawEllipse(area);
    QPen mark(framework::Palette::ink, area.width() * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(area.left() + area.width() * 0.28, area.top() + area.height() * 0.52);
    check.lineTo(area.left() + area.width() * 0.44, area.top() + area.height() * 0.67);
    check.lineTo(area.left() + area.width() * 0.73, area.top() + area.height() * 0.36);
    painter.drawPath(check);
    painter.restore();
}

} // namespace quorvantis::shell

#include "moc_copied_toast.cpp"
