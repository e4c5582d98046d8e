/*
 * Draws the two anchoring choices as radio buttons with a description under each, and reports the
 * user's pick through the chosen signal. The constructor calls optionRow once per type, which also
 * stores the radio button in its member; the grouping, the connections and the later setters all
 * rely on both members being set. Selection from code goes through setSelected and does not emit
 * chosen, so an owner can mirror its own state here without a signal loop.
 */
#include "notarisation/screens/anchoring_type_options.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

namespace {

using framework::Palette;

} // namespace

AnchoringTypeOptions::AnchoringTypeOptions(const QString& prefix, Tone tone,
                                           const framework::Localisation& localisation, QWidget* parent)
    : QFrame(parent) {
    setObjectName(prefix);
    const bool dark = tone == Tone::dark;
    // The rules select by object name, so the border and background stay on this frame and do not
    // spread to child widgets. With the prefix "box", the second rule reads "#box
    // QFrame#boxDivider" and paints the divider in the border colour. The prefix must therefore be
    // usable as a style sheet identifier.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }"
                                 " #%1 QFrame#%1Divider { background: %3; }")
                      .arg(prefix, (dark ? Palette::darkPanel : Palette::white).name(),
                           (dark ? Palette::darkPanelBorder : Palette::lightBorder).name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    column->addWidget(optionRow(AnchoringType::proofOnly, prefix + QStringLiteral("ProofOnly"),
                                localisation.tr("notarisation.hub.anchor_type_proof"),
                                localisation.tr("notarisation.new.anchoring_type_proof_desc"), tone));
    auto* divider = new QFrame();
    divider->setObjectName(prefix + QStringLiteral("Divider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);
    column->addWidget(optionRow(AnchoringType::fullArchive, prefix + QStringLiteral("FullArchive"),
                                localisation.tr("notarisation.hub.anchor_type_full"),
                                localisation.tr("notarisation.new.anchoring_type_full_desc"), tone));
    // Radio buttons exclude each other on their own only among siblings, and these two sit in
    // separate row widgets. Without the group both could be checked at once.
    auto* group = new QButtonGroup(this);
    group->addButton(m_proofOnly);
    group->addButton(m_fullArchive);
    // clicked fires for user clicks but not for setChecked, unlike toggled. It also fires when the
    // option already chosen is clicked again, so a receiver must accept a repeated value.
    connect(m_proofOnly, &QRadioButton::clicked, this, [this] { emit chosen(AnchoringType::proofOnly); });
    connect(m_fullArchive, &QRadioButton::clicked, this, [this] { emit chosen(AnchoringType::fullArchive); });
}

// Returns a row without a parent; the caller's layout takes ownership when the row is added. The
// radio button is also kept in the member for its type, so each type must be built exactly once.
QWidget* AnchoringTypeOptions::optionRow(AnchoringType type, const QString& objectName, const QString& title,
                                         const QString& subtitle, Tone tone) {
    const bool dark = tone == Tone::dark;
    auto* row = new QWidget();
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(2);
    auto* radio = new QRadioButton(title);
    radio->setObjectName(objectName);
    radio->setFont(framework::TextStyles::label());
    radio->setCursor(Qt::PointingHandCursor);
    // Gold fills both %2 places, the checked title and the dot. The gradient stays solid up to
    // 0.55 of the radius and is transparent from 0.6, which leaves a gap between dot and ring.
    radio->setStyleSheet(
        QStringLiteral(
            "QRadioButton { color: %1; spacing: 10px; }"
            " QRadioButton:checked { color: %2; }"
            " QRadioButton::indicator { width: 14px; height: 14px; border-radius: 8px;"
            " border: 2px solid %3; background: transparent; }"
            " QRadioButton::indicator:checked { border: 2px solid %2; background: qradialgradient("
            "cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %2, stop:0.55 %2, stop:0.6 transparent); }")
            .arg((dark ? Palette::white : Palette::ink).name(), Palette::gold.name(),
                 (dark ? Palette::sidebarMutedIcon : Palette::mutedText).name()));
    column->addWidget(radio);
    auto* description = new framework::PlainLabel(subtitle);
    description->setObjectName(objectName + QStringLiteral("Description"));
    description->setFont(framework::TextStyles::caption());
    description->setWordWrap(true);
    // Lines the description up with the title: 14 px of indicator, 2 px of border on each side and
    // 10 px of spacing make 28.
    description->setContentsMargins(28, 0, 0, 0);
    description->setStyleSheet(
        QStringLiteral("color: %1;").arg((dark ? Palette::sidebarMutedText : Palette::mutedText).name()));
    column->addWidget(description);
    (type == AnchoringType::proofOnly ? m_proofOnly : m_fullArchive) = radio;
    return row;
}

// The group unchecks the other option.
void AnchoringTypeOptions::setSelected(AnchoringType type) {
    option(type)->setChecked(true);
}

// Disabling keeps the current check mark visible, and setSelected still works meanwhile.
void AnchoringTypeOptions::setChoosable(bool choosable) {
    m_proofOnly->setEnabled(choosable);
    m_fullArchive->setEnabled(choosable);
}

QRadioButton* AnchoringTypeOptions::option(AnchoringType type) const {
    return type == AnchoringType::proofOnly ? m_proofOnly : m_fullArchive;
}

} // namespace quorvantis::notarisation

#include "moc_anchoring_type_options.cpp"
