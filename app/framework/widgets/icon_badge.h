#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace quorvantis::framework {

// A symbol centred in a filled circle: the mark at the head of a screen or beside a row.
class IconBadge : public QWidget {
    Q_OBJECT

public:
    IconBadge(const QString& symbol, int diameter, const QColor& fill, const QColor& ink,
              QWidget* parent = nullptr);

    void setColours(const QColor& fill, const QColor& ink);
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_fill;
    QColor m_ink;
};

} // namespace quorvantis::framework
