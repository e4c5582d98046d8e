/*
 * Checks the page shown in place of a feature that needs a phone: its texts, its two ways out and
 * the width of its column. The guard takes its wording from a Localisation and its scale from a
 * provider in the container, and it gets a factory for the page its button opens. The tests vary
 * one of these inputs at a time, either on a guard standing alone or on one pushed onto a
 * Navigator.
 */
#include "localisation/localisation.h"
#include "navigation/navigator.h"
#include "shell/widgets/hardware_limitations_guard.h"
#include "sizing/adaptive_sizing_provider.h"
#include "state/provider_container.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::shell::HardwareLimitationsGuard;

namespace {
namespace QV_UNIT_ID {

class HardwareLimitationsGuardTest : public ::testing::Test {
protected:
    // A French table of the guard's fallback texts only, as an older translation file would be.
    fw::Localisation localisationWithoutTheFirstKeys() {
        // Only the two fallback keys are written, so a lookup of the first keys finds nothing. The
        // file is closed before the Localisation is initialised, so that its content is on disk
        // when it is read.
        QFile file(translations.filePath(QStringLiteral("fr.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"ui.hardware_limitations_guard.utilisez_le_coffre_fort_de":"Utilisez le coffre-fort",
                       "ui.hardware_limitations_guard.notariser_un_document":"Notariser un document"})");
        file.close();
        fw::Localisation localisation(translations.path(),
                                      settings.filePath(fw::Localisation::settingsFileName));
        localisation.initialise();
        return localisation;
    }

    fw::Localisation shippedLocalisation() {
        fw::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                      settings.filePath(fw::Localisation::settingsFileName));
        localisation.initialise();
        return localisation;
    }

    // Returns a guard without a parent, so the caller decides who owns it: a unique_ptr in two
    // tests, the navigator in the third. The localisation and the container are passed by
    // reference and must outlive it. The factory gives its page an object name, by which the
    // navigation test recognises it.
    HardwareLimitationsGuard* makeGuard(const fw::Localisation& localisation) {
        return new HardwareLimitationsGuard(
            localisation, container, QStringLiteral("Photos terrain certifiées"),
            QStringLiteral("La capture de photos terrain demande un téléphone."),
            QApplication::style()->standardIcon(QStyle::SP_DesktopIcon), [this] {
                auto* page = new QLabel(QStringLiteral("nouvelle notarisation"));
                page->setObjectName(QStringLiteral("newNotarisationTestPage"));
                return page;
            });
    }

    static QString textOf(const QWidget& guard, const char* name) {
        auto* label = guard.findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    QTemporaryDir translations;
    QTemporaryDir settings;
    fw::state::ProviderContainer container;
};

TEST_F(HardwareLimitationsGuardTest, TakesTheFallbackTextsWhenTheFirstKeysHaveNoTranslation) {
    const fw::Localisation older = localisationWithoutTheFirstKeys();
    const fw::Localisation shipped = shippedLocalisation();
    struct Case {
        const char* name;
        // Held by reference, so older and shipped must stay alive for the whole loop.
        const fw::Localisation& localisation;
        QString hint;
        QString button;
    } cases[] = {
        {"a localisation without the first keys", older, "Utilisez le coffre-fort", "Notariser un document"},
        {"the shipped localisation", shipped, shipped.tr("notarisation.terrain.desktop_alternative_hint"),
         shipped.tr("notarisation.terrain.desktop_alternative_button")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<HardwareLimitationsGuard> guard(makeGuard(c.localisation));
        EXPECT_EQ(textOf(*guard, "hardwareGuardHint"), c.hint);
        auto* button = guard->findChild<QPushButton*>("hardwareGuardButton");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.button);
        EXPECT_EQ(textOf(*guard, "hardwareGuardTitle"), "Photos terrain certifiées");
        EXPECT_EQ(textOf(*guard, "hardwareGuardDescription"),
                  "La capture de photos terrain demande un téléphone.");
    }
    // Keeps the cases meaningful: if both keys had the same shipped text, the second case would
    // pass whichever of them the guard used.
    EXPECT_NE(shipped.tr("notarisation.terrain.desktop_alternative_hint"),
              shipped.tr("ui.hardware_limitations_guard.utilisez_le_coffre_fort_de"));
}

// Follows the number of routes: 2 once the guard lies over the home page, 3 after its button, 2
// after the pop and 1 after its back button, which leaves "/".
TEST_F(HardwareLimitationsGuardTest, TheButtonPushesTheNewNotarisationPageAndBackClosesTheGuard) {
    const fw::Localisation localisation = shippedLocalisation();
    fw::Navigator navigator([] { return new QLabel(QStringLiteral("accueil")); });
    navigator.resize(1280, 720);
    navigator.show();
    navigator.push(makeGuard(localisation), QStringLiteral("/terrain/photo"));
    auto* guard = navigator.findChild<HardwareLimitationsGuard*>();
    ASSERT_NE(guard, nullptr);

    QTest::mouseClick(guard->findChild<QPushButton*>("hardwareGuardButton"), Qt::LeftButton);
    // Fatal on purpose, as the pop and the back click below assume that the new page lies over the
    // guard.
    ASSERT_EQ(navigator.routes().size(), 3u);
    EXPECT_EQ(navigator.top()->objectName(), "newNotarisationTestPage");

    navigator.pop();
    QTest::mouseClick(guard->findChild<QToolButton*>("hardwareGuardBack"), Qt::LeftButton);
    ASSERT_EQ(navigator.routes().size(), 1u);
    EXPECT_EQ(navigator.routes().front().name, "/");
}

TEST_F(HardwareLimitationsGuardTest, TheColumnIs540DesignUnitsWideAtMost) {
    const fw::Localisation localisation = shippedLocalisation();
    std::unique_ptr<HardwareLimitationsGuard> guard(makeGuard(localisation));
    auto* column = guard->findChild<QWidget*>("hardwareGuardColumn");
    ASSERT_NE(column, nullptr);
    constexpr fw::AdaptiveSizing::Options options{.minTextAdapt = true, .splitScreenMode = true};
    struct Case {
        const char* name;
        QSizeF frame;
        QSizeF design;
        // In the second case the design is 1023 / 1.15 = 889.57 wide, the scale is 600 / 889.57 =
        // 0.6745, and 540 * 0.6745 = 364.2 gives 364.
        int cardWidth; // 540 scaled by the frame's width over the design's
    } cases[] = {
        {"the design size itself", {390, 844}, {390, 844}, 540},
        {"the 600-px column of a 1023-px window", {600, 700}, {1023 / 1.15, 700 / 1.15}, 364},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sizing changes after the guard was built, so the column has to follow the provider
        // and not just read it once.
        container.notifier(fw::adaptiveSizingProvider)
            .setState(fw::AdaptiveSizing(c.frame, c.design, options));
        // The margins of 24 on both sides are not scaled: the limits are 540 + 48 = 588 and 364 +
        // 48 = 412.
        EXPECT_EQ(column->maximumWidth(), c.cardWidth + 2 * 24);
    }
    // The second case's sizing is still set, so the card stays 364 wide in a 1280-px guard: the
    // scale follows the provider, not the widget's own width.
    guard->resize(1280, 720);
    guard->show();
    // Lets pending layout events run before positions are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(guard->findChild<QWidget*>("hardwareGuardCard")->width(), 364);
    const QRect placed(column->mapTo(guard.get(), QPoint(0, 0)), column->size());
    // The tolerance of 10 px leaves room for rounding and for small offsets around the column.
    EXPECT_NEAR(placed.center().x(), guard->width() / 2, 10) << "centred";
}

} // namespace QV_UNIT_ID
} // namespace
