/*
 * Drives the promo code dialog the way a user does and checks what its caller receives. Each test
 * starts PromoCodeDialog::ask, keeps the returned task, works on the dialog found by its object
 * name, and runs the task to its end once the dialog is closed. The result is an optional text: a
 * dismissed dialog gives none, while a confirmed one gives the trimmed text, which may be empty.
 */
#include "billing/screens/promo_code_dialog.h"
#include "billing_dialogs_fixture.h"

namespace billing = quorvantis::billing;
using quorvantis::testing::runTask;
using quorvantis::testing::saveScreenshot;

namespace {
namespace QV_UNIT_ID {

class PromoCodeDialogTest : public quorvantis::testing::BillingDialogsFixture {
protected:
    QLineEdit* field(QWidget& dialog) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("promoCodeDialogField"));
    }
};

TEST_F(PromoCodeDialogTest, GivesTheTrimmedTextOrNothing) {
    // The first two ways confirm the text; the other three dismiss the dialog and drop whatever
    // was typed.
    enum class Close { continueButton, enter, cancelButton, escape, outside };
    struct Case {
        const char* name;
        const char* initial;
        const char* typed;
        Close close;
        // An empty string and nullopt are different answers: three spaces confirmed give an empty
        // string, while "abc" followed by Escape gives nullopt.
        std::optional<QString> result;
    };
    const Case cases[] = {
        {"empty", "", "", Close::continueButton, QString()},
        {"spaces only", "", "   ", Close::continueButton, QString()},
        {"spaces around", "", "  abc-12  ", Close::continueButton, QStringLiteral("abc-12")},
        {"enter", "", " SPRING ", Close::enter, QStringLiteral("SPRING")},
        {"kept as reopened", "NOPE", "", Close::continueButton, QStringLiteral("NOPE")},
        {"corrected", "NOPE", "2", Close::enter, QStringLiteral("NOPE2")},
        {"cancelled", "NOPE", "x", Close::cancelButton, std::nullopt},
        {"escape", "", "abc", Close::escape, std::nullopt},
        {"outside", "", "abc", Close::outside, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QCoro tasks start at once, so this call already opens the dialog; its result is
        // collected further down, after the dialog has been closed.
        auto asked = billing::PromoCodeDialog::ask(*page, localisation, QString::fromUtf8(c.initial));
        QWidget* dialog = dialogShown("promoCodeDialog");
        ASSERT_NE(dialog, nullptr);
        QLineEdit* edit = field(*dialog);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.initial));
        // The keyboard goes to the field (the window itself may not be the active one on a shared display).
        EXPECT_EQ(dialog->window()->focusWidget(), edit);
        // The keys add to the initial text: "NOPE" followed by "2" has to give "NOPE2", so the
        // reopened text must not be selected and overwritten.
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        switch (c.close) {
        case Close::continueButton:
            press(*dialog, "promoCodeDialogContinue");
            break;
        case Close::enter:
            QTest::keyClick(edit, Qt::Key_Return);
            break;
        case Close::cancelButton:
            press(*dialog, "promoCodeDialogCancel");
            break;
        case Close::escape:
            QTest::keyClick(edit, Qt::Key_Escape);
            break;
        case Close::outside:
            clickOutside();
            break;
        }
        EXPECT_EQ(runTask(std::move(asked)), c.result);
        // The next row looks for a dialog of the same name, so none may be left showing from this
        // one.
        EXPECT_TRUE(noDialogShown("promoCodeDialog"));
    }
}

TEST_F(PromoCodeDialogTest, AsksTheKeyboardForCapitalsAndKeepsWhatIsTyped) {
    auto asked = billing::PromoCodeDialog::ask(*page, localisation, QString());
    QWidget* dialog = dialogShown("promoCodeDialog");
    ASSERT_NE(dialog, nullptr);
    QLineEdit* edit = field(*dialog);
    // The hint is a wish addressed to an input method, not a conversion: the lower case letters
    // typed below stay as they are, in the field and in the result.
    EXPECT_TRUE(edit->inputMethodHints().testFlag(Qt::ImhPreferUppercase));
    EXPECT_EQ(edit->placeholderText(), localisation.tr("ui.billing_screen.code_promo_hint"));
    QTest::keyClicks(edit, QStringLiteral("bienvenue"));
    EXPECT_EQ(edit->text(), QStringLiteral("bienvenue"));
    for (const char* name : {"promoCodeDialogTitle", "promoCodeDialogHelp"}) {
        auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        // Plain text keeps characters such as < in a translation from being read as markup.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("promoCodeDialogTitle"))->text(),
              localisation.tr("ui.billing_screen.code_promo_titre"));
    press(*dialog, "promoCodeDialogContinue");
    EXPECT_EQ(runTask(std::move(asked)), QStringLiteral("bienvenue"));
}

TEST_F(PromoCodeDialogTest, Screenshots) {
    for (const QSize size : {QSize(1280, 720), QSize(600, 720)}) {
        // Resized before the dialog opens, so that it is laid out for this width from the start.
        page->resize(size);
        auto asked = billing::PromoCodeDialog::ask(*page, localisation, QStringLiteral("PRINTEMPS24"));
        QWidget* dialog = dialogShown("promoCodeDialog");
        ASSERT_NE(dialog, nullptr);
        // Everything the dialog holds fits inside its panel.
        QWidget* panel = dialog->parentWidget();
        for (const char* name :
             {"promoCodeDialogContinue", "promoCodeDialogCancel", "promoCodeDialogField"}) {
            auto* part = dialog->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(part, nullptr);
            // Maps the part's corner into the panel's coordinates, since its own position is
            // relative to its direct parent, which may be a nested widget.
            const QRect inPanel(part->mapTo(panel, QPoint(0, 0)), part->size());
            EXPECT_TRUE(panel->rect().contains(inPanel)) << name << " at " << size.width();
        }
        saveScreenshot(*page, QStringLiteral("promo_code_dialog"), size);
        press(*dialog, "promoCodeDialogCancel");
        // Cancel gives nullopt, which reads as false. Running the task here also finishes this
        // dialog before the next size opens its own.
        EXPECT_FALSE(runTask(std::move(asked)));
    }
}

} // namespace QV_UNIT_ID
} // namespace
