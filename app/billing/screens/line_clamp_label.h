#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace quorvantis::billing {

// Plain text wrapped at word boundaries onto at most maxLines lines (no limit for 0), the last one cut
// with an ellipsis when the text needs more; lineHeight is a multiple of the font's line spacing.
class LineClampLabel : public QWidget {
    Q_OBJECT

public:
    LineClampLabel(const QString& objectName, const QString& text, const QFont& font, const QColor& colour,
                   int maxLines, qreal lineHeight = 1.0, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The lines drawn at the current width.
    QStringList shownLines() const { return linesFor(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width) const;
    int lineStep() const;

    QString m_text;
    QColor m_colour;
    int m_maxLines;
    qreal m_lineHeight;
};

} // namespace quorvantis::billing
