// Where and how faded the effect draws its widget, against a black band on white.
#include "shell/onboarding/fade_rise_effect.h"

#include <QWidget>
#include <gtest/gtest.h>

using quorvantis::shell::FadeRiseEffect;

namespace {
namespace QV_UNIT_ID {

QWidget* filled(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    return widget;
}

TEST(FadeRiseEffect, DrawsItsWidgetLoweredAndFadedWhereTheLayoutPutIt) {
    const struct {
        const char* name;
        qreal opacity;
        qreal lowering;
        // The grey level at x = 50 for each y, 0 black, 255 white.
        std::vector<std::pair<int, int>> levels;
    } cases[] = {
        {"at rest", 1.0, 0.0, {{19, 255}, {20, 0}, {59, 0}, {60, 255}}},
        // 15 % of 40 rows: 6 rows lower, drawn below the widget's own area.
        {"lowered", 1.0, 0.15, {{25, 255}, {26, 0}, {65, 0}, {66, 255}}},
        {"lowering beyond the largest", 1.0, 0.5, {{25, 255}, {26, 0}, {65, 0}, {66, 255}}},
        {"half faded", 0.5, 0.0, {{19, 255}, {40, 128}, {60, 255}}},
        {"invisible", 0.0, 0.15, {{30, 255}, {62, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        filled(&window, Qt::white)->resize(100, 100);
        QWidget* band = filled(new QWidget(&window), Qt::black);
        band->setGeometry(0, 20, 100, 40);
        band->setGraphicsEffect(new FadeRiseEffect(c.opacity, c.lowering));
        const QImage image = window.grab().toImage();
        for (const auto& [y, level] : c.levels) {
            EXPECT_NEAR(image.pixelColor(50, y).red(), level, 3) << "y = " << y;
        }
        EXPECT_EQ(band->geometry(), QRect(0, 20, 100, 40));
    }
}

} // namespace QV_UNIT_ID
} // namespace
