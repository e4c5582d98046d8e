#include "theme/text_styles.h"

#include "theme/app_theme.h"

namespace quorvantis::framework {

namespace {

QFont font(int pixelSize, QFont::Weight weight) {
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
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

QFont TextStyles::monospace() {
    QFont font(QStringLiteral("JetBrains Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    return font;
}

} // namespace quorvantis::framework
