/*
 * Builds the whole card in its constructor: a glyph tile, a column of texts and a chevron in one
 * row. The card keeps no workspace and does not update itself, so a changed workspace needs a new
 * card. The form decides whether a description can appear and whether the counts are plain labels
 * or chips; the tap comes from the base class.
 */
#include "workspaces/screens/workspace_hub_card.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"
#include "workspaces/widgets/workspace_count_chip.h"
#include "workspaces/widgets/workspace_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

// Measures the label's own font, so the font must be set beforehand. This is a maximum and not a
// fixed height: a line spacing of 18 allows 38 pixels, and a name of one line can stay lower. The
// label is returned so that the call can wrap its creation.
QLabel* twoLines(QLabel* label) {
    // At most two lines: the height of two, the rest cut.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    return label;
}

QLabel* countText(const QString& objectName, const QString& text, const QColor& colour) {
    QLabel* label = framework::textLabel(objectName, text, TextStyles::caption(), colour);
    // Keeps the number and its word on one line.
    label->setWordWrap(false);
    return label;
}

} // namespace

// The placeholder stands in only for a missing name; a decrypted name that is empty is returned as
// it is.
QString WorkspaceHubCard::nameOf(const framework::Localisation& texts, const WorkspaceModel& workspace) {
    return workspace.decryptedName.value_or(texts.tr("ui.workspace_model.workspace_chiffre"));
}

// The workspace id makes the card's object name distinct, whereas the labels inside bear the same
// names on every card.
WorkspaceHubCard::WorkspaceHubCard(const framework::Localisation& texts, const WorkspaceModel& workspace,
                                   Form form, const framework::AdaptiveSizing& sizing, QWidget* parent)
    : framework::TappableCard(QStringLiteral("workspaceHubCard_") + workspace.id, parent) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto* tile = new QLabel();
    tile->setPixmap(workspaceGlyph(WorkspaceGlyph::people, Palette::gold, 24));
    tile->setAlignment(Qt::AlignCenter);
    tile->setFixedSize(48, 48);
    // HexArgb writes the alpha into the colour; the plain form of name() would leave it out and
    // lose the tint's transparency.
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                            .arg(Palette::tint(Palette::gold, 0.15f).name(QColor::HexArgb)));
    row->addWidget(tile, 0, Qt::AlignTop);
    // The trailing underscore sets this layout apart from the texts parameter, which is still
    // needed below.
    auto* texts_ = new QVBoxLayout();
    texts_->setSpacing(4);
    QFont nameFont = TextStyles::body();
    nameFont.setWeight(QFont::Bold);
    texts_->addWidget(twoLines(framework::textLabel(QStringLiteral("workspaceHubCardName"),
                                                    nameOf(texts, workspace), nameFont, Palette::ink)));
    auto* counts = new QHBoxLayout();
    counts->setSpacing(14);
    if (form == Form::desktop) {
        // An absent description and an empty one are treated alike, so neither leaves a blank line
        // and its spacing in the card.
        if (workspace.decryptedDescription && !workspace.decryptedDescription->isEmpty()) {
            texts_->addWidget(twoLines(framework::textLabel(QStringLiteral("workspaceHubCardDescription"),
                                                            *workspace.decryptedDescription,
                                                            TextStyles::caption(), Palette::mutedText)));
        }
        // Fixed French words on the desktop, as the page has always shown them.
        counts->addWidget(countText(QStringLiteral("workspaceHubCardMembers"),
                                    QString::number(workspace.memberCount) + QStringLiteral(" membre(s)"),
                                    Palette::successGreen));
        counts->addWidget(countText(QStringLiteral("workspaceHubCardProofs"),
                                    QString::number(workspace.bundleCount) + QStringLiteral(" preuve(s)"),
                                    Palette::slateBlue));
    } else {
        // The mobile texts are translated, and the count is put in by the name of its placeholder.
        counts->addWidget(new WorkspaceCountChip(
            QStringLiteral("workspaceHubCardMembers"), WorkspaceGlyph::people,
            texts.tr("ui.workspace_hub_screen.membre_s",
                     {{QStringLiteral("memberCount"), QString::number(workspace.memberCount)}}),
            Palette::workspaceAdminBlue, sizing));
        counts->addWidget(new WorkspaceCountChip(
            QStringLiteral("workspaceHubCardProofs"), WorkspaceGlyph::proof,
            texts.tr("ui.workspace_hub_screen.preuve_s",
                     {{QStringLiteral("bundleCount"), QString::number(workspace.bundleCount)}}),
            Palette::successGreen, sizing));
    }
    // Packs the counts together at the leading side.
    counts->addStretch(1);
    texts_->addLayout(counts);
    // The text column takes all the spare width, which pushes the chevron to the far edge.
    row->addLayout(texts_, 1);
    // The layout mirrors positions but not characters, so the arrow is chosen by hand for
    // right-to-left. The direction is read once, while the card is being built.
    auto* chevron =
        framework::textLabel(QStringLiteral("workspaceHubCardChevron"),
                             layoutDirection() == Qt::RightToLeft ? QStringLiteral("‹") : QStringLiteral("›"),
                             TextStyles::title(), Palette::mutedText);
    chevron->setWordWrap(false);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_hub_card.cpp"
