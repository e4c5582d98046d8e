#include "theme/app_theme.h"

#include "theme/palette.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

namespace quorvantis::framework {

namespace {

QPalette lightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, AppTheme::surface);
    palette.setColor(QPalette::WindowText, AppTheme::onSurface);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, AppTheme::surface);
    palette.setColor(QPalette::Text, AppTheme::onSurface);
    palette.setColor(QPalette::PlaceholderText, AppTheme::onSurfaceVariant);
    palette.setColor(QPalette::Button, AppTheme::surface);
    palette.setColor(QPalette::ButtonText, AppTheme::primary);
    palette.setColor(QPalette::Highlight, AppTheme::primary);
    palette.setColor(QPalette::HighlightedText, AppTheme::onPrimary);
    palette.setColor(QPalette::Link, AppTheme::primary);
    palette.setColor(QPalette::ToolTipBase, AppTheme::onSurface);
    palette.setColor(QPalette::ToolTipText, AppTheme::surface);
    palette.setColor(QPalette::Disabled, QPalette::Text, AppTheme::outline);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, AppTheme::outline);
    return palette;
}

// The bundle's faces of other scripts, tried in this order for a character that the requested family
// has no glyph for; without them the system's fallback takes whatever face it has (one that leaves
// Urdu letters unjoined) or none (boxes for Chinese). Qt draws a mark inside Hindi or Bengali text
// only from a face that lays out that script: FreeSans is the one that has the arrows. Emoji and flags
// come in colour from Noto Color Emoji, ahead of the faces that draw some of them in outline.
const QStringList& scriptFaces() {
    static const QStringList faces{
        QStringLiteral("Noto Sans Arabic"),    QStringLiteral("Noto Sans Devanagari"),
        QStringLiteral("Noto Sans Bengali"),   QStringLiteral("Noto Color Emoji"),
        QStringLiteral("Droid Sans Fallback"), QStringLiteral("FreeSans")};
    return faces;
}

} // namespace

bool AppTheme::apply(QApplication& application, const QString& fontsFolder) {
    QStringList families;
    const QDir folder(fontsFolder);
    for (const QString& file : folder.entryList({"*.otf", "*.ttf"}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(folder.filePath(file));
        if (id >= 0) {
            families += QFontDatabase::applicationFontFamilies(id);
        }
    }
    for (const QString& family : families) {
        QStringList others = scriptFaces();
        others.removeAll(family);
        QFont::insertSubstitutions(family, others);
    }
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setPalette(lightPalette());
    QFont font(QString::fromLatin1(fontFamily));
    font.setPointSizeF(10.5);
    application.setFont(font);
    application.setStyleSheet(styleSheet());
    return families.contains(QString::fromLatin1(fontFamily));
}

// Style sheets name a class inside a namespace with "--" in place of "::". A focused button's ring takes its
// width from the padding, so the button keeps its size and its text stays whole.
QString AppTheme::styleSheet() {
    return QStringLiteral(R"(
quorvantis--framework--Card { background: #FFFFFF; border: 1px solid %1; border-radius: 12px; }
quorvantis--framework--Card[tappable="true"]:hover { border: 1px solid %7; }
quorvantis--framework--Card[tappable="true"]:focus { border: 2px solid %7; }
quorvantis--framework--PageAppBar { border-bottom: 1px solid %1; }
quorvantis--framework--AppButton[kind="filled"] { background: %2; color: %3; border: none; border-radius: 20px; padding: 10px 24px; min-height: 20px; font-weight: 600; }
quorvantis--framework--AppButton[kind="filled"]:disabled { background: %4; color: %5; }
quorvantis--framework--AppButton[kind="filled"][tone="success"] { background: %11; }
quorvantis--framework--AppButton[kind="outlined"] { background: transparent; color: %2; border: 1px solid %6; border-radius: 20px; padding: 10px 24px; min-height: 20px; font-weight: 600; }
quorvantis--framework--AppButton[kind="text"] { background: transparent; color: %2; border: none; padding: 10px 12px; font-weight: 600; }
quorvantis--framework--AppButton:focus { outline: none; border: 2px solid %7; }
quorvantis--framework--AppButton[kind="filled"]:focus { padding: 8px 22px; }
quorvantis--framework--AppButton[kind="outlined"]:focus { padding: 9px 23px; }
quorvantis--framework--AppButton[kind="text"]:focus { padding: 8px 10px; }
QLineEdit, QPlainTextEdit[kind="field"] { background: #FFFFFF; border: 1px solid %6; border-radius: 8px; padding: 10px 12px; color: %8; }
QLineEdit:focus, QPlainTextEdit[kind="field"]:focus { border: 2px solid %2; }
QLineEdit[focusTone="gold"]:focus { border: 2px solid %7; }
QLineEdit { lineedit-password-character: 8226; }
QPlainTextEdit[kind="field"]:disabled { background: %4; }
quorvantis--framework--SectionHeader { color: %9; font-weight: 700; letter-spacing: 1px; }
QProgressBar { background: %4; border: none; border-radius: 2px; max-height: 4px; }
QLabel[role="title"] { color: %8; font-size: 22px; font-weight: 700; }
QLabel[role="body"] { color: %9; font-size: 15px; }
QLabel[role="error"] { color: %10; font-size: 13px; }
QLineEdit[role="codeDigit"] { font-size: 20px; font-weight: 600; padding: 0px; }
QProgressBar::chunk { background: %2; border-radius: 2px; }
)")
        .arg(outlineVariant.name(), primary.name(), onPrimary.name(),
             QColor(0x1E, 0x1B, 0x13, 0x1F).name(QColor::HexArgb), outline.name(), outline.name(),
             seed.name(), onSurface.name(), onSurfaceVariant.name(), error.name(),
             Palette::successGreen.name());
}

} // namespace quorvantis::framework
