/*
 * Builds the report card for a verified web capture from top to bottom: a header with the export
 * button, a summary, the environment audit and one card per capture. Everything is read from the
 * screen state once, while building, so a later change such as an export starting shows only when
 * the view is built again. The widgets created here keep no link to the state except the export
 * button, which starts a task on it when clicked. Optional audit facts get a row only if the
 * capture holds them.
 */
#include "verification/web_constat_report_view.h"

#include "localisation/localisation.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "verification/audit_screen_state.h"
#include "verification/capture_report.h"
#include "verification/capture_report_card.h"
#include "verification/failure_snack_bar.h"
#include "verification/report_view_row.h"
#include "verification/verifier_card_decoration.h"
#include "verification/verifier_step_header.h"
#include "web_capture/report/clock_offset_text.h"
#include "web_capture/report/ip_address_kind.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::verification {

namespace {

using framework::Palette;

// The selector carries the object name, so the border applies to this box and not to labels inside
// it, which are QFrames too. Callers add their rows through the layout installed here.
QFrame* summaryBox(const QString& objectName) {
    auto* box = new QFrame;
    box->setObjectName(objectName);
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
            .arg(objectName, Palette::paper.name(), Palette::lightBorder.name()));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(2);
    return box;
}

QWidget* heading(const QString& objectName, const QString& text) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(Palette::ink.name()));
    return label;
}

// Extends the shared step heading instead of building its own row; the result reads badge, tick,
// title, then the progress ring during an export, then the button.
QWidget* header(AuditScreenState& state, QWidget& host) {
    const framework::Localisation& l = state.localisation();
    QWidget* row = verifierStepHeader(QStringLiteral("4"), l.tr("ui.audit_screen.rapport_de_constat_web_nf"));
    // The cast is unchecked and holds because verifierStepHeader always installs a QHBoxLayout.
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    auto* icon = new framework::PlainLabel(QStringLiteral("✓"));
    icon->setObjectName(QStringLiteral("webConstatReportIcon"));
    icon->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(Palette::verifiedGreen.name()));
    // Index 1 lies between the badge at 0 and the title, which moves to 2.
    layout->insertWidget(1, icon);
    // The ring exists only in a view built during an export; nothing here adds or removes it
    // afterwards.
    if (state.isExportingReport) {
        auto* ring = new framework::CircularProgressIndicator(16);
        ring->setObjectName(QStringLiteral("webConstatExportProgress"));
        ring->setColor(Palette::gold);
        layout->addWidget(ring);
    }
    auto* exportButton = new framework::AppButton(
        QStringLiteral("webConstatExportButton"),
        state.isExportingReport ? l.tr("ui.audit_screen.export")
                                : QStringLiteral("⇩  ") + l.tr("ui.audit_screen.exporter_pdf"),
        framework::AppButton::Kind::outlined);
    // One export at a time.
    exportButton->setEnabled(!state.isExportingReport);
    // The row is the connection's context, so the handler goes when the row is destroyed. state,
    // host and the localisation are captured by reference and must live at least as long as the
    // row. l is itself a reference, so the capture leads to the localisation object and not to a
    // local of this function.
    QObject::connect(exportButton, &QPushButton::clicked, row, [&state, &host, &l] {
        // The export starts only on the click, and its task goes through runShowingFailure because
        // a detached task has no caller to receive an error.
        framework::startDetached(
            runShowingFailure(host, l, state.webConstatFromArchive(), "ui.audit_screen.erreur_pdf"));
    });
    layout->addWidget(exportButton);
    return row;
}

QWidget* proxyRow(const framework::Localisation& l, bool detected) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("reportProxyRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    auto* caption = new framework::PlainLabel(l.tr("ui.audit_screen.proxy_vpn"));
    caption->setObjectName(QStringLiteral("reportProxyRowLabel"));
    // A fixed caption width keeps the badge's left edge in the same place whatever the
    // translation's length.
    caption->setFixedWidth(170);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    auto* badge =
        new framework::PlainLabel(l.tr(detected ? "ui.audit_screen.detecte" : "ui.audit_screen.aucun_proxy"));
    badge->setObjectName(QStringLiteral("reportProxyBadge"));
    // Exposes the verdict as a property, so it can be read without parsing the translated text or
    // the colours.
    badge->setProperty("proxyDetected", detected);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 2px 8px; "
                                        "font-weight: bold;")
                             .arg((detected ? Palette::paleRed : Palette::paleGreen).name(),
                                  (detected ? Palette::failedRed : Palette::verifiedGreen).name()));
    layout->addWidget(caption);
    layout->addWidget(badge);
    // The stretch takes the spare width, so the coloured badge stays as wide as its text.
    layout->addStretch();
    return row;
}

} // namespace

// state.captureReport must be set before the call, since it is dereferenced without a check. The
// export handler keeps using state and host after the return, so both must outlive the card, which
// is returned without a parent.
QWidget* buildWebConstatReportView(AuditScreenState& state, QWidget& host,
                                   framework::FileSelector& fileSelector) {
    const framework::Localisation& l = state.localisation();
    const CaptureReport report(*state.captureReport);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("webConstatReportCard"));
    // Comes after setObjectName because the decoration builds its selector from the name. The true
    // asks for the success border.
    verifierCardDecoration(*card, true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(header(state, host));

    QFrame* summary = summaryBox(QStringLiteral("webConstatSummary"));
    summary->layout()->addWidget(reportViewRow(l, QStringLiteral("reportTitleRow"),
                                               l.tr("ui.audit_screen.titre"),
                                               report.title(l.tr("ui.audit_screen.constat_web"))));
    // A capture without a timestamp gets no row rather than an empty one, whereas the title falls
    // back on a translated default passed to report.title.
    if (!report.timestamp().isEmpty()) {
        summary->layout()->addWidget(reportViewRow(l, QStringLiteral("reportTimestampRow"),
                                                   l.tr("ui.audit_screen.horodatage"), report.timestamp()));
    }
    summary->layout()->addWidget(
        reportViewRow(l, QStringLiteral("reportNormRow"), l.tr("ui.audit_screen.norme"), report.norm()));
    // The transaction the verification read, whatever the field says now.
    summary->layout()->addWidget(reportViewRow(l, QStringLiteral("reportTxidRow"),
                                               QStringLiteral("TXID Arweave"), state.verifiedTxid,
                                               {true, true}));
    layout->addWidget(summary);

    const web_capture::WebConstatAuditReport audit = report.auditReport();
    layout->addWidget(
        heading(QStringLiteral("reportAuditHeading"), l.tr("ui.audit_screen.audit_environnemental")));
    QFrame* auditBox = summaryBox(QStringLiteral("webConstatAudit"));
    QLayout* auditRows = auditBox->layout();
    // A source is named only when the capture kept it.
    const auto addSource = [&](const char* name, const char* label, const std::optional<QString>& value) {
        // The row is skipped when the optional is empty; a value that is present but blank still
        // gets one.
        if (value) {
            auditRows->addWidget(reportViewRow(l, QString::fromLatin1(name), l.tr(label), *value));
        }
    };
    // An empty note key means that the address needs no remark and is shown as it is under the
    // public address label. Otherwise the label changes to the not public one, and the value
    // becomes a translated sentence with the address filled in.
    const QString note = web_capture::ipAddressNoteKey(web_capture::ipAddressKindOf(audit.ipAddress));
    auditRows->addWidget(note.isEmpty()
                             ? reportViewRow(l, QStringLiteral("reportIpRow"),
                                             l.tr("ui.audit_screen.adresse_ip_publique"), audit.ipAddress)
                             : reportViewRow(l, QStringLiteral("reportIpRow"),
                                             l.tr("web_constat.detail.ip_label_not_public"),
                                             l.tr(QStringLiteral("web_constat.detail.") + note,
                                                  {{QStringLiteral("address"), audit.ipAddress}})));
    addSource("reportIpSourceRow", "web_constat.detail.ip_source_label", audit.ipLookupUrl);
    // Unlike the source rows around it, this row is always added, and clockOffsetText decides how
    // the offset is worded.
    auditRows->addWidget(reportViewRow(l, QStringLiteral("reportNtpRow"),
                                       l.tr("ui.audit_screen.synchronisation_ntp"),
                                       web_capture::clockOffsetText(audit.ntpOffsetMs)));
    addSource("reportNtpServerRow", "web_constat.detail.ntp_server_label", audit.ntpServer);
    auditRows->addWidget(proxyRow(l, audit.proxyDetected));
    // The check guards the dereferences below, as addSource would test the value too late. A
    // method equal to the known constant is translated; any other text from the capture is shown
    // unchanged, so a report with an unfamiliar method still displays it.
    if (audit.proxyMethod) {
        const bool known =
            *audit.proxyMethod ==
            QLatin1String(web_capture::WebConstatAuditReport::kProxyMethodEnvironmentAndSystem);
        addSource("reportProxyMethodRow", "web_constat.detail.proxy_method_label",
                  known ? l.tr("web_constat.detail.proxy_method_env_system") : *audit.proxyMethod);
    }
    auditRows->addWidget(reportViewRow(l, QStringLiteral("reportOsRow"),
                                       l.tr("ui.audit_screen.systeme_d_exploitation"), audit.osInfo));
    addSource("reportOsSourceRow", "web_constat.detail.os_source_label", audit.osSource);
    // The audit's own time closes the box, separate from the report's timestamp in the summary.
    auditBox->layout()->addWidget(reportViewRow(l, QStringLiteral("reportAuditAtRow"),
                                                l.tr("ui.audit_screen.realise_le"), audit.capturedAt));
    layout->addWidget(auditBox);

    // With three captures the heading receives "3" and the cards get the indexes 0 to 2. With none
    // the heading still appears with "0" and no card follows.
    const nlohmann::ordered_json& captures = report.captures();
    layout->addWidget(heading(
        QStringLiteral("reportCapturesHeading"),
        l.tr("ui.audit_screen.captures", {{QStringLiteral("length"), QString::number(captures.size())}})));
    for (size_t i = 0; i < captures.size(); ++i) {
        layout->addWidget(buildCaptureReportCard(state, host, fileSelector, int(i), captures[i]));
    }
    return card;
}

} // namespace quorvantis::verification
