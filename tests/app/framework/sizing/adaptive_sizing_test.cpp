/*
 * Checks the scaling of lengths and fonts from a design size to a real frame, and the reporting of
 * frame sizes as a widget is resized. The scaling test is a table of frame, design size and
 * options, each with its expected width, height, font and radius values. The watcher test collects
 * the reported sizes in order and looks at the first and the last.
 */
#include "sizing/adaptive_sizing.h"
#include "sizing/frame_size_watcher.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

// In the second row the width factor is 1280/390 = 3.28205 and the height factor 720/844 =
// 0.85308. Fonts follow the width by default, while radii take the smaller factor. The first
// option makes fonts take the smaller one too. With the second option on, a height of 500 counts
// as 700: 700/844 = 0.82938.
TEST(AdaptiveSizing, ScalesLengthsAndFontsAgainstTheDesignSize) {
    const struct {
        const char* name;
        QSizeF frame;
        QSizeF design;
        fw::AdaptiveSizing::Options options;
        double w100, h100, sp10, r10;
    } cases[] = {
        {"design size itself", {390, 844}, {390, 844}, {}, 100, 100, 10, 10},
        {"wide desktop", {1280, 720}, {390, 844}, {}, 328.205, 85.308, 32.821, 8.531},
        {"wide desktop, text adapts to the smaller factor",
         {1280, 720},
         {390, 844},
         {true, false},
         328.205,
         85.308,
         8.531,
         8.531},
        {"short window in split-screen mode",
         {1280, 500},
         {390, 844},
         {true, true},
         328.205,
         82.938,
         8.294,
         8.294},
        {"middle band column", {600, 720}, {889.565, 626.087}, {true, true}, 67.449, 115.0, 6.745, 6.745},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const fw::AdaptiveSizing sizing(row.frame, row.design, row.options);
        EXPECT_NEAR(sizing.w(100), row.w100, 1e-3);
        EXPECT_NEAR(sizing.h(100), row.h100, 1e-3);
        EXPECT_NEAR(sizing.sp(10), row.sp10, 1e-3);
        EXPECT_NEAR(sizing.r(10), row.r10, 1e-3);
    }
}

TEST(FrameSizeWatcher, ReportsTheSizeAtOnceAndAfterEveryResize) {
    QWidget frame;
    frame.resize(800, 600);
    std::vector<QSize> seen;
    new fw::FrameSizeWatcher(frame, [&](QSize size) { seen.push_back(size); });
    frame.show();
    frame.resize(1023, 700);
    QCoreApplication::processEvents();
    // This is a lower bound because showing a widget may bring resize events of its own; the first
    // and last sizes are what matter.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), QSize(800, 600));
    EXPECT_EQ(seen.back(), QSize(1023, 700));
}

} // namespace QV_UNIT_ID
} // namespace
