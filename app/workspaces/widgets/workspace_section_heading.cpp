/*
 * Builds a form heading once in the constructor and keeps no pointer to its parts. An outer row
 * holds the icon and a column of title and subtitle. Each part is named objectName plus its own
 * suffix, so the parts of several headings on one form can be told apart.
 */
#include "workspaces/widgets/workspace_section_heading.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

WorkspaceSectionHeading::WorkspaceSectionHeading(const QString& objectName, WorkspaceGlyph icon,
                                                 const QString& title, const QString& subtitle,
                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* iconLabel = new QLabel();
    iconLabel->setObjectName(objectName + QStringLiteral("Icon"));
    iconLabel->setPixmap(workspaceGlyph(icon, Palette::gold, 22));
    // Aligned to the top, the icon stays beside the title instead of being centred on both lines.
    // The stretch of 1 given to the texts below hands them the spare width.
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QFont titleFont = TextStyles::body();
    titleFont.setWeight(QFont::DemiBold);
    texts->addWidget(
        framework::textLabel(objectName + QStringLiteral("Title"), title, titleFont, Palette::ink));
    texts->addWidget(framework::textLabel(objectName + QStringLiteral("Subtitle"), subtitle,
                                          TextStyles::caption(), Palette::mutedText));
    row->addLayout(texts, 1);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_section_heading.cpp"
