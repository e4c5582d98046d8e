/*
 * Opens bottom sheets that fit their content in a window of 800 by 600 and measures the panel:
 * content plus margins, or the window's full height when the content is taller. Each case then
 * closes its sheet with Escape and waits for the closed signal before the next one starts. Layout
 * needs the event loop, so events are processed before the panel is measured.
 */
#include "../../../support/wait_until.h"
#include "navigation/bottom_sheet.h"

#include <QCoroSignal>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace fw = quorvantis::framework;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Content that asks for a height of its own.
QWidget* contentOf(int height) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    // Without margins the content asks for exactly the block's height.
    column->setContentsMargins(0, 0, 0, 0);
    auto* block = new QLabel(QStringLiteral("contenu"));
    block->setFixedHeight(height);
    column->addWidget(block);
    return content;
}

TEST(BottomSheetFitTest, AFittedPanelIsAsTallAsItsContentUpToTheHostWithTheCornersAsked) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        const char* name;
        int contentHeight;
        // 0 stands for a height worked out in the test from the content and the panel's margins.
        int expected;
    } cases[] = {{"short content", 200, 0}, {"content taller than the host", 2000, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::BottomSheet::Options options;
        options.fitContent = true;
        options.cornerRadius = 28;
        auto* sheet = new fw::BottomSheet(window, contentOf(c.contentHeight), options);
        QCoreApplication::processEvents();
        const int margins = sheet->panel()->layout()->contentsMargins().top() +
                            sheet->panel()->layout()->contentsMargins().bottom();
        EXPECT_EQ(sheet->panel()->height(), c.expected == 0 ? c.contentHeight + margins : c.expected);
        // QRect::bottom() is top + height - 1, so a panel that rests on the edge of a window 600
        // high ends at 599.
        EXPECT_EQ(sheet->panel()->geometry().bottom(), window.height() - 1) << "from the bottom edge";
        EXPECT_TRUE(sheet->panel()->styleSheet().contains("border-top-left-radius: 28px"));
        std::optional<QVariant> result;
        auto wait = [&]() -> QCoro::Task<> {
            result = co_await qCoro(sheet, &fw::BottomSheet::closed);
        };
        auto waiting = wait();
        QTest::keyClick(sheet, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(result->isValid()) << "Escape closes it without a result";
    }
}

} // namespace QV_UNIT_ID
} // namespace
