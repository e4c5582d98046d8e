/*
 * Turns one CaptureAssurance into a column of labels, all built in the constructor; nothing
 * refreshes them, so a changed assurance needs a new card. The level decides the accent, icon,
 * headline, description and which detail rows appear, and a missing level means the proof is still
 * pending. Tables map enum values and reason codes to translation keys, while text and addRow give
 * the labels their common look.
 */
#include "notarisation/widgets/capture_assurance_card.h"

#include "localisation/translation_key.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <array>
#include <utility>

namespace quorvantis::notarisation {

namespace {

using framework::Palette;
using framework::PlainLabel;
using framework::TextStyles;
using framework::translationKey;

// The icon shapes use fixed coordinates for a 22-unit square, so changing this size alone does not
// scale them.
constexpr int kIconSize = 22;

template <typename Value> using KeyRow = std::pair<Value, const char*>;

constexpr std::array<KeyRow<AssuranceLevel>, 3> kHeadlines{{
    {AssuranceLevel::n1, translationKey("assurance.level.n1")},
    {AssuranceLevel::n2, translationKey("assurance.level.n2")},
    {AssuranceLevel::n3, translationKey("assurance.level.n3")},
}};
constexpr std::array<KeyRow<AssuranceLevel>, 3> kDescriptions{{
    {AssuranceLevel::n1, translationKey("assurance.desc.n1")},
    {AssuranceLevel::n2, translationKey("assurance.desc.n2")},
    {AssuranceLevel::n3, translationKey("assurance.desc.n3")},
}};
// none stays last, because keyOf returns the last row for a value it does not find.
constexpr std::array<KeyRow<SecurityLevel>, 4> kSecurityValues{{
    {SecurityLevel::secureEnclave, translationKey("assurance.security.secure_enclave")},
    {SecurityLevel::strongBox, translationKey("assurance.security.strongbox")},
    {SecurityLevel::tee, translationKey("assurance.security.tee")},
    {SecurityLevel::none, translationKey("assurance.security.none")},
}};
// Codes are compared as exact text. unknown stays last, because reasonKey returns the last row for
// a code that is not listed here.
constexpr std::array<KeyRow<const char*>, 7> kReasonValues{{
    {"hardware_attestation_unsupported",
     translationKey("assurance.degraded.hardware_attestation_unsupported")},
    {"no_capture", translationKey("assurance.degraded.no_capture")},
    {"location_mocked", translationKey("assurance.degraded.location_mocked")},
    {"nonce_unavailable", translationKey("assurance.degraded.nonce_unavailable")},
    {"hardware_attestation_failed", translationKey("assurance.degraded.hardware_attestation_failed")},
    {"server_rejected", translationKey("assurance.degraded.server_rejected")},
    {"unknown", translationKey("assurance.degraded.unknown")},
}};

// Searches the rows in order and falls back to the last one, so the result is never null and the
// order of a table matters. A value added to an enum needs its own row, or it takes the text of
// that last row.
template <typename Value, std::size_t N>
const char* keyOf(const std::array<KeyRow<Value>, N>& rows, const Value& value) {
    for (const auto& [candidate, key] : rows) {
        if (candidate == value) {
            return key;
        }
    }
    return rows.back().second;
}

// Separate from keyOf because the table holds C strings: the code must be compared by its
// characters, not by pointer.
const char* reasonKey(const QString& reason) {
    for (const auto& [code, key] : kReasonValues) {
        if (reason == QLatin1String(code)) {
            return key;
        }
    }
    return kReasonValues.back().second;
}

// Only the exact lower-case names match; "iOS" or an empty string gives the "other" text.
const char* platformKey(const QString& platform) {
    if (platform == QLatin1String("ios")) {
        return translationKey("assurance.platform.ios");
    }
    if (platform == QLatin1String("android")) {
        return translationKey("assurance.platform.android");
    }
    return translationKey("assurance.platform.other");
}

// An empty optional equals neither value, so a pending proof counts as not hardware-backed, just
// like n1, and callers need not test for a level first.
bool isHardwareBacked(const std::optional<AssuranceLevel>& level) {
    return level == AssuranceLevel::n2 || level == AssuranceLevel::n3;
}

// The outline is symmetric about x = 11 and spans 3 to 19 across and 2 to 20 down, which leaves
// room inside the 22-unit icon for the half of the pen's width that falls outside the path.
QPainterPath shieldPath() {
    QPainterPath shield;
    shield.moveTo(11, 2);
    shield.lineTo(19, 5);
    shield.lineTo(19, 11);
    shield.cubicTo(19, 15.5, 15.5, 18.5, 11, 20);
    shield.cubicTo(6.5, 18.5, 3, 15.5, 3, 11);
    shield.lineTo(3, 5);
    shield.closeSubpath();
    return shield;
}

// A clock while the proof waits for anchoring, a shield once anchored, a shield with a tick when the
// capture is hardware-backed.
QPixmap levelIcon(const std::optional<AssuranceLevel>& level, const QColor& accent) {
    QPixmap pixmap = framework::iconCanvas(kIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (!level) {
        // The circle's centre is (11, 11), the point where the two hands of the polyline meet.
        painter.drawEllipse(QRectF(2, 2, 18, 18));
        painter.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(11, 11), QPointF(14.5, 13)}));
        return pixmap;
    }
    if (!isHardwareBacked(level)) {
        painter.drawPath(shieldPath());
        return pixmap;
    }
    // fillPath ignores the pen, so the shield is solid accent without an outline; the white pen
    // set next is for the tick alone.
    painter.fillPath(shieldPath(), accent);
    painter.setPen(QPen(Palette::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(7, 11), QPointF(10, 14), QPointF(15, 8)}));
    return pixmap;
}

// The label is returned without a parent: the caller must put it in a layout, which passes it to
// the widget that carries the layout. Long text wraps instead of widening the card. colour.name()
// gives #rrggbb, so an alpha value in colour would be dropped.
PlainLabel* text(const QString& objectName, const QString& content, const QFont& font, const QColor& colour) {
    auto* label = new PlainLabel(content);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(colour.name()));
    return label;
}

QColor lightGround(const QColor& accent) {
    QColor ground = accent;
    ground.setAlphaF(0.10f);
    return ground;
}

} // namespace

// The accent is chosen first because the ground, border, icon and headline all derive from it.
// Rows are then added from top to bottom, and a row whose data is absent is not created at all, so
// no empty space is left for it.
CaptureAssuranceCard::CaptureAssuranceCard(const framework::Localisation& localisation,
                                           const CaptureAssurance& assurance, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("captureAssuranceCard"));
    setAttribute(Qt::WA_StyledBackground);
    const QColor accent = isHardwareBacked(assurance.level) ? Palette::gold : Palette::assuranceGrey;
    const QColor ground = lightGround(accent);
    // The object-name selector keeps the border and tinted ground on the card itself; without it
    // the child labels would inherit the same rule.
    setStyleSheet(
        QStringLiteral("#captureAssuranceCard { background: rgba(%1, %2, %3, %4); border: 1px solid "
                       "%5; border-radius: 12px; }")
            .arg(ground.red())
            .arg(ground.green())
            .arg(ground.blue())
            .arg(ground.alphaF())
            .arg(accent.name()));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(text(QStringLiteral("assuranceTitle"), localisation.tr("assurance.title"),
                           TextStyles::caption(), Palette::mutedText));

    auto* headlineRow = new QHBoxLayout();
    headlineRow->setSpacing(10);
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("assuranceIcon"));
    icon->setPixmap(levelIcon(assurance.level, accent));
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // Top alignment keeps the icon beside the first line when the headline wraps.
    headlineRow->addWidget(icon, 0, Qt::AlignTop);
    const QString headline = assurance.level ? localisation.tr(keyOf(kHeadlines, *assurance.level))
                                             : localisation.tr("assurance.pending");
    QFont headlineFont = TextStyles::body();
    headlineFont.setWeight(QFont::DemiBold);
    headlineRow->addWidget(text(QStringLiteral("assuranceHeadline"), headline, headlineFont, accent), 1);
    column->addLayout(headlineRow);

    const QString description = assurance.level ? localisation.tr(keyOf(kDescriptions, *assurance.level))
                                                : localisation.tr("assurance.pending_desc");
    column->addWidget(
        text(QStringLiteral("assuranceDescription"), description, TextStyles::caption(), Palette::ink));

    // For n1 or a pending proof the security level and platform are left out, even when the
    // assurance carries them.
    if (isHardwareBacked(assurance.level)) {
        addRow(column, QStringLiteral("assuranceSecurity"), localisation.tr("assurance.security_label"),
               localisation.tr(keyOf(kSecurityValues, assurance.securityLevel)), Palette::ink,
               TextStyles::caption());
        if (assurance.platform) {
            addRow(column, QStringLiteral("assurancePlatform"), localisation.tr("assurance.platform_label"),
                   localisation.tr(platformKey(*assurance.platform)), Palette::ink, TextStyles::caption());
        }
    }
    // Independent of the level: a pending or n1 proof shows its reason too.
    if (assurance.degradedReason) {
        addRow(column, QStringLiteral("assuranceReason"), localisation.tr("assurance.reason_label"),
               localisation.tr(reasonKey(*assurance.degradedReason)), Palette::warningAmber,
               TextStyles::caption());
    }
    // A hash that is already present stays hidden until the proof has a level.
    if (assurance.envelopeSha256 && assurance.level) {
        addRow(column, QStringLiteral("assuranceEnvelope"), localisation.tr("assurance.envelope_label"),
               shortenedHash(*assurance.envelopeSha256), Palette::ink, TextStyles::monospace());
    }
}

// A SHA-256 written as 64 hex digits comes out as 25 characters: 16 + 1 + 8. Up to 24 characters
// the two ends would cover the whole hash, so cutting would hide nothing.
QString CaptureAssuranceCard::shortenedHash(const QString& hash) {
    if (hash.size() <= 24) {
        return hash;
    }
    return hash.left(16) + QChar(0x2026) + hash.right(8);
}

// name is the stem of three object names: "assuranceSecurity" gives assuranceSecurityRow,
// assuranceSecurityLabel and assuranceSecurityValue. Changing a stem changes how the row and both
// its labels are found.
void CaptureAssuranceCard::addRow(QVBoxLayout* column, const QString& name, const QString& label,
                                  const QString& value, const QColor& valueColour, const QFont& valueFont) {
    auto* row = new QWidget();
    row->setObjectName(name + QStringLiteral("Row"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(text(name + QStringLiteral("Label"), label, TextStyles::caption(), Palette::mutedText));
    auto* valueLabel = text(name + QStringLiteral("Value"), value, valueFont, valueColour);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch gives the value all the width the label leaves, which lets its right alignment
    // reach the card's edge.
    layout->addWidget(valueLabel, 1);
    column->addWidget(row);
}

} // namespace quorvantis::notarisation

#include "moc_capture_assurance_card.cpp"
