/*
 * Builds a card with a question and a chevron in its header and the answer below. The answer
 * label's own hidden flag is the only record of whether the tile is open: a tap reads it through
 * expanded() and hands the opposite to setExpanded(), which changes label and chevron together.
 */
#include "shell/help/faq_tile.h"

#include "shell/help/faq_text.h"
#include "shell/help/help_icons.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::shell {

FaqTile::FaqTile(const FaqItem& item, const QString& language, QWidget* parent)
    : TappableCard(QStringLiteral("faqTile"), parent)
    , m_chevron(new QLabel())
    , m_answer(framework::textLabel(QStringLiteral("faqAnswer"), faqText(item.answers, language),
                                    framework::TextStyles::body(), framework::AppTheme::onSurfaceVariant)) {
    const QString question = faqText(item.questions, language);
    setAccessibleName(question);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    header->addWidget(framework::textLabel(QStringLiteral("faqQuestion"), question,
                                           framework::TextStyles::label(), framework::Palette::ink),
                      1);
    m_chevron->setObjectName(QStringLiteral("faqChevron"));
    header->addWidget(m_chevron, 0, Qt::AlignTop);
    column->addLayout(header);

    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_answer->setCursor(Qt::IBeamCursor);
    column->addWidget(m_answer);

    connect(this, &TappableCard::tapped, this, [this] { setExpanded(!expanded()); });
    // Starts closed and gives the chevron its first pixmap, as the label was created empty.
    setExpanded(false);
}

bool FaqTile::expanded() const {
    // isHidden() reports the label's own flag, whereas isVisible() would also be false for an open
    // tile whose page is not on screen.
    return !m_answer->isHidden();
}

void FaqTile::setExpanded(bool expanded) {
    m_answer->setVisible(expanded);
    m_chevron->setPixmap(chevronPixmap(expanded ? Qt::UpArrow : Qt::DownArrow));
}

} // namespace quorvantis::shell

#include "moc_faq_tile.cpp"
