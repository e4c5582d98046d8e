/*
 * Shows a PDF in a draggable bottom sheet under a header with its title and a close button. open()
 * is the way in: it builds the content, hands it to the sheet and waits until the sheet has
 * closed.
 */
#include "proofs/detail/pdf_preview_sheet.h"

#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "navigation/sheet_close_button.h"
#include "theme/palette.h"
#include "widgets/elided_label.h"
#include "widgets/pdf_page_preview.h"

#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::proofs {

using framework::Palette;

PdfPreviewSheet::PdfPreviewSheet(const framework::Localisation& localisation,
                                 framework::PrintingClient& printing, const QString& title, QByteArray pdf,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pdfPreviewSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);

    auto* header = new QHBoxLayout;
    // Takes the spare width and shortens a long title, so the close button keeps its place.
    auto* name = new framework::ElidedLabel(title);
    name->setObjectName(QStringLiteral("pdfPreviewSheetTitle"));
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    header->addWidget(name, 1);
    header->addWidget(new framework::SheetCloseButton(
        QStringLiteral("pdfPreviewSheetClose"), localisation.tr("ui.notarisation_bundle_detail.fermer")));
    layout->addLayout(header);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::lightBorder.name()));
    layout->addWidget(divider);
    // The PDF bytes are moved, not copied, into the preview, which gets all the height the header
    // leaves.
    layout->addWidget(new framework::PdfPagePreview(printing, std::move(pdf)), 1);
}

QCoro::Task<> PdfPreviewSheet::open(QWidget& host, const framework::Localisation& localisation,
                                    framework::PrintingClient& printing, QString title, QByteArray pdf) {
    framework::BottomSheet::Options options;
    // The sheet opens at its maximum height, so dragging can only make it smaller, down to half.
    options.heightFactor = kHeightFactor;
    options.draggable = true;
    options.minHeightFactor = 0.5;
    options.maxHeightFactor = kHeightFactor;
    auto* sheet = new framework::BottomSheet(
        host, new PdfPreviewSheet(localisation, printing, title, std::move(pdf)), options);
    // The caller's task ends with the closed signal. The sheet is not touched after that, so it
    // may be deleted once closed.
    co_await qCoro(sheet, &framework::BottomSheet::closed);
}

} // namespace quorvantis::proofs

#include "moc_pdf_preview_sheet.cpp"
