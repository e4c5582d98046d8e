#pragma once

#include <QColor>
#include <QString>

class QApplication;

namespace quorvantis::framework {

// The application theme: light, the colour scheme of the gold seed #D4AF37, the Inter family.
class AppTheme {
public:
    static constexpr QColor seed{0xD4, 0xAF, 0x37};
    static constexpr QColor primary{0x73, 0x5C, 0x00};
    static constexpr QColor onPrimary{0xFF, 0xFF, 0xFF};
    static constexpr QColor primaryContainer{0xFF, 0xE0, 0x88};
    static constexpr QColor onPrimaryContainer{0x24, 0x1A, 0x00};
    static constexpr QColor secondary{0x69, 0x5D, 0x3F};
    static constexpr QColor surface{0xFF, 0xF8, 0xEF};
    static constexpr QColor onSurface{0x1E, 0x1B, 0x13};
    static constexpr QColor onSurfaceVariant{0x4C, 0x46, 0x39};
    static constexpr QColor outline{0x7E, 0x77, 0x67};
    static constexpr QColor outlineVariant{0xD0, 0xC6, 0xB4};
    static constexpr QColor error{0xBA, 0x1A, 0x1A};
    static constexpr const char* fontFamily = "Inter";

    // Loads the fonts of fontsFolder (the bundle's data/assets/fonts), makes its faces of the other
    // scripts stand in for what each of its families lacks, and sets style, palette, font and style
    // sheet on the application. Returns false when Inter could not be loaded (Qt's default family is
    // used then).
    static bool apply(QApplication& application, const QString& fontsFolder);
    static QString styleSheet();
};

} // namespace quorvantis::framework
