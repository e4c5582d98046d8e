/*
 * Generates a fresh phrase while the screen is being constructed, lays its words out in a numbered
 * grid under a caution, and hands the same phrase on for verification. The constructor builds the
 * whole page once; nothing is refreshed later. The phrase lives in memory alone, and the footer
 * button is the step that passes it to MnemonicVerificationScreen through the navigator.
 */
#include "identity/screens/recovery_phrase_generation_screen.h"

#include "identity/screens/mnemonic_verification_screen.h"
#include "identity/services/identity_service.h"
#include "identity/widgets/identity_page.h"
#include "identity/widgets/notice_box.h"
#include "identity/widgets/phrase_word_cell.h"
#include "localisation/localisation.h"
#include "navigation/navigator.h"
#include "widgets/app_button.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace quorvantis::identity {

// Members are initialised in declaration order, and m_phrase is declared before m_words, so the
// split reads a finished phrase.
RecoveryPhraseGenerationScreen::RecoveryPhraseGenerationScreen(const framework::Localisation& localisation,
                                                               framework::state::ProviderContainer& container,
                                                               QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_container(container)
    , m_phrase(IdentityService::generateMnemonic())
    , m_words(m_phrase.split(QLatin1Char(' '))) {
    setObjectName(QStringLiteral("recoveryPhraseGenerationScreen"));
    auto* page = new IdentityPage(QStringLiteral("recoveryGeneration"), localisation, true);
    QVBoxLayout* column = page->column();
    column->addWidget(IdentityPage::title(QStringLiteral("recoveryGenerationTitle"),
                                          localisation.tr("sovereignty.generation.title")));
    column->addSpacing(10);
    column->addWidget(IdentityPage::subtitle(QStringLiteral("recoveryGenerationSubtitle"),
                                             localisation.tr("sovereignty.generation.subtitle")));
    column->addSpacing(20);
    column->addWidget(new NoticeBox(QStringLiteral("recoveryGenerationWarning"), NoticeBox::Tone::caution,
                                    localisation.tr("sovereignty.generation.warning_screenshot")));
    column->addSpacing(20);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    for (int i = 0; i < m_words.size(); ++i) {
        auto* cell = new PhraseWordCell(QStringLiteral("recoveryGenerationWord%1").arg(i + 1));
        cell->setWord(i + 1, m_words.at(i), PhraseWordCell::Tone::normal);
        // Fills row by row: with two columns, word 3 (i = 2) lands in row 1, column 0.
        grid->addWidget(cell, i / columns, i % columns);
    }
    column->addLayout(grid);
    column->addStretch(1);

    auto* written = new framework::AppButton(QStringLiteral("recoveryGenerationWritten"),
                                             localisation.tr("sovereignty.generation.button_written"));
    page->footer()->addWidget(written);
    connect(written, &QPushButton::clicked, this, &RecoveryPhraseGenerationScreen::openVerification);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page was created without a parent; adding it to this widget's layout gives it one, so it
    // is deleted with the screen.
    layout->addWidget(page);
}

void RecoveryPhraseGenerationScreen::openVerification() {
    // Without a navigator the click does nothing, and no screen is created that nobody would own.
    if (auto* navigator = framework::Navigator::of(this)) {
        // The phrase is passed without moving it out, so phrase() keeps its value and the button
        // still works on a second press.
        navigator->push(new MnemonicVerificationScreen(m_localisation, m_container, m_phrase));
    }
}

} // namespace quorvantis::identity

#include "moc_recovery_phrase_generation_screen.cpp"
