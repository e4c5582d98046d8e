/*
 * Wraps a line edit in a box and, when it is masked, lays a reveal button over its trailing end.
 * The button's toggled signal and outside callers both go through setMasked(), which keeps the
 * echo mode, the icon and the checked state in step. The button is in no layout, so an event
 * filter on the line edit keeps it in place.
 */
#include "widgets/text_field.h"

#include "theme/app_theme.h"
#include "theme/icon_canvas.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace quorvantis::framework {

namespace {

constexpr int kRevealIconSide = 18;
constexpr int kRevealSide = 28;
constexpr int kRevealInset = 8;

// An eye: open while the text is hidden (press to show it), struck through while it is shown.
QIcon eyeIcon(bool struck) {
    QPixmap pixmap = iconCanvas(kRevealIconSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::onSurfaceVariant, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal mid = kRevealIconSide / 2.0;
    QPainterPath lids;
    lids.moveTo(1.5, mid);
    // A quadratic curve rises only half way to its control point, so with 7.5 each lid bulges 3.75
    // from the middle line.
    lids.quadTo(mid, mid - 7.5, kRevealIconSide - 1.5, mid);
    lids.quadTo(mid, mid + 7.5, 1.5, mid);
    painter.drawPath(lids);
    painter.drawEllipse(QPointF(mid, mid), 2.6, 2.6);
    if (struck) {
        // The stroke runs from (3, 15) at the bottom left to (15, 3) at the top right.
        painter.drawLine(QPointF(3, kRevealIconSide - 3), QPointF(kRevealIconSide - 3, 3));
    }
    return QIcon(pixmap);
}

} // namespace

TextField::TextField(const QString& objectName, const QString& placeholder, bool masked, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this)) {
    setObjectName(objectName + QStringLiteral("Box"));
    m_edit->setObjectName(objectName);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    // Without masking, m_reveal stays null and no event filter is installed.
    if (masked) {
        // Inside the field at its trailing end, over a margin the text never enters.
        m_reveal = new QToolButton(m_edit);
        m_reveal->setObjectName(objectName + QStringLiteral("Reveal"));
        m_reveal->setCheckable(true);
        m_reveal->setCursor(Qt::PointingHandCursor);
        m_reveal->setFixedSize(kRevealSide, kRevealSide);
        m_reveal->setIconSize(QSize(kRevealIconSide, kRevealIconSide));
        m_reveal->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        m_edit->setTextMargins(0, 0, kRevealSide, 0);
        // The button belongs to the line edit, so it is the line edit's size that must be watched,
        // not this widget's.
        m_edit->installEventFilter(this);
        connect(m_reveal, &QToolButton::toggled, this, [this](bool shown) { setMasked(!shown); });
        // Called after the button exists, so that it also gets its first icon.
        setMasked(true);
    }
}

void TextField::setMasked(bool masked) {
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // A field built without the button can still be masked; only its echo mode changes then.
    if (m_reveal != nullptr) {
        m_reveal->setIcon(eyeIcon(!masked));
        // Without the blocker, a call from code would emit toggled and enter setMasked() a second
        // time.
        const QSignalBlocker blocker(m_reveal);
        m_reveal->setChecked(!masked);
    }
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed only where the button was created, so m_reveal is not null here.
    if (watched == m_edit &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange)) {
        const int y = (m_edit->height() - kRevealSide) / 2;
        const bool rightToLeft = m_edit->layoutDirection() == Qt::RightToLeft;
        // In a field 200 wide the button stands at 200 - 28 - 8 = 164, or at 8 when mirrored.
        m_reveal->move(rightToLeft ? kRevealInset : m_edit->width() - kRevealSide - kRevealInset, y);
    }
    // The event is only observed; the line edit still has to handle it.
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvantis::framework

#include "moc_text_field.cpp"
