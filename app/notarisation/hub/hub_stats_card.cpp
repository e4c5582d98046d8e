/*
 * Builds a card of three columns, each a large number above its caption, with thin lines between
 * them. The constructor lays the columns out once and keeps the number labels; setCounts later
 * rewrites just their text, so the card holds no counts of its own.
 */
#include "notarisation/hub/hub_stats_card.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

using framework::Palette;

namespace {

// Returns the number label alone, since the caption stays as it is. The column gets its widgets
// before it has a parent; adding it to the row hands them to the card.
QLabel* figure(QHBoxLayout* row, const QString& objectName, const QString& label, const QColor& colour) {
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* number = new framework::PlainLabel(QStringLiteral("0"));
    number->setObjectName(objectName);
    QFont font = framework::TextStyles::title();
    font.setPixelSize(24);
    font.setBold(true);
    number->setFont(font);
    number->setAlignment(Qt::AlignCenter);
    number->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    auto* caption = new framework::PlainLabel(label);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    caption->setFont(framework::TextStyles::caption());
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    column->addWidget(number);
    column->addWidget(caption);
    // The stretch of 1 shares the spare width evenly among the figures, while the dividers keep
    // their single pixel.
    row->addLayout(column, 1);
    return number;
}

void divider(QHBoxLayout* row) {
    auto* line = new QFrame();
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::lightBorder.name()));
    row->addWidget(line);
}

} // namespace

HubStatsCard::HubStatsCard(const QString& prefix, const Labels& labels, QWidget* parent)
    : Card(prefix, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    m_total = figure(row, prefix + QStringLiteral("Total"), labels.total, Palette::gold);
    divider(row);
    m_anchored = figure(row, prefix + QStringLiteral("Anchored"), labels.anchored, Palette::ink);
    divider(row);
    m_drafts = figure(row, prefix + QStringLiteral("Drafts"), labels.drafts, Palette::ink);
}

// Drafts are derived, not passed: 7 proofs with 3 anchored give 4. The caller must count both over
// the same records for the third figure to hold.
void HubStatsCard::setCounts(int total, int anchored) {
    m_total->setText(QString::number(total));
    m_anchored->setText(QString::number(anchored));
    m_drafts->setText(QString::number(total - anchored));
}

} // namespace quorvantis::notarisation

#include "moc_hub_stats_card.cpp"
