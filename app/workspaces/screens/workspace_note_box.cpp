/*
 * Draws a rounded box whose background, border, icon and usually text come from a single colour,
 * so the caller sets the tone of the message with one argument. Only the text can change after
 * construction.
 */
#include "workspaces/screens/workspace_note_box.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvantis::workspaces {

WorkspaceNoteBox::WorkspaceNoteBox(const QString& objectName, WorkspaceGlyph icon, const QString& text,
                                   const QColor& colour, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    // The object name serves as the selector, which keeps the border off the labels inside; it
    // must therefore be a valid style sheet identifier. HexArgb writes the alpha channel too,
    // which the default name() leaves out.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                      .arg(objectName, framework::Palette::tint(colour, 0.08f).name(QColor::HexArgb),
                           framework::Palette::tint(colour, 0.3f).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto* iconLabel = new QLabel();
    iconLabel->setPixmap(workspaceGlyph(icon, colour, 18));
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    // Gold is the exception: its text is drawn in ink, while the icon and the frame stay gold.
    m_text = framework::textLabel(objectName + QStringLiteral("Text"), text, framework::TextStyles::caption(),
                                  colour == framework::Palette::gold ? framework::Palette::ink : colour);
    row->addWidget(m_text, 1);
}

void WorkspaceNoteBox::setText(const QString& text) {
    m_text->setText(text);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_note_box.cpp"
