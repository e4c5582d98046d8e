#pragma once

#include <QColor>
#include <QWidget>

namespace quorvantis::shell {

// The product's mark, a shield with a seal check, drawn in one colour at a fixed square size.
class ProductIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr QColor gold{0xD4, 0xAF, 0x37};

    explicit ProductIcon(int size, QColor colour = gold, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

} // namespace quorvantis::shell
