/*
 * Checks the size and position of a centred sheet for a short and an overlong wrapped text. Each
 * case builds its content, starts the sheet as a coroutine, measures the panel once events have
 * run, then closes it and waits for the answer. The old sheet must be deleted before the next
 * case, because sheets are looked up by type in the same window.
 */
#include "navigation/bottom_sheet.h"
#include "proofs/detail/centred_sheet.h"
#include "wait_until.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace quorvantis::testing {
namespace {
namespace QV_UNIT_ID {

using framework::BottomSheet;

// A dialog's column: a question that wraps, inside margins of its own.
QWidget* questionOf(int words, QLabel*& text) {
    // The widget has no parent when it is returned; it is passed on to the sheet. The label comes
    // back through text so that the test can measure it.
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 16);
    QStringList paragraph;
    for (int i = 0; i < words; ++i) {
        paragraph << QStringLiteral("dossier%1").arg(i % 7);
    }
    // Joining with spaces gives the label places to wrap, so its height depends on the width it
    // gets.
    text = new QLabel(paragraph.join(u' '));
    text->setWordWrap(true);
    column->addWidget(text);
    return content;
}

TEST(CentredSheetTest, AWrappedQuestionIsShownWholeAndATallOneKeepsTheMarginsToTheWindow) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct {
        const char* name;
        int words;
        bool fits;
    } cases[] = {{"a few lines", 40, true}, {"more than the window holds", 3000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLabel* text = nullptr;
        QWidget* content = questionOf(c.words, text);
        // An engaged optional means that the sheet has answered, which an invalid QVariant alone
        // could not tell apart from no answer yet.
        std::optional<QVariant> result;
        auto shown = [&]() -> QCoro::Task<> {
            result = co_await proofs::showCentredSheet(window, content, 400, true, QStringLiteral("#FFFFFF"));
        };
        // The task and the lambda must outlive the coroutine, which writes to result by reference.
        // That is why the loop waits for the answer before leaving this scope.
        auto showing = shown();
        QCoreApplication::processEvents();
        auto* sheet = window.findChild<BottomSheet*>();
        ASSERT_NE(sheet, nullptr);
        const QRect panel = sheet->panel()->geometry();
        EXPECT_EQ(panel.width(), 400);
        EXPECT_GE(panel.top(), BottomSheet::kCentredMargin);
        EXPECT_LE(panel.bottom(), window.height() - BottomSheet::kCentredMargin);
        // The overlong text cannot be whole inside a 600 pixel window, so only the short one is
        // held to its full wrapped height.
        if (c.fits) {
            // Measured at the width the text really has, inside the panel's and the column's margins.
            EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        }
        sheet->close();
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(window.findChild<BottomSheet*>(), nullptr);
    }
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::testing
