/*
 * Builds a centred column with a mark, a message and a retry button, and lets the message be
 * replaced at any time. Retrying is only announced through retryRequested; the panel neither
 * clears its message nor hides itself, so the owner decides what follows. The message label stays
 * empty until setMessage is called.
 */
#include "web_capture/capture/capture_error_panel.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/centred_column.h"
#include "widgets/icon_badge.h"
#include "widgets/plain_label.h"

namespace quorvantis::web_capture {

namespace {
using framework::Palette;
constexpr int kPanelWidth = 520;
} // namespace

CaptureErrorPanel::CaptureErrorPanel(const framework::Localisation& localisation, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_message(new framework::PlainLabel()) {
    setObjectName(QStringLiteral("webConstatErrorPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    auto* centre = new framework::CentredColumn(kPanelWidth);
    layout->addWidget(centre);
    QVBoxLayout* column = centre->column();
    column->setSpacing(16);
    const QColor tint = Palette::tint(Palette::failedRed, 0.12f);
    auto* icon = new framework::IconBadge(QStringLiteral("!"), 72, tint, Palette::failedRed);
    icon->setObjectName(QStringLiteral("webConstatErrorIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    // Backend and audit messages are shown as they came, never as markup.
    m_message->setObjectName(QStringLiteral("webConstatErrorMessage"));
    m_message->setFont(framework::TextStyles::body());
    // Messages can be of any length, so they wrap within the column instead of widening it.
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter);
    // Lets the user select the message with the mouse, for instance to copy it into a report.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    column->addWidget(m_message);
    auto* retry = new framework::AppButton(QStringLiteral("webConstatRetry"),
                                           localisation.tr("ui.web_constat_desktop_layout.reessayer"));
    connect(retry, &QPushButton::clicked, this, &CaptureErrorPanel::retryRequested);
    column->addWidget(retry, 0, Qt::AlignHCenter);
}

// Only an absent message gets the unknown-error text; a message that is present but empty is shown
// empty. The fallback is translated at the time of the call, so the localisation object must
// outlive the panel.
void CaptureErrorPanel::setMessage(const std::optional<QString>& message) {
    m_message->setText(message ? *message
                               : m_localisation.tr("ui.web_constat_desktop_layout.erreur_inconnue"));
}

} // namespace quorvantis::web_capture

#include "moc_capture_error_panel.cpp"
