#pragma once

#include "widgets/tappable_card.h"

namespace quorvantis::dashboards {

// A capture mode of the narrow home: a white card with a soft gold glow in its top corner, an icon in a
// gold-tinted box beside the mode's label, then a title and a one-line subtitle. Its height follows the
// width its grid cell gives it (ratio 1.35).
class CaptureModeTile : public framework::TappableCard {
    Q_OBJECT

public:
    static constexpr double kAspectRatio = 1.35;

    CaptureModeTile(const QString& objectName, const QString& symbol, const QString& label,
                    const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Layouts nested in a scroll area do not ask for the height of a width: the tile sets it itself.
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace quorvantis::dashboards
