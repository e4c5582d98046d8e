#pragma once

#include "widgets/plain_label.h"

namespace quorvantis::framework {

// The title above a group of settings or cards.
class SectionHeader : public PlainLabel {
    Q_OBJECT

public:
    explicit SectionHeader(const QString& text, QWidget* parent = nullptr);
};

} // namespace quorvantis::framework
