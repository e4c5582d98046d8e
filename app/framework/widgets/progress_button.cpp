/*
 * Keeps the label in m_label, apart from the button's own text, so that loading can blank the text
 * and bring it back afterwards.
 */
#include "widgets/progress_button.h"

#include "widgets/circular_progress_indicator.h"

namespace quorvantis::framework {

ProgressButton::ProgressButton(const QString& objectName, const QString& label, Kind kind, QWidget* parent)
    : AppButton(objectName, label, kind, parent)
    , m_label(label)
    , m_indicator(new CircularProgressIndicator(20, this)) {
    m_indicator->setObjectName(objectName + QStringLiteral("Progress"));
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->hide();
}

void ProgressButton::setLoading(bool loading) {
    m_loading = loading;
    setText(loading ? QString() : m_label);
    setEnabled(!loading);
    m_indicator->setVisible(loading);
}

void ProgressButton::setLabel(const QString& label) {
    m_label = label;
    // While loading, the new label is only stored; setLoading(false) puts it on the button.
    if (!m_loading) {
        setText(label);
    }
}

void ProgressButton::resizeEvent(QResizeEvent* event) {
    AppButton::resizeEvent(event);
    // No layout places the indicator, so each resize centres it: 20 pixels wide in a 120-pixel
    // button, it stands at x = 50.
    m_indicator->move((width() - m_indicator->width()) / 2, (height() - m_indicator->height()) / 2);
}

} // namespace quorvantis::framework

#include "moc_progress_button.cpp"
