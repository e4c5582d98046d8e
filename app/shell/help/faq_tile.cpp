#include "shell/help/faq_tile.h"

#include "shell/help/faq_text.h"
#include "shell/help/help_icons.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::shell {

FaqTile::FaqTile(const FaqItem& item, const QString& language, QWidget* parent)
    : TappableCard(QStringLiteral("faqTile"), parent)
    , m_chevron(new QLabel())
    , m_answer(new framework::PlainLabel(faqText(item.answers, language))) {
    const QString question = faqText(item.questions, language);
    setAccessibleName(question);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* title = new framework::PlainLabel(question);
    title->setObjectName(QStringLiteral("faqQuestion"));
    title->setFont(framework::TextStyles::label());
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::ink.name()));
    header->addWidget(title, 1);
    m_chevron->setObjectName(QStringLiteral("faqChevron"));
    header->addWidget(m_chevron, 0, Qt::AlignTop);
    column->addLayout(header);

    m_answer->setObjectName(QStringLiteral("faqAnswer"));
    m_answer->setFont(framework::TextStyles::body());
    m_answer->setWordWrap(true);
    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_answer->setCursor(Qt::IBeamCursor);
    m_answer->setStyleSheet(QStringLiteral("color: %1;").arg(framework::AppTheme::onSurfaceVariant.name()));
    column->addWidget(m_answer);

    connect(this, &TappableCard::tapped, this, [this] { setExpanded(!expanded()); });
    setExpanded(false);
}

bool FaqTile::expanded() const {
    return !m_answer->isHidden();
}

void FaqTile::setExpanded(bool expanded) {
    m_answer->setVisible(expanded);
    m_chevron->setPixmap(chevronPixmap(expanded ? Qt::UpArrow : Qt::DownArrow));
}

} // namespace quorvantis::shell
