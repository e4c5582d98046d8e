/*
 * Checks how a Localisation picks its text: the current language first, then French, then the key
 * itself. Each test gets two temporary directories, one filled with three small translation files
 * and one for the settings file, so the real assets are not read and nothing outlives the test.
 * Objects made within one test share both directories, which is how a language chosen in one
 * reaches the next.
 */
#include "errors/app_exception.h"
#include "localisation/localisation.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

class LocalisationTest : public ::testing::Test {
protected:
    // The files are uneven: ui.main.seul_fr stands only in French and ar.json holds a single key,
    // which gives the fallback tests a gap to fall through.
    void SetUp() override {
        write("fr.json", R"({"ui.main.titre":"Coffre-fort","ui.main.details":"Erreur : {error}\n{stackTrace}",
                              "ui.main.cout":"{} crédits pour {} fichiers","ui.main.seul_fr":"Seulement en français"})");
        write("en.json", R"({"ui.main.titre":"Vault","ui.main.details":"Error: {error}\n{stackTrace}",
                              "ui.main.cout":"{} credits for {} files"})");
        write("ar.json", R"({"ui.main.titre":"خزنة"})");
    }

    void write(const QString& name, const QByteArray& content) {
        QFile file(translations.filePath(name));
        // ASSERT_TRUE returns from this helper alone, so after a failure SetUp still goes on to
        // the next file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    fw::Localisation make() const {
        return fw::Localisation(translations.path(), settings.filePath(fw::Localisation::settingsFileName));
    }

    QTemporaryDir translations;
    QTemporaryDir settings;
};

TEST_F(LocalisationTest, StartsInFrenchAndFallsBackToFrenchThenToTheKey) {
    auto localisation = make();
    localisation.initialise();
    EXPECT_EQ(localisation.language(), "fr");
    EXPECT_EQ(localisation.tr("ui.main.titre"), "Coffre-fort");

    localisation.setLanguage("en");
    EXPECT_EQ(localisation.tr("ui.main.titre"), "Vault");
    EXPECT_EQ(localisation.tr("ui.main.seul_fr"), "Seulement en français");
    EXPECT_EQ(localisation.tr("ui.main.absent"), "ui.main.absent");
}

TEST_F(LocalisationTest, FillsNamedAndPositionalArguments) {
    auto localisation = make();
    localisation.initialise();
    EXPECT_EQ(localisation.tr("ui.main.details", {{"error", "disque plein"}, {"stackTrace", "#0 main"}}),
              "Erreur : disque plein\n#0 main");
    EXPECT_EQ(localisation.trPositional("ui.main.cout", {"3", "2"}), "3 crédits pour 2 fichiers");
    // One argument for two places: the first {} becomes 3 and the second stays visible.
    EXPECT_EQ(localisation.trPositional("ui.main.cout", {"3"}), "3 crédits pour {} fichiers");
}

TEST_F(LocalisationTest, RemembersTheLanguageForTheNextStart) {
    {
        // The inner scope ends the first object before the next one is made, so the language has
        // to survive outside it.
        auto first = make();
        first.initialise();
        first.setLanguage("ar");
        EXPECT_EQ(first.layoutDirection(), Qt::RightToLeft);
    }
    auto next = make();
    next.initialise();
    EXPECT_EQ(next.language(), "ar");
    EXPECT_EQ(next.tr("ui.main.titre"), "خزنة");
    // ar.json lacks this key, so Arabic falls back to French too, and tr leaves the {} places as
    // they are.
    EXPECT_EQ(next.tr("ui.main.cout"), "{} crédits pour {} fichiers");
}

TEST_F(LocalisationTest, RefusesUnsupportedLanguagesAndFailsWithoutFrench) {
    auto localisation = make();
    localisation.initialise();
    EXPECT_THROW(localisation.setLanguage("de"), fw::AppException);
    EXPECT_EQ(localisation.language(), "fr");
    EXPECT_EQ(localisation.layoutDirection(), Qt::LeftToRight);

    // en.json and ar.json are still there, so French is the one file whose absence makes
    // initialise fail.
    QFile::remove(translations.filePath("fr.json"));
    auto broken = make();
    EXPECT_THROW(broken.initialise(), fw::AppException);
}

TEST_F(LocalisationTest, ShowsAFailureByItsKeyOrItsFrenchText) {
    auto localisation = make();
    localisation.initialise();
    localisation.setLanguage("en");
    // After the "Exception: " prefix comes either a key, which is translated, or a plain sentence,
    // which is shown as it stands.
    EXPECT_EQ(localisation.displayText(fw::AppException("Exception: ui.main.titre")), "Vault");
    EXPECT_EQ(localisation.displayText(fw::AppException("Exception: Mot de passe incorrect.")),
              "Mot de passe incorrect.");
}

TEST_F(LocalisationTest, IsFoundFromAnyWidgetUnderTheRootItIsAttachedTo) {
    auto localisation = make();
    QWidget root;
    // The label is a grandchild of root, so the lookup has to work through a widget that lies
    // between them.
    auto* label = new QLabel(new QWidget(&root));
    localisation.attachTo(root);
    EXPECT_EQ(fw::Localisation::of(label), &localisation);
    QWidget stranger;
    EXPECT_EQ(fw::Localisation::of(&stranger), nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
