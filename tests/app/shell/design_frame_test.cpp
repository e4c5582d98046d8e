/*
 * Checks the design size and frame size computed for five windows, four of them on either side of
 * the limits of a middle band of widths, 601 to 1023. Each row gives a window and both expected
 * sizes.
 */
#include "shell/root/design_frame.h"

#include <gtest/gtest.h>

using quorvantis::shell::computeDesignFrame;

namespace {
namespace QV_UNIT_ID {

TEST(ComputeDesignFrame, GivesThePhoneDesignOutsideTheMiddleBandAndAColumnInside) {
    struct Case {
        const char* name;
        QSizeF window;
        QSizeF design;
        QSizeF frame;
    } cases[] = {
        {"600 wide: the whole window", {600, 800}, {390, 844}, {600, 800}},
        {"601 wide: the column", {601, 800}, {522.6086957, 695.6521739}, {600, 800}},
        {"1023 wide: the column", {1023, 700}, {889.5652174, 608.6956522}, {600, 700}},
        {"1024 wide: the whole window", {1024, 768}, {390, 844}, {1024, 768}},
        {"1280 x 720: the whole window", {1280, 720}, {390, 844}, {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = computeDesignFrame(c.window);
        // Inside the band the expected design is the window divided by 1.15: 601 / 1.15 =
        // 522.6086957 and 800 / 1.15 = 695.6521739. These are rounded to seven decimals, hence the
        // tolerance.
        EXPECT_NEAR(frame.designSize.width(), c.design.width(), 1e-6);
        EXPECT_NEAR(frame.designSize.height(), c.design.height(), 1e-6);
        EXPECT_EQ(frame.frameSize, c.frame);
    }
}

} // namespace QV_UNIT_ID
} // namespace
