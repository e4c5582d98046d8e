#pragma once

#include "shell/help/faq_item.h"
#include "widgets/tappable_card.h"

#include <QString>

class QLabel;

namespace quorvantis::shell {

// One question of the FAQ in a language (faqText's fallbacks); a tap shows or hides its answer, which
// can be selected and copied.
class FaqTile : public framework::TappableCard {
    Q_OBJECT

public:
    FaqTile(const FaqItem& item, const QString& language, QWidget* parent = nullptr);

    bool expanded() const;
    void setExpanded(bool expanded);

private:
    QLabel* m_chevron;
    QLabel* m_answer;
};

} // namespace quorvantis::shell
