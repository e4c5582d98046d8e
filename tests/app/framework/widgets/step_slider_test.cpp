/*
 * Drives a slider with a fixed number of steps through setValue, mouse, wheel and keys, and checks
 * its value and the thumb's place. A value set by code is kept exactly, with only the thumb
 * clamped to the track, while the user's moves snap to a step and emit valueChanged. Pointer
 * positions are computed by xAt, so they hold only as long as the track keeps its margins.
 */
#include "widgets/step_slider.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

class StepSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A width of 524 leaves a track of 500 pixels, so one of the 100 steps is 5 pixels wide.
        slider.resize(524, 32);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    }
    // The x of a share of the track, which keeps 12 pixels (the thumb's radius and a gap) at each end.
    static double xAt(const fw::StepSlider& s, double share) { return 12 + share * (s.width() - 24); }
    // One step is (50000 - 50) / 100 = 499.5, which makes 549.5 the first step above the minimum.
    fw::StepSlider slider{QStringLiteral("slider"), 50, 50000, 100};
};

TEST_F(StepSliderTest, TheThumbStandsAtTheClampedValueAlsoBetweenStepsAndTheValueIsKept) {
    struct Case {
        const char* name;
        double value;
        double share;
    } cases[] = {
        {"the lowest end", 50, 0},
        {"a step", 549.5, 0.01},
        {"between two steps", 10000, (10000.0 - 50) / 49950},
        {"above the range", 80000, 1},
        {"below the range", 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider.setValue(c.value);
        EXPECT_EQ(slider.value(), c.value) << "kept as given";
        // For 10000 the share is 9950 / 49950, about 0.199, which puts the thumb near x = 111.6.
        EXPECT_NEAR(slider.thumbCentre().x(), xAt(slider, c.share), 0.01);
    }
}

TEST_F(StepSliderTest, PressDragWheelAndArrowsSnapToTheSteps) {
    // Steps of 10 from 0 to 1000 keep the expected values easy to follow.
    fw::StepSlider balance(QStringLiteral("balance"), 0, 1000, 100);
    balance.resize(524, 32);
    balance.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&balance));
    QSignalSpy changed(&balance, &fw::StepSlider::valueChanged);
    balance.setValue(999);
    EXPECT_EQ(changed.count(), 0) << "only the user's moves are reported";

    QTest::keyClick(&balance, Qt::Key_Left);
    EXPECT_EQ(balance.value(), 990) << "from the nearest step, 1000, one step down";
    QTest::keyClick(&balance, Qt::Key_Right);
    QTest::keyClick(&balance, Qt::Key_Right);
    EXPECT_EQ(balance.value(), 1000) << "never beyond the end";

    QTest::mousePress(&balance, Qt::LeftButton, {}, QPoint(int(xAt(balance, 0.424)), 16));
    EXPECT_EQ(balance.value(), 420) << "the nearest step to the press";
    // Share 0.457 lies at x = 240.5, cut to 240; that is 228 of 500 pixels or 456, nearest to step
    // 460.
    QTest::mouseMove(&balance, QPoint(int(xAt(balance, 0.457)), 16));
    EXPECT_EQ(balance.value(), 460);
    QTest::mouseRelease(&balance, Qt::LeftButton, {}, QPoint(int(xAt(balance, 0.457)), 16));

    // An angle delta of -120 is one notch of an ordinary wheel, turned down: one step, from 460 to
    // 450.
    QWheelEvent down(QPointF(10, 10), balance.mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&balance, &down);
    EXPECT_EQ(balance.value(), 450);
    EXPECT_EQ(changed.last().first().toDouble(), 450);

    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(int(xAt(slider, 0.01)), 16));
    EXPECT_DOUBLE_EQ(slider.value(), 549.5) << "minimum + k (maximum - minimum) / divisions";
    QTest::mouseRelease(&slider, Qt::LeftButton);
    QTest::keyClick(&slider, Qt::Key_Left);
    // The first key press already reaches 50, so this one pushes against the end.
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(slider.value(), 50) << "never below the minimum";
}

} // namespace QV_UNIT_ID
} // namespace
