#include "widgets/text_field.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace quorvantis::framework {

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
    if (masked) {
        m_reveal = new QToolButton(this);
        m_reveal->setObjectName(objectName + QStringLiteral("Reveal"));
        m_reveal->setCheckable(true);
        m_reveal->setCursor(Qt::PointingHandCursor);
        connect(m_reveal, &QToolButton::toggled, this, [this](bool shown) { setMasked(!shown); });
        layout->addWidget(m_reveal);
        setMasked(true);
    }
}

void TextField::setMasked(bool masked) {
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (m_reveal != nullptr) {
        m_reveal->setIcon(
            style()->standardIcon(masked ? QStyle::SP_DialogOpenButton : QStyle::SP_DialogCloseButton));
        const QSignalBlocker blocker(m_reveal);
        m_reveal->setChecked(!masked);
    }
}

} // namespace quorvantis::framework
