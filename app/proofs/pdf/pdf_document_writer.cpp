/*
 * Collects a PDF in memory through a chain of painter, writer, buffer and bytes. A caller counts
 * the pages of its flows first, since footers show the total, then writes flows and full pages in
 * reading order and calls finish once, last. Counting and writing share paginate, so they break
 * pages at the same blocks when given the same content, margin, and header and footer heights.
 */
#include "proofs/pdf/pdf_document_writer.h"

#include "errors/app_exception.h"

#include <QPageLayout>
#include <QPageSize>

namespace quorvantis::proofs {

PdfDocumentWriter::PdfDocumentWriter(const QString& title)
    : m_buffer(&m_bytes) {
    // The buffer must be open before the painter begins, as the writer sends its output there.
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setResolution(72);
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Quorvantis"));
    // The layout is set before the painter begins, so the first page already has it. Margins are
    // zero because the flows apply their own.
    m_writer->setPageLayout(QPageLayout(QPageSize(QSizeF(kPageWidth, kPageHeight), QPageSize::Point,
                                                  QStringLiteral("A4"), QPageSize::ExactMatch),
                                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

PdfDocumentWriter::~PdfDocumentWriter() = default;

// Blocks are measured against the device they are later painted on, so both use the same font
// metrics. It is null after finish.
QPaintDevice* PdfDocumentWriter::device() {
    return m_writer.get();
}

std::vector<std::vector<PdfDocumentWriter::Placement>>
PdfDocumentWriter::paginate(const std::vector<PdfBlock>& content, qreal top, qreal bottom, qreal width) {
    std::vector<qreal> heights;
    heights.reserve(content.size());
    for (const PdfBlock& block : content) {
        heights.push_back(block.height(device(), width));
    }
    // There is one page from the start, so empty content still gives a page with its header and
    // footer.
    std::vector<std::vector<Placement>> pages(1);
    qreal y = top;
    for (size_t i = 0; i < content.size(); ++i) {
        qreal needed = heights[i];
        // A block kept with the next moves on unless both fit. With y at 700 and bottom at 800, a
        // heading of 20 followed by a block of 90 needs 810, so the heading opens the next page.
        // Only one block ahead is considered.
        if (content[i].keepWithNext && i + 1 < content.size()) {
            needed += heights[i + 1];
        }
        // A block taller than a page is placed at the top of one and runs past bottom, as blocks
        // are not split; testing for an empty page avoids leaving a blank one before it.
        if (y + needed > bottom && !pages.back().empty()) {
            pages.emplace_back();
            y = top;
        }
        pages.back().push_back({i, y, heights[i]});
        y += heights[i];
    }
    return pages;
}

int PdfDocumentWriter::flowPageCount(const std::vector<PdfBlock>& content, qreal margin, const Header& header,
                                     const Footer& footer) {
    const qreal width = kPageWidth - 2 * margin;
    const qreal top = margin + header().height(device(), width);
    // The total is not known yet, so the footer is measured with placeholder numbers; its height
    // must not depend on them, or writeFlow may break pages elsewhere.
    const qreal bottom = kPageHeight - margin - footer(1, 1).height(device(), width);
    return int(paginate(content, top, bottom, width).size());
}

void PdfDocumentWriter::startPage() {
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        // Beginning the painter opens the first page, so newPage is called only for later ones;
        // calling it here too would leave a blank first page.
        if (!m_painter->begin(m_writer.get())) {
            throw framework::AppException(QStringLiteral("Écriture du PDF impossible"));
        }
    } else if (m_hasPage) {
        m_writer->newPage();
    }
    m_hasPage = true;
}

void PdfDocumentWriter::writeFlow(const std::vector<PdfBlock>& content, qreal margin, const Header& header,
                                  const Footer& footer, int firstPage, int pages) {
    const qreal width = kPageWidth - 2 * margin;
    const PdfBlock head = header();
    const qreal headHeight = head.height(device(), width);
    const qreal footHeight = footer(firstPage, pages).height(device(), width);
    const qreal top = margin + headHeight;
    const qreal bottom = kPageHeight - margin - footHeight;
    int page = firstPage;
    for (const auto& placements : paginate(content, top, bottom, width)) {
        startPage();
        head.paint(*m_painter, QRectF(margin, margin, width, headHeight));
        // The footer is built anew for each page because its number changes, but it always gets
        // the height measured for firstPage.
        footer(page, pages).paint(*m_painter, QRectF(margin, bottom, width, footHeight));
        for (const Placement& placement : placements) {
            content[placement.block].paint(*m_painter,
                                           QRectF(margin, placement.top, width, placement.height));
        }
        ++page;
    }
}

void PdfDocumentWriter::writeFullPage(const std::function<void(QPainter&, const QRectF&)>& paint) {
    startPage();
    paint(*m_painter, QRectF(0, 0, kPageWidth, kPageHeight));
}

QByteArray PdfDocumentWriter::finish() {
    // A document without pages gets a blank one, so there is a painter to end.
    if (!m_painter) {
        startPage();
    }
    // Ending the painter writes the closing part of the PDF, so the bytes are complete only after
    // it. The painter then goes before the writer it paints on, and the writer before its buffer
    // closes.
    if (!m_painter->end()) {
        throw framework::AppException(QStringLiteral("Écriture du PDF impossible"));
    }
    m_painter.reset();
    m_writer.reset();
    m_buffer.close();
    return m_bytes;
}

} // namespace quorvantis::proofs
