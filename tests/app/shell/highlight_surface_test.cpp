// The card painted under a widget: what it paints at rest and half-way, and how a change runs.
#include "shell/onboarding/highlight_surface.h"

#include <QGraphicsEffect>
#include <QVariantAnimation>
#include <QWidget>
#include <gtest/gtest.h>

using quorvantis::shell::HighlightSurface;

namespace {
namespace QV_UNIT_ID {

// The plain look names no glow, and its colours differ enough from the other look's that a sampled
// pixel tells them apart.
const HighlightSurface::Look kPlain{QColor(255, 255, 255), QColor(128, 128, 128), 1};
const HighlightSurface::Look kHighlighted{QColor(0, 0, 255), QColor(255, 0, 0), 4, QColor(255, 0, 0, 100)};

// Builds an owner widget with a surface under it. The owner is a child of window and is deleted
// with it.
struct Fixture {
    QWidget window;
    QWidget* owner = new QWidget(&window);
    HighlightSurface* surface;
    QVariantAnimation* change;

    explicit Fixture(bool highlightedAtFirst = false) {
        window.resize(200, 120);
        // The name has to be set before the surface is made, because the surface and its animation
        // are named after it: cardHighlight and cardHighlightChange.
        owner->setObjectName(QStringLiteral("card"));
        owner->setGeometry(40, 30, 120, 60);
        surface = new HighlightSurface(*owner, 8, kPlain, kHighlighted, 200, highlightedAtFirst);
        change = owner->findChild<QVariantAnimation*>(QStringLiteral("cardHighlightChange"));
    }
    // Renders the owner without showing the window; x and y count from the owner's own corner.
    QColor pixel(int x, int y) { return owner->grab().toImage().pixelColor(x, y); }
};

// Allows 2 levels per channel for rounding while blending and painting.
void expectColour(const QColor& actual, const QColor& expected) {
    EXPECT_NEAR(actual.red(), expected.red(), 2);
    EXPECT_NEAR(actual.green(), expected.green(), 2);
    EXPECT_NEAR(actual.blue(), expected.blue(), 2);
}

TEST(HighlightSurface, PaintsItsLookUnderTheOwnerAndMovesBetweenTheTwoOverItsTime) {
    Fixture f;
    EXPECT_EQ(f.surface->objectName(), "cardHighlight");
    ASSERT_NE(f.change, nullptr);
    EXPECT_EQ(f.change->state(), QAbstractAnimation::Stopped);
    expectColour(f.pixel(60, 30), kPlain.fill);
    expectColour(f.pixel(60, 0), kPlain.border);
    ASSERT_NE(f.owner->graphicsEffect(), nullptr);
    EXPECT_FALSE(f.owner->graphicsEffect()->isEnabled()) << "no glow drawn while plain";

    f.surface->setHighlighted(true);
    ASSERT_EQ(f.change->state(), QAbstractAnimation::Running);
    // Paused so that the test, not the clock, decides how far the change has come.
    f.change->pause();
    EXPECT_EQ(f.change->duration(), 200);
    // 100 of 200 ms is half-way: the border is (1 + 4) / 2 = 2.5 wide, the glow's alpha goes from
    // 0 to 50 of 100, and white to blue gives about (128, 128, 255).
    f.change->setCurrentTime(100);
    EXPECT_DOUBLE_EQ(f.surface->progress(), 0.5);
    EXPECT_DOUBLE_EQ(f.surface->look().borderWidth, 2.5);
    EXPECT_EQ(f.surface->look().glow.alpha(), 50);
    EXPECT_TRUE(f.owner->graphicsEffect()->isEnabled());
    expectColour(f.pixel(60, 30), QColor(128, 128, 255));

    f.change->setCurrentTime(200);
    EXPECT_EQ(f.change->state(), QAbstractAnimation::Stopped);
    EXPECT_TRUE(f.surface->highlighted());
    expectColour(f.pixel(60, 30), kHighlighted.fill);
    // Rows 1 and 3 both lie within the border, which is now 4 px thick.
    expectColour(f.pixel(60, 1), kHighlighted.border);
    expectColour(f.pixel(60, 3), kHighlighted.border);

    // Asking for the look shown starts nothing.
    f.surface->setHighlighted(true);
    EXPECT_EQ(f.change->state(), QAbstractAnimation::Stopped);
}

// 50 of 200 ms takes progress from 1.0 down to 0.75. The way back starts there and again takes the
// full 200 ms for the remaining 0.25, so 100 ms gives 0.75 + 0.125 = 0.875.
TEST(HighlightSurface, AChangeOfMindTurnsBackFromWhereTheLookIs) {
    Fixture f(true);
    EXPECT_EQ(f.surface->progress(), 1.0) << "highlighted from the start, without a change";
    EXPECT_EQ(f.change->state(), QAbstractAnimation::Stopped);
    expectColour(f.pixel(60, 30), kHighlighted.fill);

    f.surface->setHighlighted(false);
    f.change->pause();
    f.change->setCurrentTime(50);
    EXPECT_DOUBLE_EQ(f.surface->progress(), 0.75);
    f.surface->setHighlighted(true);
    ASSERT_EQ(f.change->state(), QAbstractAnimation::Running);
    f.change->pause();
    f.change->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(f.surface->progress(), 0.75);
    f.change->setCurrentTime(100);
    EXPECT_DOUBLE_EQ(f.surface->progress(), 0.875);
    f.change->setCurrentTime(200);
    EXPECT_DOUBLE_EQ(f.surface->progress(), 1.0);
}

} // namespace QV_UNIT_ID
} // namespace
