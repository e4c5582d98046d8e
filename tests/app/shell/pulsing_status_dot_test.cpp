/*
 * Checks the dot's pulse for each variant against an independent calculation of the same easing
 * curve, then checks when its animation exists. Showing the dot creates a running, endless
 * animation; the first test pauses it and sets its time by hand, so that the opacity can be
 * compared at exact points. The static opacityAt must agree with the live dot at those points. The
 * second test follows the animation through hiding, showing again and deletion of the parent
 * window.
 */
#include "shell/widgets/pulsing_status_dot.h"

#include <QPointer>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorvantis::shell::PulsingStatusDot;

namespace {
namespace QV_UNIT_ID {

// cubic-bezier(0.42, 0, 0.58, 1) at x, solved by bisection on the curve's parameter.
double easeInOut(double x) {
    // One coordinate of a cubic Bézier whose end points are fixed at 0 and 1; a and b are the two
    // inner control values.
    const auto bezier = [](double a, double b, double t) {
        return 3 * a * (1 - t) * (1 - t) * t + 3 * b * (1 - t) * t * t + t * t * t;
    };
    double low = 0;
    double high = 1;
    // Sixty halvings narrow the interval to the limit of a double. This works because the x
    // coordinate only grows with t, so a result below x means the answer lies in the upper half.
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2;
        (bezier(0.42, 0.58, middle) < x ? low : high) = middle;
    }
    // The parameter found from x now gives y: for x = 0.25, t is about 0.225 and the result about
    // 0.129, while x = 0.5 gives 0.5 by symmetry.
    return bezier(0, 1, (low + high) / 2);
}

struct Variant {
    const char* name;
    PulsingStatusDot::Variant variant;
    int diameter;
    QColor colour;
    // Time for one direction only, from low to high; a full loop takes twice as long.
    std::chrono::milliseconds period;
    double low;
    double high;
    double glowShare;
};

const Variant kVariants[] = {
    {"active", PulsingStatusDot::Variant::active, 8, QColor(0x4C, 0xAF, 0x50), 1800ms, 0.2, 1.0, 0.5},
    {"draft", PulsingStatusDot::Variant::draft, 6, QColor(0xC9, 0x3B, 0x2B), 1000ms, 0.3, 1.0, 0.4},
};

TEST(PulsingStatusDot, BreathesBetweenItsOpacitiesForItsPeriodThenBackWithoutEnd) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        QWidget window;
        auto* dot = new PulsingStatusDot(v.variant, &window);
        EXPECT_EQ(dot->style().diameter, v.diameter);
        EXPECT_EQ(dot->style().colour, v.colour);
        EXPECT_EQ(dot->style().glowShare, v.glowShare);
        EXPECT_EQ(dot->animation(), nullptr) << "nothing runs before the dot is shown";

        window.show();
        QAbstractAnimation* animation = dot->animation();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
        EXPECT_EQ(animation->loopCount(), -1);
        EXPECT_EQ(animation->duration(), 2 * v.period.count()) << "there and back";

        // Paused so that real time cannot move the animation between setting a time and reading
        // the opacity.
        animation->pause();
        const int period = int(v.period.count());
        // A time in the animation and the linear progress expected there, before easing. Past one
        // period the progress runs backwards, and past two it starts over: for the active dot the
        // last point is 9900 ms, which leaves 2700 ms after two loops of 3600, halfway through the
        // way back, hence 0.5.
        struct Point {
            int ms;
            double controller;
        } points[] = {{0, 0},
                      {period / 4, 0.25},
                      {period / 2, 0.5},
                      {period, 1},
                      {period + period / 4, 0.75},
                      {2 * period, 0},
                      {5 * period + period / 2, 0.5}};
        for (const Point& p : points) {
            SCOPED_TRACE(p.ms);
            animation->setCurrentTime(p.ms);
            // For the active dot at 450 ms this expects 0.2 + 0.8 * 0.129, about 0.303.
            EXPECT_NEAR(dot->opacity(), v.low + (v.high - v.low) * easeInOut(p.controller), 1e-3);
            // A row's dot drawn at that point of a clock shows the same.
            EXPECT_NEAR(PulsingStatusDot::opacityAt(dot->style(), std::chrono::milliseconds(p.ms)),
                        dot->opacity(), 1e-3);
        }
    }
}

TEST(PulsingStatusDot, ReleasesItsAnimationWhenRemoved) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        auto window = std::make_unique<QWidget>();
        auto* dot = new PulsingStatusDot(v.variant, window.get());
        window->show();
        // A QPointer turns null when its object is deleted. It is read right after hide() with no
        // event loop in between, so a deferred deletion would fail here.
        QPointer<QAbstractAnimation> first = dot->animation();
        ASSERT_NE(first, nullptr);

        window->hide();
        EXPECT_TRUE(first.isNull()) << "hidden: stopped and released";
        EXPECT_EQ(dot->animation(), nullptr);

        window->show();
        QPointer<QAbstractAnimation> second = dot->animation();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->state(), QAbstractAnimation::Running);

        // Deletes the dot as a child of the window, so from here on only the QPointer may be read,
        // not dot.
        window.reset();
        EXPECT_TRUE(second.isNull()) << "deleted with the dot";
    }
}

} // namespace QV_UNIT_ID
} // namespace
