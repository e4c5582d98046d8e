#pragma once

#include "proofs/pdf/pdf_block.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <memory>
#include <vector>

namespace quorvantis::proofs {

// Writes A4 pages at 72 dots per inch, so one unit is one point: flowing sections whose blocks are
// broken into pages between a header and a footer, and full pages drawn without margins.
class PdfDocumentWriter {
public:
    using Header = std::function<PdfBlock()>;
    // The footer of page (from 1) of a document of pages.
    using Footer = std::function<PdfBlock(int page, int pages)>;

    static constexpr qreal kPageWidth = 595.28;
    static constexpr qreal kPageHeight = 841.89;

    explicit PdfDocumentWriter(const QString& title);
    ~PdfDocumentWriter();

    QPaintDevice* device();
    // How many pages content fills with margin points on every side.
    int flowPageCount(const std::vector<PdfBlock>& content, qreal margin, const Header& header,
                      const Footer& footer);
    // Writes content as pages firstPage.. of a document of pages.
    void writeFlow(const std::vector<PdfBlock>& content, qreal margin, const Header& header,
                   const Footer& footer, int firstPage, int pages);
    // One page drawn by paint over the whole sheet.
    void writeFullPage(const std::function<void(QPainter&, const QRectF&)>& paint);
    // Ends the document and returns its bytes; throws an AppException when writing failed.
    QByteArray finish();

private:
    struct Placement {
        size_t block;
        qreal top;
        qreal height;
    };
    std::vector<std::vector<Placement>> paginate(const std::vector<PdfBlock>& content, qreal top,
                                                 qreal bottom, qreal width);
    void startPage();

    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_hasPage = false;
};

} // namespace quorvantis::proofs
