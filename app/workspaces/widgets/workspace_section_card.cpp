#include "workspaces/widgets/workspace_section_card.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;

WorkspaceSectionCard::WorkspaceSectionCard(const QString& objectName, const QString& title,
                                           WorkspaceGlyph icon, const QColor& iconColour,
                                           const QColor& titleColour, QWidget* body,
                                           Qt::Alignment bodyAlignment, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                      .arg(objectName, Palette::white.name(), Palette::hubBorder.name()));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 12));
    setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(14);
    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    auto* iconLabel = new QLabel();
    iconLabel->setObjectName(objectName + QStringLiteral("Icon"));
    iconLabel->setPixmap(workspaceGlyph(icon, iconColour));
    header->addWidget(iconLabel, 0, Qt::AlignVCenter);
    QFont titleFont = framework::TextStyles::body();
    titleFont.setWeight(QFont::Bold);
    m_title = framework::textLabel(objectName + QStringLiteral("Title"), title, titleFont, titleColour);
    header->addWidget(m_title, 1);
    column->addLayout(header);
    column->addWidget(body, 0, bodyAlignment);
}

void WorkspaceSectionCard::setTitle(const QString& title) {
    m_title->setText(title);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_section_card.cpp"
