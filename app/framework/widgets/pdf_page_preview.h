#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPageSize>
#include <QSizeF>
#include <QWidget>
#include <optional>

class QComboBox;
class QPrinter;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quorvantis::framework {

class PrintingClient;

// The pages of a PDF drawn one under the other by the printing plugin, given labels with a choice of paper
// (A4 or Letter) and a print action that opens the system's print dialog on that paper. Named
// "pdfPagePreview"; its controls "pdfPagePreviewFormat" and "pdfPagePreviewPrint", its pages
// "pdfPagePreviewPage<n>", each of its final size at once and drawn when the plugin has rendered it.
class PdfPagePreview : public QWidget {
    Q_OBJECT

public:
    struct Labels {
        QString print;
        QString a4;
        QString letter;
    };

    // Without labels, the pages alone. printing outlives the preview.
    PdfPagePreview(PrintingClient& printing, QByteArray pdf,
                   const std::optional<Labels>& labels = std::nullopt, QWidget* parent = nullptr);
    ~PdfPagePreview() override;

    // 0 until the plugin has read the document, and for bytes it cannot read.
    int pageCount() const;
    QPageSize::PageSizeId pageFormat() const;
    // Sets the chosen paper on printer and draws every page onto it, each fitted to the paper; a failure
    // aborts the print run. printer outlives the task.
    QCoro::Task<bool> printTo(QPrinter& printer) const;
    // The print dialog on the chosen paper; prints when the user accepts it.
    void printWithDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> openDocument(QByteArray pdf);
    // Every page at width, in place of the pages drawn before.
    void renderPages(int width);
    QCoro::Task<> drawPages(int generation);

    PrintingClient& m_printing;
    std::optional<qint64> m_document;
    QList<QSizeF> m_pageSizes;
    QComboBox* m_format = nullptr;
    QPushButton* m_print = nullptr;
    QVBoxLayout* m_pages;
    QScrollArea* m_scroll;
    int m_pageWidth;
    // Counts the passes over the pages, so that a pass a newer one replaced stops.
    int m_generation = 0;
};

} // namespace quorvantis::framework
