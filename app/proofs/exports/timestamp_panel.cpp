/*
 * Shows a proof's timestamp from the detail's record. The constructor settles once whether the
 * provider is qualified, and that flag chooses the accent colour, badge, legal note and
 * certificate wording together, so they cannot disagree. The record's texts are read at
 * construction and no signal refreshes them, so a changed record needs a new panel. The date and
 * the two buttons appear only when the record has their data. Clicks start detached coroutines for
 * the certificate sheet, the token export and the clipboard.
 */
#include "proofs/exports/timestamp_panel.h"

#include "localisation/localisation.h"
#include "notarisation/models/stamped_proof.h"
#include "platform/printing_client_provider.h"
#include "proofs/detail/copyable_field_row.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/detail/tsa_certificate_sheet.h"
#include "proofs/exports/export_tsr_token.h"
#include "settings/app_settings.h"
#include "settings/timestamp_qualification.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::proofs {

namespace {

using framework::Palette;

// A clock face: the time the authority vouches for.
QPixmap clockIcon(const QColor& colour) {
    constexpr int side = 28;
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The circle spans 3 to 25 on both axes, which centres it on (14, 14); with half of the 2-wide
    // pen outside, it reaches from 2 to 26 and stays within the 28 canvas.
    painter.drawEllipse(QRectF(3, 3, 22, 22));
    // One polyline makes both hands, bending at the centre: one points to twelve, the other to
    // about four.
    painter.drawPolyline(QPolygonF({QPointF(14, 8), QPointF(14, 14), QPointF(18.5, 16.5)}));
    return pixmap;
}

// The stamped JSON's keys in their order, as the texts name them.
const char kStampedJsonShape[] = R"({"fileHash","pqcAlgorithm","publicKey","signature","v":1})";

} // namespace

// An absent provider counts as not qualified, so the eIDAS wording needs a provider name that the
// settings recognise.
bool TimestampPanel::isQualified(const std::optional<QString>& tsaProvider) {
    return tsaProvider && framework::settings::isQualifiedTimestampProvider(*tsaProvider);
}

QString TimestampPanel::dateText(const std::optional<QString>& timestampedAt) {
    if (!timestampedAt) {
        return {};
    }
    const QDateTime parsed = QDateTime::fromString(*timestampedAt, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return *timestampedAt;
    }
    // Converting to UTC can change the day as well as the hour: 00:30 at +02:00 becomes 22:30 UTC
    // on the day before. A text without an offset is taken as local time first.
    return parsed.toUTC().toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" UTC");
}

TimestampPanel::TimestampPanel(NotarisationBundleDetail& detail, QWidget* parent)
    : QFrame(parent) {
    const framework::Localisation& localisation = detail.localisation();
    const notarisation::NotarisationRecord& record = detail.record();
    const bool qualified = isQualified(record.tsaProvider);
    const QColor accent = qualified ? Palette::gold : Palette::slateBlue;
    setObjectName(QStringLiteral("timestampPanel"));
    // The class has no accessor for the flag; as a dynamic property it can still be read from
    // outside.
    setProperty("qualified", qualified);
    // The selector names this object because QLabel is a QFrame too: a rule for the bare type
    // would draw the border around the labels as well.
    setStyleSheet(
        QStringLiteral("#timestampPanel { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(Palette::white.name(), accent.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* badge = framework::textLabel(
        QStringLiteral("timestampPanelBadge"),
        localisation.tr(qualified ? "ui.notarisation_bundle_detail.horodatage_qualifie_eidas"
                                  : "ui.notarisation_bundle_detail.horodatage_rfc_3161"),
        framework::TextStyles::label(), Palette::white);
    // The badge stays on one line, and the stretch after it in the row takes the spare width, so
    // the coloured background hugs the text.
    badge->setWordWrap(false);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 10px;")
                             .arg(Palette::white.name(), accent.name()));
    auto* badgeRow = new QHBoxLayout();
    badgeRow->addWidget(badge);
    badgeRow->addStretch(1);
    column->addLayout(badgeRow);

    auto* body = new QHBoxLayout();
    body->setSpacing(12);
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("timestampPanelIcon"));
    icon->setPixmap(clockIcon(accent));
    // Aligned to the top, the icon stays beside the provider's name when the legal note wraps over
    // several lines.
    body->addWidget(icon, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(4);
    lines->addWidget(framework::textLabel(
        QStringLiteral("timestampPanelProvider"),
        record.tsaProvider.value_or(QString::fromUtf8(framework::settings::kQualifiedTimestampProviderName)),
        framework::TextStyles::label(), Palette::ink));
    // The date is empty when the record has no time or an empty one. A time that does not parse
    // comes back as its own text, so its row is still shown.
    if (const QString date = dateText(record.timestampedAt); !date.isEmpty()) {
        lines->addWidget(framework::textLabel(QStringLiteral("timestampPanelDate"), date,
                                              framework::TextStyles::body(), Palette::valueGrey));
    }
    lines->addWidget(framework::textLabel(
        QStringLiteral("timestampPanelLegal"),
        localisation.tr(qualified ? "ui.notarisation_bundle_detail.horodatage_qualifie_rfc_3161_articles"
                                  : "ui.notarisation_bundle_detail.horodatage_rfc_3161_standard_non"),
        framework::TextStyles::caption(), Palette::mutedText));
    body->addLayout(lines, 1);
    column->addLayout(body);
    column->addWidget(stampedDigestRow(detail));

    // The certificate and the token are tested separately, since a record may hold either one
    // without the other.
    if (record.tsCertificatePdfB64) {
        auto* certificate = new framework::AppButton(
            QStringLiteral("timestampPanelCertificate"),
            localisation.tr(qualified ? "ui.notarisation_bundle_detail.voir_certificat_eidas_pdf"
                                      : "ui.notarisation_bundle_detail.voir_certificat_tsa_pdf"),
            framework::AppButton::Kind::text);
        // The record and the printing client are fetched at the click, while qualified is the
        // value settled at construction. detail is captured by reference and has to outlive the
        // panel.
        connect(certificate, &QPushButton::clicked, this, [&detail, qualified] {
            framework::startDetached(TsaCertificateSheet::open(
                detail.host(), detail.localisation(),
                *detail.container().read(framework::printingClientProvider), detail.record(), qualified));
        });
        column->addWidget(certificate, 0, Qt::AlignLeft);
    }
    if (record.tsSignatureB64) {
        auto* exportToken =
            new framework::AppButton(QStringLiteral("timestampPanelExportToken"),
                                     localisation.tr("ui.notarisation_bundle_detail.exporter_jeton_tsr"),
                                     framework::AppButton::Kind::outlined);
        connect(exportToken, &QPushButton::clicked, this,
                [&detail] { framework::startDetached(exportTsrToken(detail)); });
        column->addWidget(exportToken);
    }
}

// The token's imprint is not the archive's fingerprint: name what it covers and give the value that
// openssl ts -verify -digest takes.
CopyableFieldRow* TimestampPanel::stampedDigestRow(NotarisationBundleDetail& detail) {
    const framework::Localisation& localisation = detail.localisation();
    // The digest comes from StampedProof, whereas kStampedJsonShape is only text for the label.
    // Nothing ties the two together, so a change to the stamped JSON has to be made in both.
    const QString digest = notarisation::StampedProof::digestHex(detail.record());
    auto* row = new CopyableFieldRow(
        localisation, QStringLiteral("timestampPanelStampedDigest"),
        localisation.tr("ui.notarisation_bundle_detail.empreinte_horodatee_json_compact",
                        {{QStringLiteral("json"), QString::fromLatin1(kStampedJsonShape)}}),
        digest, std::nullopt);
    const QString copied = localisation.tr("ui.notarisation_bundle_detail.empreinte_horodatee_copiee");
    // digest and copied are captured by value because the signal comes after this function has
    // returned. The row emits the signal itself, so it exists whenever the lambda starts.
    connect(row, &CopyableFieldRow::copyRequested, this, [row, digest, copied] {
        framework::startDetached(shell::copyToClipboard(*row, digest, copied));
    });
    return row;
}

} // namespace quorvantis::proofs

#include "moc_timestamp_panel.cpp"
