/*
 * Asks whether an export should include telemetry and returns the answer through the enclosing
 * bottom sheet. ask() opens the sheet and waits, the export button closes it with the state of the
 * check box, and ask() turns the result into yes, no or no answer.
 */
#include "proofs/exports/capsule_export_sheet.h"

#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace quorvantis::proofs {

using framework::Palette;

CapsuleExportSheet::CapsuleExportSheet(const framework::Localisation& localisation, bool sealed,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("capsuleExportSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);
    QFont title = framework::TextStyles::title();
    title.setBold(true);
    column->addWidget(framework::textLabel(QStringLiteral("capsuleExportTitle"),
                                           localisation.tr("pcap_export.title"), title, Palette::ink));
    column->addWidget(framework::textLabel(QStringLiteral("capsuleExportDescription"),
                                           localisation.tr("pcap_export.desc"), framework::TextStyles::body(),
                                           Palette::bodySlate));

    m_telemetry = new QCheckBox(localisation.tr("pcap_export.telemetry_label"));
    m_telemetry->setObjectName(QStringLiteral("capsuleExportTelemetry"));
    m_telemetry->setFont(framework::TextStyles::label());
    // When not sealed, the box stays unticked and cannot be changed, so exporting then answers
    // false; the hint below explains why.
    m_telemetry->setEnabled(sealed);
    column->addWidget(m_telemetry);
    auto* hint = framework::textLabel(
        QStringLiteral("capsuleExportTelemetryHint"),
        localisation.tr(sealed ? "pcap_export.telemetry_desc" : "pcap_export.telemetry_unavailable"),
        framework::TextStyles::caption(), Palette::mutedText);
    // Indents the hint so that it sits under the label of the check box and not under the box
    // itself.
    hint->setContentsMargins(26, 0, 0, 0);
    column->addWidget(hint);
    column->addStretch(1);

    auto* exportButton = new framework::AppButton(QStringLiteral("capsuleExportButton"),
                                                  localisation.tr("pcap_export.export"));
    exportButton->setMinimumHeight(44);
    // Passes a bool as the sheet's result, the one type that ask() accepts as an answer.
    connect(exportButton, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, m_telemetry->isChecked()); });
    column->addWidget(exportButton);
}

// An empty result means the sheet was closed without exporting, while false means an export
// without telemetry. Callers must keep the two apart.
QCoro::Task<std::optional<bool>>
CapsuleExportSheet::ask(QWidget& host, const framework::Localisation& localisation, bool sealed) {
    framework::BottomSheet::Options options;
    options.heightFactor = 0.4;
    const QVariant answer =
        co_await framework::BottomSheet::open(host, new CapsuleExportSheet(localisation, sealed), options);
    // The type has to be checked first, because toBool() on an invalid QVariant also gives false
    // and a dismissed sheet would look like an export without telemetry.
    if (answer.typeId() != QMetaType::Bool) {
        co_return std::nullopt;
    }
    co_return answer.toBool();
}

} // namespace quorvantis::proofs

#include "moc_capsule_export_sheet.cpp"
