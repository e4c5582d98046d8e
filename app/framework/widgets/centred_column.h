#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace quorvantis::framework {

// A column of content at most maximumWidth wide, centred both ways in the space it is given. Wrapped
// labels in it take the column's width, so their height follows their lines.
class CentredColumn : public QWidget {
    Q_OBJECT

public:
    explicit CentredColumn(int maximumWidth, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};

} // namespace quorvantis::framework
