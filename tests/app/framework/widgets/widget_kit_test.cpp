/*
 * Checks small promises of the shared widgets and of the theme: object names, masking, literal
 * text, clamping, font and colours. The tests are independent of one another, and the widgets are
 * examined without being shown. The last one changes the font and palette of the whole
 * application, so it needs a running QApplication and the bundled fonts.
 */
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/card.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"
#include "widgets/section_header.h"
#include "widgets/text_field.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

TEST(WidgetKit, AMaskedFieldHidesItsTextUntilItsButtonShowsIt) {
    fw::TextField password("passwordField", "Mot de passe", true);
    EXPECT_EQ(password.edit()->objectName(), "passwordField");
    ASSERT_NE(password.revealButton(), nullptr);
    // The button's name is the field's name with "Reveal" appended, so both can be found from the
    // one name given.
    EXPECT_EQ(password.revealButton()->objectName(), "passwordFieldReveal");
    EXPECT_TRUE(password.isMasked());
    QTest::keyClicks(password.edit(), "s3cret");
    password.revealButton()->click();
    EXPECT_FALSE(password.isMasked());
    password.revealButton()->click();
    EXPECT_TRUE(password.isMasked());
    // Masking changes only the display; the typed text survives both toggles.
    EXPECT_EQ(password.text(), "s3cret");

    fw::TextField title("titleField", "Titre");
    EXPECT_EQ(title.revealButton(), nullptr);
    EXPECT_FALSE(title.isMasked());
}

TEST(WidgetKit, LabelsAndHeadersKeepOutsideTextLiteral) {
    const fw::PlainLabel label("<img src=x onerror=1>");
    const fw::SectionHeader header("<b>Clés</b>");
    // A QLabel guesses the format by default and would render such text as markup.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(header.textFormat(), Qt::PlainText);
}

TEST(WidgetKit, ButtonsAndCardsCarryTheirNamesAndKinds) {
    const fw::AppButton button("resetStorageButton", "Réinitialiser", fw::AppButton::Kind::outlined);
    EXPECT_EQ(button.objectName(), "resetStorageButton");
    EXPECT_EQ(button.property("kind").toString(), "outlined");
    EXPECT_EQ(button.accessibleName(), "Réinitialiser");
    const fw::Card card("billingCard");
    EXPECT_EQ(card.objectName(), "billingCard");
}

TEST(WidgetKit, TheProgressIndicatorClampsAKnownShare) {
    fw::CircularProgressIndicator indicator;
    indicator.setValue(1.7);
    EXPECT_EQ(indicator.value(), 1.0);
    // An empty value stands for an unknown share, and must not turn into 0.
    indicator.setValue(std::nullopt);
    EXPECT_FALSE(indicator.value().has_value());
}

TEST(AppTheme, LoadsInterFromTheBundleAndUsesTheGoldScheme) {
    // The cast gives null unless the test program created a QApplication, and the result is
    // dereferenced at once.
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(fw::AppTheme::apply(application, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts")));
    // QFontInfo names the font really in use, whereas QFont::family only repeats the request.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "Inter");
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), fw::AppTheme::primary);
    // Qt style sheets write the "::" of a namespace as "--" in class selectors.
    EXPECT_TRUE(fw::AppTheme::styleSheet().contains("quorvantis--framework--AppButton"));
}

} // namespace QV_UNIT_ID
} // namespace
