/*
 * Makes the user prove that the new phrase was written down, then stores it. Challenges are picked
 * once from the phrase, and each becomes a row of word chips; clicks go through choose() into
 * m_answers, from which refresh() sets the chips and the finish button. confirmRecoveryPhrase()
 * compares the answers with the words, and only a full match leads to saving, binding and the
 * return to the first screen. The phrase is not stored before that point.
 */
#include "identity/screens/mnemonic_verification_screen.h"

#include "hosted/hosted_auth_provider.h"
#include "identity/services/pick_verification_challenges.h"
#include "identity/widgets/identity_page.h"
#include "identity/widgets/notice_box.h"
#include "identity_providers.h"
#include "localisation/localisation.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/root/pop_to_root.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"
#include "widgets/wrap_layout.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvantis::identity {

namespace {

// The sheet is set on the whole screen, and the chip property in the selector limits it to the
// word buttons. A button without that property, such as the finish button, is not matched.
QString chipStyle() {
    return QStringLiteral(
               "QPushButton[chip=\"true\"] { background: %1; color: %2; border: 1px solid %3;"
               " border-radius: 16px; padding: 7px 16px; }"
               "QPushButton[chip=\"true\"]:checked { background: %4; color: %5; border-color: %6; }")
        .arg(framework::Palette::white.name(), framework::AppTheme::onSurface.name(),
             framework::AppTheme::outlineVariant.name(), framework::AppTheme::primaryContainer.name(),
             framework::AppTheme::onPrimaryContainer.name(), framework::AppTheme::primary.name());
}

// Writes the binding of the signed-in user, if any; a failure only reaches the console. Takes what it
// needs, since the screen may be gone when it resumes.
QCoro::Task<> bindToSignedInUser(framework::state::ProviderContainer& container, QString phrase) {
    // The phrase is taken by value, so the coroutine has its own copy across the awaits; the
    // container is a reference and has to outlive the task.
    try {
        framework::HostedAuth* auth = container.read(framework::hostedAuthProvider);
        const std::optional<framework::HostedUser> user = co_await auth->currentUser();
        // Without a user there is no account to bind, which is not an error: the caller goes on
        // with the phrase it has already saved.
        if (!user) {
            co_return;
        }
        const QByteArray memberKey = co_await MetadataCryptoService().deriveMnemonicKey(phrase);
        const std::shared_ptr<IdentityBindingService> binding =
            container.read(identityBindingServiceProvider);
        co_await binding->writeIdentityCheck(user->uid, memberKey);
    } catch (const std::exception& error) {
        // Stopping the exception here keeps a failed binding from being shown as a failed save by
        // the caller.
        shell::DiagnosticLogger::printToStdout(QStringLiteral("[IDENTITY] Liaison reportée : ") +
                                               QString::fromUtf8(error.what()));
    }
}

} // namespace

// Members are initialised in the order of their declaration, so m_phrase must be declared before
// m_words and m_challenges, which read it, and m_generator before m_challenges. The words must be
// separated by single spaces: a double space would add an empty piece and shift the later
// positions.
MnemonicVerificationScreen::MnemonicVerificationScreen(const framework::Localisation& localisation,
                                                       framework::state::ProviderContainer& container,
                                                       QString phrase, std::mt19937 generator,
                                                       QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_container(container)
    , m_phrase(std::move(phrase))
    , m_words(m_phrase.split(QLatin1Char(' ')))
    , m_generator(generator)
    , m_challenges(pickVerificationChallenges(m_phrase, m_generator)) {
    setObjectName(QStringLiteral("mnemonicVerificationScreen"));
    setStyleSheet(chipStyle());
    auto* page = new IdentityPage(QStringLiteral("verification"), localisation, true);
    QVBoxLayout* column = page->column();
    column->addWidget(IdentityPage::title(QStringLiteral("verificationTitle"),
                                          localisation.tr("sovereignty.verification.title")));
    column->addSpacing(10);
    column->addWidget(IdentityPage::subtitle(QStringLiteral("verificationSubtitle"),
                                             localisation.tr("sovereignty.verification.subtitle")));
    column->addSpacing(20);
    m_errorBox = new NoticeBox(QStringLiteral("verificationError"), NoticeBox::Tone::error, QString());
    column->addWidget(m_errorBox);
    // Rows are built only here. After a wrong answer the same questions and candidates are shown
    // again, just without a selection.
    for (const VerificationChallenge& challenge : m_challenges) {
        column->addSpacing(20);
        column->addWidget(challengeRow(challenge));
    }
    column->addStretch(1);
    m_finish = new framework::AppButton(QStringLiteral("verificationFinish"),
                                        localisation.tr("sovereignty.verification.button_finish"));
    page->footer()->addWidget(m_finish);
    connect(m_finish, &QPushButton::clicked, this,
            [this] { framework::startDetached(confirmRecoveryPhrase()); });

    auto* busyPage = new QWidget();
    busyPage->setObjectName(QStringLiteral("verificationBusy"));
    auto* busyLayout = new QVBoxLayout(busyPage);
    busyLayout->addWidget(new framework::CircularProgressIndicator(40), 0, Qt::AlignCenter);

    // refresh() selects these pages by number, so the form must stay at index 0 and the spinner at
    // index 1.
    m_pages = new QStackedWidget();
    m_pages->addWidget(page);
    m_pages->addWidget(busyPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    refresh();
}

QWidget* MnemonicVerificationScreen::challengeRow(const VerificationChallenge& challenge) {
    auto* row = new QWidget();
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Positions count from 0 in the data and from 1 on screen and in object names. A challenge at
    // position 4 is labelled 5, and its first chip is named verificationChip5_0.
    const QString position = QString::number(challenge.position + 1);
    auto* label = new framework::PlainLabel(
        m_localisation.tr("sovereignty.verification.word_label", {{QStringLiteral("pos"), position}}));
    label->setObjectName(QStringLiteral("verificationLabel") + position);
    label->setFont(framework::TextStyles::label());
    layout->addWidget(label);
    auto* chips = new QWidget();
    auto* wrap = new framework::WrapLayout(8, 8, chips);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < challenge.candidates.size(); ++i) {
        const QString& word = challenge.candidates.at(i);
        auto* chip = new QPushButton(word);
        chip->setObjectName(QStringLiteral("verificationChip%1_%2").arg(position).arg(i));
        chip->setProperty("chip", true);
        // Stays zero-based, unlike the name, because refresh() uses it as the key into m_answers.
        chip->setProperty("position", challenge.position);
        // Qt toggles a checkable button before it emits clicked, so the chip has already changed
        // when choose() runs; the refresh() there sets it again from m_answers.
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // The screen decides what is selected; a click only asks.
        connect(chip, &QPushButton::clicked, this,
                [this, position = challenge.position, word] { choose(position, word); });
        wrap->addWidget(chip);
        m_chips.append(chip);
    }
    layout->addWidget(chips);
    return row;
}

// Keeps at most one answer for a position. Clicking "a" and then "b" in one row leaves "b", and
// clicking "b" again leaves the position unanswered.
void MnemonicVerificationScreen::choose(int position, const QString& word) {
    if (m_answers.value(position) == word) {
        m_answers.remove(position);
    } else {
        m_answers.insert(position, word);
    }
    refresh();
}

void MnemonicVerificationScreen::refresh() {
    for (QPushButton* chip : m_chips) {
        // Both the position and the word must fit, so a word offered in two rows is checked only
        // in the row where it was chosen.
        chip->setChecked(m_answers.value(chip->property("position").toInt()) == chip->text());
    }
    m_errorBox->setText(m_error);
    m_errorBox->setVisible(!m_error.isEmpty());
    // m_answers has one entry per answered position, so its size tells how many questions have a
    // selection.
    m_finish->setEnabled(m_answers.size() == requiredAnswers && !m_busy);
    m_pages->setCurrentIndex(m_busy ? 1 : 0);
}

QCoro::Task<> MnemonicVerificationScreen::confirmRecoveryPhrase() {
    // Cleared before the early return, which is why that branch redraws too: an old message would
    // otherwise stay visible.
    m_error.clear();
    // The button is already disabled in these cases; the test also holds for a direct call, and
    // the busy part prevents a second save while the first is suspended.
    if (m_answers.size() < requiredAnswers || m_busy) {
        refresh();
        co_return;
    }
    m_busy = true;
    refresh();
    // Stops at the first wrong word and clears all answers, including the right ones, so the
    // message does not reveal which row was wrong. No await has happened yet, so the members can
    // still be used without the guard.
    for (const VerificationChallenge& challenge : m_challenges) {
        if (m_answers.value(challenge.position) != m_words.at(challenge.position)) {
            m_busy = false;
            m_error = m_localisation.tr("sovereignty.verification.error_mismatch");
            m_answers.clear();
            refresh();
            co_return;
        }
    }
    const framework::MountedGuard guard(this);
    // After an await the screen may be gone: only these locals are read until guard says otherwise.
    framework::state::ProviderContainer& container = m_container;
    const QString phrase = m_phrase;
    bool saved = false;
    try {
        const std::shared_ptr<IdentityService> identity = container.read(identityServiceProvider);
        // Saving comes before binding, so an account is not bound to a phrase that could not be
        // stored.
        co_await identity->saveUserMnemonic(phrase);
        co_await bindToSignedInUser(container, phrase);
        // Runs after the save and before the pop, so the first screen does not come back to an
        // answer from before the phrase existed. It does not depend on the guard, as the phrase is
        // stored even if this screen is gone.
        container.invalidate(hasSovereignIdentityProvider);
        if (guard.mounted()) {
            shell::popToRoot(*this);
        }
        // Set as the last step, so an exception from any step above that is not handled on the way
        // leads to the error branch.
        saved = true;
    } catch (const std::exception&) {
        // Told below, once the screen is known to be still shown.
    }
    // Gives the form back with the answers still selected, so finish can be pressed again at once.
    // After a success m_busy stays set and the spinner remains until the screen is removed.
    if (!saved && guard.mounted()) {
        m_busy = false;
        m_error = m_localisation.tr("errors.generic");
        refresh();
    }
}

} // namespace quorvantis::identity

#include "moc_mnemonic_verification_screen.cpp"
