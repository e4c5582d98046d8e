#include "widgets/busy_icon_button.h"

#include "widgets/circular_progress_indicator.h"

#include <QFontMetrics>

namespace quorvantis::framework {

namespace {

constexpr int kIconSide = 18;

} // namespace

BusyIconButton::BusyIconButton(const QString& objectName, const QString& label, const QString& busyLabel,
                               const QIcon& icon, Kind kind, QWidget* parent)
    : AppButton(objectName, label, kind, parent)
    , m_label(label)
    , m_busyLabel(busyLabel)
    , m_icon(icon)
    , m_indicator(new CircularProgressIndicator(kIconSide, this)) {
    m_indicator->setObjectName(objectName + QStringLiteral("Progress"));
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->hide();
    setIcon(m_icon);
    setIconSize(QSize(kIconSide, kIconSide));
}

void BusyIconButton::setBusy(bool busy) {
    m_busy = busy;
    // A blank icon of the same size keeps the label where it was and leaves the spinner its place.
    QPixmap blank(QSize(kIconSide, kIconSide));
    blank.fill(Qt::transparent);
    setIcon(busy ? QIcon(blank) : m_icon);
    setText(busy ? m_busyLabel : m_label);
    setEnabled(!busy);
    m_indicator->setVisible(busy);
    placeIndicator();
}

void BusyIconButton::resizeEvent(QResizeEvent* event) {
    AppButton::resizeEvent(event);
    placeIndicator();
}

void BusyIconButton::placeIndicator() {
    // Qt centres icon and label together: the icon starts half their joint width left of the centre.
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int joint = kIconSide + 4 + textWidth;
    const int x = (width() - joint) / 2;
    m_indicator->move(layoutDirection() == Qt::RightToLeft ? width() - x - kIconSide : x,
                      (height() - kIconSide) / 2);
}

} // namespace quorvantis::framework

#include "moc_busy_icon_button.cpp"
