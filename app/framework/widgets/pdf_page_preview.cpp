#include "widgets/pdf_page_preview.h"

#include "theme/palette.h"
#include "widgets/app_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace quorvantis::framework {

namespace {

constexpr int kPreviewWidth = 560;
constexpr int kNarrowestPage = 200;
// The page column's margins and the vertical scroll bar.
constexpr int kPageInset = 32;

} // namespace

PdfPagePreview::PdfPagePreview(QByteArray pdf, const std::optional<Labels>& printing, QWidget* parent)
    : QWidget(parent)
    , m_bytes(std::move(pdf))
    , m_buffer(&m_bytes)
    , m_document(new QPdfDocument(this)) {
    setObjectName(QStringLiteral("pdfPagePreview"));
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (printing) {
        auto* bar = new QHBoxLayout;
        m_format = new QComboBox(this);
        m_format->setObjectName(QStringLiteral("pdfPagePreviewFormat"));
        m_format->addItem(printing->a4, int(QPageSize::A4));
        m_format->addItem(printing->letter, int(QPageSize::Letter));
        auto* print =
            new AppButton(QStringLiteral("pdfPagePreviewPrint"), printing->print, AppButton::Kind::outlined);
        print->setEnabled(pageCount() > 0);
        connect(print, &QPushButton::clicked, this, &PdfPagePreview::printWithDialog);
        bar->addWidget(m_format);
        bar->addStretch();
        bar->addWidget(print);
        layout->addLayout(bar);
    }

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pdfPagePreviewPages"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    m_pages = new QVBoxLayout(column);
    m_pages->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(column);
    layout->addWidget(m_scroll, 1);
    renderPages(kPreviewWidth);
}

PdfPagePreview::~PdfPagePreview() {
    m_document->close();
}

int PdfPagePreview::pageCount() const {
    return m_document->status() == QPdfDocument::Status::Ready ? m_document->pageCount() : 0;
}

QPageSize::PageSizeId PdfPagePreview::pageFormat() const {
    return m_format == nullptr ? QPageSize::A4 : QPageSize::PageSizeId(m_format->currentData().toInt());
}

void PdfPagePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Pages fit the width they are given, up to the preview's own width; never wider.
    const int width = std::clamp(m_scroll->width() - kPageInset, kNarrowestPage, kPreviewWidth);
    if (width != m_pageWidth) {
        renderPages(width);
    }
}

void PdfPagePreview::renderPages(int width) {
    m_pageWidth = width;
    while (QLayoutItem* item = m_pages->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int page = 0; page < pageCount(); ++page) {
        const QSizeF points = m_document->pagePointSize(page);
        if (points.width() <= 0) {
            continue;
        }
        const QSize size(width, int(width * points.height() / points.width()));
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("pdfPagePreviewPage%1").arg(page));
        label->setPixmap(QPixmap::fromImage(m_document->render(page, size)));
        label->setStyleSheet(QStringLiteral("border: 1px solid %1; background: %2;")
                                 .arg(Palette::lightBorder.name(), Palette::white.name()));
        m_pages->addWidget(label);
    }
}

bool PdfPagePreview::printTo(QPrinter& printer) const {
    printer.setPageSize(QPageSize(pageFormat()));
    QPainter painter;
    if (pageCount() == 0 || !painter.begin(&printer)) {
        return false;
    }
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0) {
            printer.newPage();
        }
        const QRect paper = painter.viewport();
        const QSizeF points = m_document->pagePointSize(page);
        const QSize fitted = points.scaled(paper.size(), Qt::KeepAspectRatio).toSize();
        const QImage image = m_document->render(page, fitted);
        painter.drawImage(QPoint(paper.x() + (paper.width() - fitted.width()) / 2, paper.y()), image);
    }
    return painter.end();
}

void PdfPagePreview::printWithDialog() {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(pageFormat()));
    auto* dialog = new QPrintDialog(printer.get(), this);
    dialog->setObjectName(QStringLiteral("pdfPagePreviewPrintDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The connection keeps the printer for as long as the dialog that fills it in.
    connect(dialog, &QDialog::accepted, this, [this, printer] { printTo(*printer); });
    dialog->open();
}

} // namespace quorvantis::framework
