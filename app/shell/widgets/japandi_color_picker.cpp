/*
 * Keeps one current colour in step across swatches, hue bar, preview and hex field. Swatches and
 * bar go through selectColor, which also rewrites the field; typing goes through onHexTextChanged,
 * which leaves the field as typed. Both update m_currentColor, redraw through showCurrentColor and
 * call the callback last, so a listener finds the picker already up to date. m_updatingText stops
 * a rewrite of the field from coming back as if it were typed.
 */
#include "shell/widgets/japandi_color_picker.h"

#include "localisation/localisation.h"
#include "shell/widgets/color_swatch.h"
#include "shell/widgets/hue_bar.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"
#include "widgets/wrap_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvantis::shell {

namespace {

// The visible gap between two circles; the layout's own spacing is smaller by the two glow margins
// that face each other.
constexpr int kSwatchSpacing = 10;
// Also the height of the hex box, so both line up in their row.
constexpr int kPreviewSize = 42;
constexpr int kHexDigits = 6;

using framework::Palette;

framework::PlainLabel* caption(const QString& objectName, const QString& text) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setFont(framework::TextStyles::label());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    label->setWordWrap(true);
    return label;
}

// Accepts ASCII digits and letters only, in either case.
bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

const std::array<QColor, 7> JapandiColorPicker::palette{
    Palette::successGreen, Palette::gold,       Palette::sage,     Palette::stone,
    Palette::ink,          Palette::terracotta, Palette::slateBlue};

// Does not report initialColor: the callback is first called when a choice is made. The callback
// must be callable, since it is invoked without a check.
JapandiColorPicker::JapandiColorPicker(const framework::Localisation& localisation,
                                       const QColor& initialColor,
                                       std::function<void(const QColor&)> onColorChanged, QWidget* parent)
    : QWidget(parent)
    , m_onColorChanged(std::move(onColorChanged))
    , m_currentColor(initialColor) {
    setObjectName(QStringLiteral("japandiColorPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(caption(QStringLiteral("japandiBaseColoursLabel"),
                              localisation.tr("ui.japandi_color_picker.couleurs_de_base")));
    // The swatches' own glow margin supplies the rest of the 12 pixels between caption and
    // circles; the spacing below the palette is reduced in the same way.
    column->addSpacing(12 - ColorSwatch::glowMargin);
    auto* swatchArea = new QWidget();
    swatchArea->setObjectName(QStringLiteral("japandiPalette"));
    // The swatches' glow margins make up part of the gap between circles.
    auto* swatchRows = new framework::WrapLayout(kSwatchSpacing - 2 * ColorSwatch::glowMargin,
                                                 kSwatchSpacing - 2 * ColorSwatch::glowMargin, swatchArea);
    for (const QColor& colour : palette) {
        auto* swatch = new ColorSwatch(colour);
        const QString hex = colorToHexText(colour);
        swatch->setObjectName(QStringLiteral("japandiSwatch") + hex);
        swatch->setAccessibleName(QLatin1Char('#') + hex);
        // Captures the colour by value, so each swatch keeps its own.
        connect(swatch, &QAbstractButton::clicked, this, [this, colour] { selectColor(colour); });
        swatchRows->addWidget(swatch);
        m_swatches.push_back(swatch);
    }
    column->addWidget(swatchArea);
    column->addSpacing(18 - ColorSwatch::glowMargin);

    column->addWidget(caption(QStringLiteral("japandiCustomHueLabel"),
                              localisation.tr("ui.japandi_color_picker.nuance_personnalisee_arc_en_ciel")));
    column->addSpacing(12);
    // No loop arises when selectColor sets the bar's colour in turn, because setColour only stores
    // and repaints.
    m_hueBar = new HueBar([this](const QColor& colour) { selectColor(colour); });
    column->addWidget(m_hueBar);
    column->addSpacing(18);

    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    m_preview = new QFrame();
    m_preview->setObjectName(QStringLiteral("japandiPreview"));
    m_preview->setFixedSize(kPreviewSize, kPreviewSize);
    row->addWidget(m_preview);

    auto* fieldBox = new QFrame();
    fieldBox->setObjectName(QStringLiteral("japandiHexBox"));
    fieldBox->setFixedHeight(kPreviewSize);
    fieldBox->setStyleSheet(
        QStringLiteral("#japandiHexBox { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       "#japandiHexBox QLineEdit { border: none; background: transparent;"
                       " padding: 0; }")
            .arg(Palette::white.name(), Palette::lightBorder.name()));
    // "#" and the digits read left to right in every language.
    fieldBox->setLayoutDirection(Qt::LeftToRight);
    auto* fieldRow = new QHBoxLayout(fieldBox);
    fieldRow->setContentsMargins(12, 0, 12, 0);
    fieldRow->setSpacing(4);
    auto* prefix = new framework::PlainLabel(QStringLiteral("#"));
    prefix->setObjectName(QStringLiteral("japandiHexPrefix"));
    prefix->setFont(framework::TextStyles::body());
    prefix->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    fieldRow->addWidget(prefix);
    m_hexField = new QLineEdit();
    m_hexField->setObjectName(QStringLiteral("japandiHexField"));
    m_hexField->setFont(framework::TextStyles::body());
    m_hexField->setMaxLength(kHexDigits);
    m_hexField->setPlaceholderText(QStringLiteral("FFAABB"));
    m_hexField->setAccessibleName(
        localisation.tr("ui.japandi_color_picker.nuance_personnalisee_arc_en_ciel"));
    m_hexField->setText(colorToHexText(initialColor));
    // Connected after the first setText, so filling in the initial colour does not count as an
    // edit.
    connect(m_hexField, &QLineEdit::textChanged, this, &JapandiColorPicker::onHexTextChanged);
    fieldRow->addWidget(m_hexField, 1);
    row->addWidget(fieldBox, 1);
    column->addLayout(row);

    // Comes last because it uses the swatches, the bar and the preview, which must all exist by
    // then.
    showCurrentColor();
}

// The mask drops alpha, so colours that differ only in transparency share one text. Zero padding
// keeps six digits: pure blue is 255, which becomes 0000FF.
QString JapandiColorPicker::colorToHexText(const QColor& color) {
    return QStringLiteral("%1").arg(color.rgba() & 0xFFFFFFu, 6, 16, QChar(u'0')).toUpper();
}

void JapandiColorPicker::selectColor(const QColor& color) {
    m_currentColor = color;
    showCurrentColor();
    // setText emits textChanged before it returns. Without the flag onHexTextChanged would report
    // the choice a second time and replace the colour with an opaque one read back from the text.
    m_updatingText = true;
    m_hexField->setText(colorToHexText(color));
    m_updatingText = false;
    m_onColorChanged(color);
}

// Acts only on a complete value: 557A6 leaves the last colour standing, and 557a61 becomes
// 0xFF557A61, fully opaque. The field is not rewritten, so the cursor and the typed letter case
// stay as they are.
void JapandiColorPicker::onHexTextChanged(const QString& text) {
    if (m_updatingText) {
        return;
    }
    const QString digits = QString(text).remove(QLatin1Char('#')).trimmed();
    // Checked before the conversion because toUInt gets no failure flag here; text it cannot read
    // would come out as 0, which is black.
    if (digits.size() != kHexDigits || !std::all_of(digits.begin(), digits.end(), isHexDigit)) {
        return;
    }
    m_currentColor = QColor::fromRgba(0xFF000000u | digits.toUInt(nullptr, 16));
    showCurrentColor();
    m_onColorChanged(m_currentColor);
}

// Compares colours by their hex text, so alpha and the way a QColor is stored play no part. A
// colour outside the palette leaves every swatch unselected.
void JapandiColorPicker::showCurrentColor() {
    const QString current = colorToHexText(m_currentColor);
    for (ColorSwatch* swatch : m_swatches) {
        swatch->setSelected(colorToHexText(swatch->colour()) == current);
    }
    m_hueBar->setColour(m_currentColor);
    // HexArgb lets the preview show the transparency of a colour that has one, though the hex
    // field cannot.
    m_preview->setStyleSheet(
        QStringLiteral("#japandiPreview { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(m_currentColor.name(QColor::HexArgb), Palette::lightBorder.name()));
}

} // namespace quorvantis::shell

#include "moc_japandi_color_picker.cpp"
