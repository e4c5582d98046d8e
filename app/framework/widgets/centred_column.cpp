#include "widgets/centred_column.h"

#include <QHBoxLayout>

namespace quorvantis::framework {

CentredColumn::CentredColumn(int maximumWidth, QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget(this);
    content->setMaximumWidth(maximumWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    // Stretch 1000: the content takes all the width up to its maximum before the margins grow.
    row->addWidget(content, 1000);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
}

} // namespace quorvantis::framework

#include "moc_centred_column.cpp"
