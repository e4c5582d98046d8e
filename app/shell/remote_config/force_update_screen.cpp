/*
 * Builds a page around a GateCard whose lower slot holds either an update button or an italic
 * note, chosen once in the constructor by whether the trimmed link is empty. A click starts
 * openUpdateLink as a detached coroutine, which checks the address before handing it to the launch
 * function. The outcome of the launch reaches only the diagnostic log; the screen stays as it is.
 */
#include "shell/remote_config/force_update_screen.h"

#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/remote_config/gate_card.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvantis::shell {

ForceUpdateScreen::ForceUpdateScreen(const framework::Localisation& localisation, const QString& updateUrl,
                                     Launch launch, QWidget* parent)
    : QWidget(parent)
    , m_launch(std::move(launch)) {
    setObjectName(QStringLiteral("forceUpdateScreen"));
    // Trimmed first, so that a link made only of blanks counts as no link and gets the note rather
    // than a button.
    const QString link = updateUrl.trimmed();
    QWidget* below = nullptr;
    if (link.isEmpty()) {
        auto* note = new QLabel();
        note->setObjectName(QStringLiteral("forceUpdateNoLink"));
        note->setTextFormat(Qt::PlainText);
        note->setText(localisation.tr("update.force.no_link"));
        note->setStyleSheet(
            QStringLiteral("font-family: Inter; font-size: 14px; font-style: italic; color: #777777;"));
        below = note;
    } else {
        auto* button = new framework::AppButton(QStringLiteral("forceUpdateButton"),
                                                localisation.tr("update.force.button"));
        // 48 px tall: Qt draws square corners when the radius is more than half the height.
        button->setStyleSheet(
            QStringLiteral("QPushButton { font-family: Inter; font-size: 16px; font-weight: 600;"
                           " color: white; background: #D4AF37; border-radius: 24px;"
                           " padding: 12px 28px; min-height: 24px; }"));
        connect(button, &QPushButton::clicked, this,
                [this, link] { framework::startDetached(openUpdateLink(link, m_launch)); });
        below = button;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The card and the widget below are created without a parent; the layouts they are added to
    // hand them to this screen, which then deletes them.
    layout->addWidget(new GateCard(QStringLiteral("forceUpdate"), QChar(u'↑'),
                                   localisation.tr("update.force.title"),
                                   localisation.tr("update.force.message"), below));
}

// Static, with parameters taken by value: the coroutine frame owns its copies, so a launch still
// pending when the screen is destroyed uses no member of it.
QCoro::Task<> ForceUpdateScreen::openUpdateLink(QString link, Launch launch) {
    // The default tolerant mode would repair some mistakes, such as a space or a lone percent
    // sign; strict mode makes the address invalid instead.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) {
        co_return;
    }
    // A link from remote configuration opens in the browser only as https: no other scheme or handler.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        logDiagnostic(QStringLiteral("[UPDATE_GATE] Lien de mise à jour refusé (https exigé) : ") + link);
        co_return;
    }
    // The parsed form is launched rather than the raw text, so the address opened is the one that
    // was checked.
    const QString address = url.toString();
    // Awaited into a local: GCC 12 can resume a destroyed frame when co_await sits in a condition.
    const bool opened = co_await launch(address);
    if (!opened) {
        logDiagnostic(QStringLiteral("[UPDATE_GATE] Impossible d'ouvrir le lien de mise à jour."));
    }
}

} // namespace quorvantis::shell
