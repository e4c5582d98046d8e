#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QLineEdit;
class QFrame;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {

class ColorSwatch;
class HueBar;

// The colour chooser of the folder dialogs: a palette of muted tones, a rainbow bar of muted tones of
// any hue and a six-digit hexadecimal field. Every choice is reported at once through onColorChanged.
class JapandiColorPicker : public QWidget {
    Q_OBJECT

public:
    static const std::array<QColor, 7> palette;

    JapandiColorPicker(const framework::Localisation& localisation, const QColor& initialColor,
                       std::function<void(const QColor&)> onColorChanged, QWidget* parent = nullptr);

    // Six upper-case hexadecimal digits of the colour's red, green and blue, without "#" (557A61).
    static QString colorToHexText(const QColor& color);

    QColor currentColor() const { return m_currentColor; }
    QLineEdit* hexField() const { return m_hexField; }
    HueBar* hueBar() const { return m_hueBar; }
    const std::vector<ColorSwatch*>& swatches() const { return m_swatches; }

    // Chooses color as the swatches and the bar do: shown, written into the field, reported.
    void selectColor(const QColor& color);

private:
    void onHexTextChanged(const QString& text);
    void showCurrentColor();

    std::function<void(const QColor&)> m_onColorChanged;
    QColor m_currentColor;
    bool m_updatingText = false;
    std::vector<ColorSwatch*> m_swatches;
    HueBar* m_hueBar;
    QFrame* m_preview;
    QLineEdit* m_hexField;
};

} // namespace quorvantis::shell
