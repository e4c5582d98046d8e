#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <vector>

namespace quorvantis::notarisation {

// A list of one-line texts that paints only the rows in view, so a line appended to ten thousand costs
// what the first did. Each row takes the colour colourOf gives it and is cut with an ellipsis when it is
// wider than the view.
class ConsoleLineView : public QAbstractScrollArea {
    Q_OBJECT

public:
    using ColourOf = std::function<QColor(const QString&)>;

    // Rows are lineHeightFactor times the font's pixel size high.
    ConsoleLineView(const QFont& font, double lineHeightFactor, ColourOf colourOf, QWidget* parent = nullptr);

    void append(const QString& line);
    const std::vector<QString>& lines() const { return m_lines; }
    int rowHeight() const { return m_rowHeight; }
    // The rows the last paint drew, first and one past the last.
    std::pair<int, int> paintedRows() const { return m_paintedRows; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateRange();

    ColourOf m_colourOf;
    int m_rowHeight;
    std::vector<QString> m_lines;
    std::pair<int, int> m_paintedRows{0, 0};
};

} // namespace quorvantis::notarisation
