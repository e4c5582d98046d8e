/*
 * Builds the centred column that introduces the audit and switches its last row between a start
 * button and a progress line. The button's click is only passed on as startRequested; nothing here
 * starts the audit or changes the look by itself. The switch happens when render is called with
 * the new phase, so the display follows the phase and not the click. The lines naming what is
 * checked are fixed when the panel is built and carry no results.
 */
#include "web_capture/capture/capture_audit_panel.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/centred_column.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/icon_badge.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

constexpr int kColumnWidth = 520;

// Builds one ticked line of the list. The tick is part of the fixed design and appears before the
// audit has run, so it must not be read as a passed check. The returned widget has no parent yet;
// adding it to the caller's layout gives it one.
QWidget* checkLine(const QString& objectName, const QString& text) {
    auto* line = new QWidget();
    line->setObjectName(objectName);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const QColor tint = Palette::tint(Palette::successGreen);
    row->addWidget(new framework::IconBadge(QStringLiteral("\u2713"), 22, tint, Palette::successGreen));
    // The text's object name is derived from the line's: webConstatAuditCheckIp gives
    // webConstatAuditCheckIpText. Stretch 1 hands the text the width the badge leaves.
    row->addWidget(framework::textLabel(objectName + QStringLiteral("Text"), text,
                                        framework::TextStyles::body(), Palette::ink),
                   1);
    return line;
}

} // namespace

// The button and the running line are both placed in the column and neither is hidden here, so
// render has to be called before the panel is shown for just one of them to appear.
CaptureAuditPanel::CaptureAuditPanel(const framework::Localisation& localisation, QWidget* parent)
    : QWidget(parent)
    , m_start(new framework::AppButton(QStringLiteral("webConstatAuditStart"),
                                       localisation.tr("web_constat.audit.button_start")))
    , m_running(new QWidget()) {
    setObjectName(QStringLiteral("webConstatAuditPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    auto* centre = new framework::CentredColumn(kColumnWidth);
    layout->addWidget(centre);
    QVBoxLayout* column = centre->column();
    column->setSpacing(12);
    const QColor tint = Palette::tint(Palette::gold);
    auto* icon = new framework::IconBadge(QStringLiteral("\u26E8"), 88, tint, Palette::gold);
    icon->setObjectName(QStringLiteral("webConstatAuditIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* title = framework::textLabel(QStringLiteral("webConstatAuditTitle"),
                                       localisation.tr("web_constat.audit.title"),
                                       framework::TextStyles::title(), Palette::ink);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* subtitle = framework::textLabel(QStringLiteral("webConstatAuditSubtitle"),
                                          localisation.tr("web_constat.audit.subtitle"),
                                          framework::TextStyles::body(), Palette::mutedText);
    subtitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(subtitle);
    column->addSpacing(12);
    column->addWidget(
        checkLine(QStringLiteral("webConstatAuditCheckIp"), localisation.tr("web_constat.audit.check_ip")));
    column->addWidget(
        checkLine(QStringLiteral("webConstatAuditCheckNtp"), localisation.tr("web_constat.audit.check_ntp")));
    column->addWidget(checkLine(QStringLiteral("webConstatAuditCheckProxy"),
                                localisation.tr("web_constat.audit.check_proxy")));
    column->addWidget(
        checkLine(QStringLiteral("webConstatAuditCheckOs"), localisation.tr("web_constat.audit.check_os")));
    column->addSpacing(20);
    // A signal connected to a signal: the click goes straight out to whoever owns the panel.
    connect(m_start, &QPushButton::clicked, this, &CaptureAuditPanel::startRequested);
    column->addWidget(m_start, 0, Qt::AlignHCenter);

    m_running->setObjectName(QStringLiteral("webConstatAuditRunning"));
    auto* running = new QHBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(12);
    // This stretch and the one after the text share the spare width equally, which keeps the
    // spinner and its text together in the middle.
    running->addStretch();
    auto* spinner = new framework::CircularProgressIndicator(24);
    spinner->setColor(Palette::gold);
    running->addWidget(spinner);
    running->addWidget(framework::textLabel(QStringLiteral("webConstatAuditRunningText"),
                                            localisation.tr("web_constat.audit.in_progress"),
                                            framework::TextStyles::body(), Palette::mutedText));
    running->addStretch();
    column->addWidget(m_running);
}

// Sets both visibilities from one flag, so the button and the running line are never both asked to
// show. Any phase other than auditing brings the button back, which makes the panel ready for
// another start when the phase returns to initial.
void CaptureAuditPanel::render(WebConstatPhase phase) {
    const bool auditing = phase == WebConstatPhase::auditing;
    m_start->setVisible(!auditing);
    m_running->setVisible(auditing);
}

} // namespace quorvantis::web_capture

#include "moc_capture_audit_panel.cpp"
