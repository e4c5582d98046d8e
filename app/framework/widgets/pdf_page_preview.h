#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPageSize>
#include <QWidget>
#include <optional>

class QComboBox;
class QPdfDocument;
class QPrinter;
class QScrollArea;
class QVBoxLayout;

namespace quorvantis::framework {

// The pages of a PDF drawn one under the other, given labels with a choice of paper (A4 or Letter) and a
// print action that opens the system's print dialog on that paper. Named "pdfPagePreview"; its controls
// "pdfPagePreviewFormat" and "pdfPagePreviewPrint", its pages "pdfPagePreviewPage<n>".
class PdfPagePreview : public QWidget {
    Q_OBJECT

public:
    struct Labels {
        QString print;
        QString a4;
        QString letter;
    };

    // Without labels, the pages alone.
    explicit PdfPagePreview(QByteArray pdf, const std::optional<Labels>& printing = std::nullopt,
                            QWidget* parent = nullptr);
    ~PdfPagePreview() override;

    int pageCount() const;
    QPageSize::PageSizeId pageFormat() const;
    // Sets the chosen paper on printer and draws every page onto it, each fitted to the paper.
    bool printTo(QPrinter& printer) const;
    // The print dialog on the chosen paper; prints when the user accepts it.
    void printWithDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every page at width, in place of the pages drawn before.
    void renderPages(int width);

    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument* m_document;
    QComboBox* m_format = nullptr;
    QVBoxLayout* m_pages;
    QScrollArea* m_scroll;
    int m_pageWidth = 0;
};

} // namespace quorvantis::framework
