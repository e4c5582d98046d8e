#pragma once

#include <QColor>
#include <QTextDocument>
#include <QWidget>

namespace quorvantis::shell {

// A plain-text paragraph drawn with a chosen line height, which a label cannot do without reading its
// text as rich text. Wraps to its width and asks its layout for the matching height.
class SpacedText : public QWidget {
    Q_OBJECT

public:
    // lineHeight is a multiple of the font's natural line height (1.5 for one and a half lines).
    SpacedText(const QString& text, const QFont& font, QColor colour, double lineHeight,
               Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

    QString text() const { return m_document.toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable QTextDocument m_document;
    QColor m_colour;
};

} // namespace quorvantis::shell
