/*
 * Stacks a symbol badge, a translated label and a share text in one centred column. The share is
 * shown as the text it arrives as, without any calculation, and the one colour passed in serves
 * both the symbol and its pale background.
 */
#include "dashboards/admin/proof_type_share.h"

#include "dashboards/admin/admin_text.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "widgets/icon_badge.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

// A mark per kind: photos, videos, audio recordings, documents.
const char* const kProofTypeSymbols[] = {"◉", "▶", "♪", "▤"};

} // namespace

ProofTypeShare::ProofTypeShare(const framework::Localisation& localisation, const AdminProofType& type,
                               QColor colour, int index, QWidget* parent)
    : QWidget(parent) {
    // index counts from 1 and keeps the object names apart: the first is adminProofType1, its
    // label adminProofType1Label.
    const QString name = QStringLiteral("adminProofType%1").arg(index);
    setObjectName(name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The symbol follows from the position, not from the type: index 1 takes the first, 4 the last
    // and 5 the first again. index must be at least 1, since 0 would give the subscript -1.
    auto* badge = new framework::IconBadge(QString::fromUtf8(kProofTypeSymbols[(index - 1) % 4]), 40,
                                           framework::Palette::tint(colour, 0.10f), colour);
    badge->setObjectName(name + QStringLiteral("Icon"));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    QLabel* label = AdminText::label(name + QStringLiteral("Label"), localisation.tr(type.labelKey), 12,
                                     QFont::Normal, framework::Palette::adminDarkGrey);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    QLabel* share = AdminText::label(name + QStringLiteral("Share"), QString::fromUtf8(type.share), 15,
                                     QFont::Bold, framework::Palette::ink);
    share->setAlignment(Qt::AlignHCenter);
    column->addWidget(share);
}

} // namespace quorvantis::dashboards

#include "moc_proof_type_share.cpp"
