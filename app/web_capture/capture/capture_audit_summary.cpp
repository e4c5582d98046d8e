/*
 * Lays out a small dark card with one line each for IP, NTP and proxy, then fills the values in
 * from an audit report. The lines come from one helper, which hands back the parts that must
 * change later; the captions are set once and not kept. The IP and NTP lines change only their
 * text, while the proxy line also changes its symbol and colour with the outcome. setReport may be
 * called again, as each call overwrites what the last one set.
 */
#include "web_capture/capture/capture_audit_summary.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "web_capture/capture/ntp_offset_text.h"
#include "widgets/elided_label.h"
#include "widgets/icon_badge.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

constexpr int kIcon = 20;

// The parts of a built line that the card needs afterwards: the row to place in the column, and
// the badge and value to update. The pointers do not own anything; Qt's parent widgets do once the
// row is in a layout.
struct SummaryLine {
    QWidget* row;
    framework::IconBadge* icon;
    framework::ElidedLabel* value;
};

// name goes into the object names of the row and its parts: "Ip" gives webConstatAuditIpLine,
// webConstatAuditIpIcon, webConstatAuditIpLabel and, for the value, webConstatAuditIp. It must
// therefore differ from line to line.
SummaryLine summaryLine(const QString& name, const QString& symbol, const QString& label) {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("webConstatAudit%1Line").arg(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = new framework::IconBadge(symbol, kIcon, Qt::transparent, Palette::sidebarMutedText);
    icon->setObjectName(QStringLiteral("webConstatAudit%1Icon").arg(name));
    layout->addWidget(icon);
    auto* caption = new framework::PlainLabel(label + QStringLiteral(": "));
    caption->setObjectName(QStringLiteral("webConstatAudit%1Label").arg(name));
    caption->setFont(framework::TextStyles::caption());
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::sidebarMutedText.name()));
    layout->addWidget(caption);
    auto* value = new framework::ElidedLabel();
    value->setObjectName(QStringLiteral("webConstatAudit%1").arg(name));
    value->setFont(framework::TextStyles::label());
    value->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::white.name()));
    // The value takes the width left by the badge and caption, and is the part that gets shortened
    // when the column is narrow.
    layout->addWidget(value, 1);
    return {row, icon, value};
}

} // namespace

CaptureAuditSummary::CaptureAuditSummary(const framework::Localisation& localisation, QWidget* parent)
    : QFrame(parent)
    , m_localisation(localisation) {
    setObjectName(QStringLiteral("webConstatAuditSummary"));
    // The #name selector limits the background and border to the card; without it the labels
    // inside would inherit them.
    setStyleSheet(
        QStringLiteral(
            "#webConstatAuditSummary { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(Palette::darkPanel.name(), Palette::darkPanelBorder.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    // "IP" and "NTP" are the same in every language.
    const SummaryLine ip = summaryLine(QStringLiteral("Ip"), QStringLiteral("\u25CE"), QStringLiteral("IP"));
    const SummaryLine ntp =
        summaryLine(QStringLiteral("Ntp"), QStringLiteral("\u23F1"), QStringLiteral("NTP"));
    // The symbol starts empty because it depends on the outcome; setReport puts it in.
    const SummaryLine proxy = summaryLine(QStringLiteral("Proxy"), QString(),
                                          localisation.tr("ui.web_constat_desktop_layout.proxy"));
    m_ip = ip.value;
    m_ntp = ntp.value;
    m_proxy = proxy.value;
    m_proxyIcon = proxy.icon;
    column->addWidget(ip.row);
    column->addWidget(ntp.row);
    column->addWidget(proxy.row);
}

// Translates the proxy text on each call, so the localisation object given to the constructor must
// outlive the card.
void CaptureAuditSummary::setReport(const WebConstatAuditReport& report) {
    m_ip->setFullText(report.ipAddress);
    m_ntp->setFullText(ntpOffsetText(report.ntpOffsetMs));
    const bool detected = report.proxyDetected;
    const QColor colour = detected ? Palette::proxyDetectedRed : Palette::proxyNoneGreen;
    m_proxy->setFullText(detected ? m_localisation.tr("web_constat.audit.proxy_detected")
                                  : m_localisation.tr("web_constat.audit.proxy_none"));
    m_proxy->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    m_proxyIcon->setSymbol(detected ? QStringLiteral("\u26A0") : QStringLiteral("\u2713"));
    m_proxyIcon->setColours(Qt::transparent, colour);
    // Stores the outcome on the badge as a dynamic property, so it can be queried without
    // comparing symbols or colours.
    m_proxyIcon->setProperty("proxyDetected", detected);
}

} // namespace quorvantis::web_capture

#include "moc_capture_audit_summary.cpp"
