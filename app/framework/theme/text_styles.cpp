/*
 * Builds a new QFont on each call, so a caller may adjust its copy without touching other text.
 * Styles in the theme's family pass through one local helper that sets size, weight and spacing.
 * The fixed-width styles name their own families instead, and code() starts from monospace() and
 * replaces its size.
 */
#include "theme/text_styles.h"

#include "theme/app_theme.h"

namespace quorvantis::framework {

namespace {

QFont font(int pixelSize, QFont::Weight weight, qreal letterSpacing = 0) {
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    // Absolute spacing adds pixels between characters; zero leaves the font's default spacing in
    // place.
    if (letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    return font;
}

} // namespace

QFont TextStyles::title() {
    return font(20, QFont::Bold);
}

QFont TextStyles::body() {
    return font(14, QFont::Normal);
}

QFont TextStyles::label() {
    return font(13, QFont::DemiBold);
}

QFont TextStyles::caption() {
    return font(13, QFont::Normal);
}

QFont TextStyles::sidebarProductName() {
    return font(20, QFont::Bold, 0.5);
}

QFont TextStyles::sidebarItem(bool selected) {
    return font(14, selected ? QFont::Bold : QFont::Medium);
}

QFont TextStyles::sidebarSection() {
    return font(10, QFont::Bold, 1.0);
}

QFont TextStyles::sidebarAvatar() {
    return font(12, QFont::Bold);
}

QFont TextStyles::sidebarEmail() {
    return font(12, QFont::Normal);
}

QFont TextStyles::monospace() {
    QFont font(QStringLiteral("JetBrains Mono"));
    // The hint steers Qt towards another fixed-width face when this family is not available.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    return font;
}

QFont TextStyles::code(int pixelSize, qreal letterSpacing) {
    QFont font = monospace();
    font.setPixelSize(pixelSize);
    if (letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    return font;
}

QFont TextStyles::console(int pixelSize) {
    QFont font(QStringLiteral("Fira Code"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace quorvantis::framework
