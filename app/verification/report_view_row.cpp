/*
 * Builds one row of the capture report: a caption, a value that is shortened to fit, and on
 * request a copy button. The value is used in full for the tooltip and the clipboard, so nothing
 * is lost when the label cuts it.
 */
#include "verification/report_view_row.h"

#include "localisation/localisation.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QToolButton>

namespace quorvantis::verification {

namespace {

// One width for all captions makes the values of stacked rows start at the same x.
constexpr int kLabelWidth = 170;

} // namespace

// The row comes back without a parent, so the caller must put it in a layout or delete it. Its
// children are named after objectName, which should therefore differ between rows.
QWidget* reportViewRow(const framework::Localisation& localisation, const QString& objectName,
                       const QString& label, const QString& value, ReportViewRowOptions options) {
    using framework::Palette;
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    auto* caption = new framework::PlainLabel(label);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    caption->setFixedWidth(kLabelWidth);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    auto* shown = new framework::ElidedLabel(value);
    shown->setObjectName(objectName + QStringLiteral("Value"));
    // A tooltip that looks like markup would be drawn as markup: this one is always escaped markup.
    shown->setToolTip(QStringLiteral("<p style=\"white-space: pre-wrap\">%1</p>").arg(value.toHtmlEscaped()));
    if (options.monospace) {
        shown->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    shown->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    layout->addWidget(caption);
    // The stretch leaves the value whatever width the caption and the button don't take.
    layout->addWidget(shown, 1);
    if (options.copyable) {
        auto* copy = new QToolButton;
        copy->setObjectName(objectName + QStringLiteral("Copy"));
        copy->setText(QStringLiteral("⧉"));
        copy->setToolTip(localisation.tr("ui.audit_screen.copier"));
        copy->setAutoRaise(true);
        copy->setCursor(Qt::PointingHandCursor);
        // The value is copied into the handler, while the localisation is only referenced and must
        // outlive the row. The row is the context object, so the handler can't run with a deleted
        // row.
        QObject::connect(copy, &QToolButton::clicked, row, [row, value, &localisation] {
            framework::startDetached(
                shell::copyToClipboard(*row, value, localisation.tr("ui.audit_screen.copie")));
        });
        layout->addWidget(copy);
    }
    return row;
}

} // namespace quorvantis::verification
