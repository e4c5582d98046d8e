/*
 * Drives the layout through a series of widths and checks that width alone picks which of two
 * children is shown, that the other is hidden, and that the shown one fills the layout.
 */
#include "shell/root/responsive_layout.h"

#include <gtest/gtest.h>

using quorvantis::shell::ResponsiveLayout;

namespace {
namespace QV_UNIT_ID {

TEST(ResponsiveLayout, ShowsTheDesktopChildFrom1024PxAndDecidesAgainOnEveryResize) {
    auto* mobile = new QWidget;
    auto* desktop = new QWidget;
    ResponsiveLayout layout(mobile, desktop);
    layout.resize(800, 600);
    layout.show();
    struct Step {
        int width;
        // The widths cross the 1023 to 1024 boundary upwards twice and downwards once, so a choice
        // made only at the first resize would fail.
        QWidget* shown;
    } steps[] = {{800, mobile},   {1023, mobile}, {1024, desktop},
                 {1600, desktop}, {1023, mobile}, {1024, desktop}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.width);
        layout.resize(step.width, 600);
        QWidget* hidden = step.shown == mobile ? desktop : mobile;
        EXPECT_EQ(layout.current(), step.shown);
        EXPECT_TRUE(step.shown->isVisible());
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_EQ(step.shown->geometry(), layout.rect());
    }
}

} // namespace QV_UNIT_ID
} // namespace
