/*
 * Opens a PDF through the printing client, shows its pages as labels in a scrolling column and can
 * draw them onto a printer. The constructor starts openDocument(), which stores the document
 * handle and page sizes and calls renderPages(); that sizes the labels and starts drawPages(),
 * which fills them one by one. A resize that changes the page width runs the last two again. The
 * work is done in coroutines that may resume after the widget is gone, so they keep their own
 * copies or check a QPointer before touching members.
 */
#include "widgets/pdf_page_preview.h"

#include "platform/platform_exception.h"
#include "platform/printing_client.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/app_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace quorvantis::framework {

namespace {

constexpr int kPreviewWidth = 560;
constexpr int kNarrowestPage = 200;
// The page column's margins and the vertical scroll bar.
constexpr int kPageInset = 32;
// Finer than this adds nothing on paper and only costs memory.
constexpr int kPrintDotsPerInch = 300;

// Height follows the page's proportions: 595 x 842 points at width 560 gives 792.47, rounded to
// 792. The height is at least 1, and points.width() must not be zero, which renderPages() checks
// first.
QSize pageSizeAt(const QSizeF& points, int width) {
    return {width, std::max(1, int(std::lround(width * points.height() / points.width())))};
}

} // namespace

PdfPagePreview::PdfPagePreview(PrintingClient& printing, QByteArray pdf, const std::optional<Labels>& labels,
                               QWidget* parent)
    : QWidget(parent)
    , m_printing(printing)
    , m_pageWidth(kPreviewWidth) {
    setObjectName(QStringLiteral("pdfPagePreview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (labels) {
        auto* bar = new QHBoxLayout;
        m_format = new QComboBox(this);
        m_format->setObjectName(QStringLiteral("pdfPagePreviewFormat"));
        m_format->addItem(labels->a4, int(QPageSize::A4));
        m_format->addItem(labels->letter, int(QPageSize::Letter));
        m_print =
            new AppButton(QStringLiteral("pdfPagePreviewPrint"), labels->print, AppButton::Kind::outlined);
        // Stays off until openDocument() has found at least one page.
        m_print->setEnabled(false);
        connect(m_print, &QPushButton::clicked, this, &PdfPagePreview::printWithDialog);
        bar->addWidget(m_format);
        bar->addStretch();
        bar->addWidget(m_print);
        layout->addLayout(bar);
    }

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pdfPagePreviewPages"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Pages are fitted to the width in resizeEvent(), so sideways scrolling is not offered.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    m_pages = new QVBoxLayout(column);
    m_pages->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(column);
    layout->addWidget(m_scroll, 1);
    startDetached(openDocument(std::move(pdf)));
}

PdfPagePreview::~PdfPagePreview() {
    // Empty while the document is still opening; openDocument() then closes it itself.
    if (m_document) {
        m_printing.closeDocument(*m_document);
    }
}

int PdfPagePreview::pageCount() const {
    return int(m_pageSizes.size());
}

QPageSize::PageSizeId PdfPagePreview::pageFormat() const {
    return m_format == nullptr ? QPageSize::A4 : QPageSize::PageSizeId(m_format->currentData().toInt());
}

QCoro::Task<> PdfPagePreview::openDocument(QByteArray pdf) {
    // Taken before the wait, because reading m_printing afterwards would go through a widget that
    // may have been destroyed.
    PrintingClient& printing = m_printing;
    const QPointer<PdfPagePreview> self(this);
    PrintingClient::OpenedPdf opened;
    try {
        opened = co_await printing.openDocument(std::move(pdf));
    } catch (const PlatformException& error) {
        // Unreadable bytes leave the preview empty and its print action off.
        qWarning("PDF preview: %s", error.what());
        co_return;
    }
    // The destructor ran before m_document was set and so closed nothing; the handle has to be
    // released here.
    if (!self) {
        printing.closeDocument(opened.document);
        co_return;
    }
    m_document = opened.document;
    m_pageSizes = opened.pageSizes;
    if (m_print != nullptr) {
        m_print->setEnabled(pageCount() > 0);
    }
    // A resize during the wait has already put its width in m_pageWidth, so the first pass uses
    // the current one.
    renderPages(m_pageWidth);
}

void PdfPagePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Pages fit the width they are given, up to the preview's own width; never wider.
    const int width = std::clamp(m_scroll->width() - kPageInset, kNarrowestPage, kPreviewWidth);
    // An unchanged width starts no new rendering: 800 and 900 wide both clamp to 560.
    if (width != m_pageWidth) {
        renderPages(width);
    }
}

void PdfPagePreview::renderPages(int width) {
    m_pageWidth = width;
    // The width is recorded above even without a document, for openDocument() to use later.
    if (!m_document) {
        return;
    }
    for (int page = 0; page < pageCount(); ++page) {
        const QSizeF points = m_pageSizes.at(page);
        if (points.width() <= 0) {
            continue;
        }
        // Labels are found again by name, so a later pass resizes the existing ones instead of
        // adding duplicates.
        auto* label = findChild<QLabel*>(QStringLiteral("pdfPagePreviewPage%1").arg(page));
        if (label == nullptr) {
            label = new QLabel;
            label->setObjectName(QStringLiteral("pdfPagePreviewPage%1").arg(page));
            // Pixels drawn for another width stand in, stretched, until the page comes back at this one.
            label->setScaledContents(true);
            label->setStyleSheet(QStringLiteral("border: 1px solid %1; background: %2;")
                                     .arg(Palette::lightBorder.name(), Palette::white.name()));
            m_pages->addWidget(label);
        }
        // The frame takes the page's room before its pixels arrive, so the column does not jump.
        label->setFixedSize(pageSizeAt(points, width) + QSize(2, 2));
    }
    // Raising the counter makes a pass still waiting on a page see a different number and stop.
    startDetached(drawPages(++m_generation));
}

QCoro::Task<> PdfPagePreview::drawPages(int generation) {
    PrintingClient& printing = m_printing;
    const QPointer<PdfPagePreview> self(this);
    // Needs an open document; renderPages() returns early without one.
    const qint64 document = *m_document;
    const int width = m_pageWidth;
    for (int page = 0; page < pageCount(); ++page) {
        if (m_pageSizes.at(page).width() <= 0) {
            continue;
        }
        QImage image;
        try {
            image = co_await printing.renderPage(document, page, width);
        } catch (const PlatformException& error) {
            // A page that fails leaves its image null, so its label keeps what it showed and the
            // loop goes on.
            qWarning("PDF preview, page %d: %s", page, error.what());
        }
        // Tested after every wait, and self first, since m_generation can be read only while the
        // widget lives.
        if (!self || generation != m_generation) {
            co_return;
        }
        if (auto* label = findChild<QLabel*>(QStringLiteral("pdfPagePreviewPage%1").arg(page));
            label != nullptr && !image.isNull()) {
            label->setPixmap(QPixmap::fromImage(image));
        }
    }
}

QCoro::Task<bool> PdfPagePreview::printTo(QPrinter& printer) const {
    // Only copies after the first wait: the preview may be gone by then.
    PrintingClient& printing = m_printing;
    const std::optional<qint64> document = m_document;
    const QList<QSizeF> pageSizes = m_pageSizes;
    printer.setPageSize(QPageSize(pageFormat()));
    QPainter painter;
    // The painter is begun last, so nothing is started on the printer when there is no page to
    // print. The paper size is set before that, for the painter to work on the chosen paper.
    if (!document || pageSizes.isEmpty() || !painter.begin(&printer)) {
        co_return false;
    }
    // Caps the rendered pixels at 300 dots per inch: a 1200 dpi printer gives 0.25, so a page 8000
    // dots wide is rendered 2000 wide. At 300 dpi or below the scale is 1.
    const double scale = std::min(1.0, double(kPrintDotsPerInch) / printer.resolution());
    for (int page = 0; page < pageSizes.size(); ++page) {
        // begin() already provides the first sheet, so a new one is asked for from the second page
        // on.
        if (page > 0) {
            printer.newPage();
        }
        const QRect paper = painter.viewport();
        const QSize fitted = pageSizes.at(page).scaled(paper.size(), Qt::KeepAspectRatio).toSize();
        if (fitted.isEmpty()) {
            continue;
        }
        QImage image;
        try {
            image = co_await printing.renderPage(*document, page, std::max(1, int(fitted.width() * scale)));
        } catch (const PlatformException& error) {
            qWarning("PDF printing, page %d: %s", page, error.what());
            // Drops the run instead of ending it as a complete print with pages lacking.
            printer.abort();
            co_return false;
        }
        // Stretches the image to the fitted size, centred across and at the top: a page 4600 wide
        // on paper 5000 wide starts 200 in.
        painter.drawImage(QRect(QPoint(paper.x() + (paper.width() - fitted.width()) / 2, paper.y()), fitted),
                          image);
    }
    co_return painter.end();
}

void PdfPagePreview::printWithDialog() {
    // Shared, because the dialog holds a bare pointer to it and printing goes on after the dialog
    // has closed; the connection keeps it until then.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(pageFormat()));
    auto* dialog = new QPrintDialog(printer.get(), this);
    dialog->setObjectName(QStringLiteral("pdfPagePreviewPrintDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, printer] {
        // The task keeps the printer for as long as it draws onto it.
        startDetached([](QCoro::Task<bool> printing, std::shared_ptr<QPrinter>) -> QCoro::Task<> {
            // The printer lives in this coroutine's frame as a parameter. A capture would not do:
            // it belongs to the temporary lambda, which is gone once the call has returned.
            co_await std::move(printing);
        }(printTo(*printer), printer));
    });
    dialog->open();
}

} // namespace quorvantis::framework

#include "moc_pdf_page_preview.cpp"
