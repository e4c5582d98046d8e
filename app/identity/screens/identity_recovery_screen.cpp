/*
 * Turns typed text into a stored recovery phrase. Each edit splits the field into m_words, and
 * refresh() then draws the error, counter, preview and button from m_words, m_error and m_busy, so
 * those fields are set first and drawn afterwards. The restore click starts a coroutine that
 * validates the phrase, derives a key from it and compares that key with the account's binding
 * before anything is saved. A refusal comes back through fail(), which keeps the words for another
 * try. Because the screen can be closed during an await, the coroutine works on locals and asks
 * its guard before touching a member again.
 */
#include "identity/screens/identity_recovery_screen.h"

#include "errors/app_exception.h"
#include "hosted/hosted_auth_provider.h"
#include "identity/widgets/identity_icons.h"
#include "identity/widgets/identity_page.h"
#include "identity/widgets/notice_box.h"
#include "identity/widgets/phrase_word_cell.h"
#include "identity_providers.h"
#include "localisation/localisation.h"
#include "localisation/translation_key.h"
#include "navigation/snack_bar.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/root/pop_to_root.h"
#include "sign_out_button.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvantis::identity {

namespace {

constexpr int kCountIconSide = 18;

// The four names fill %1 to %4 in that order, so a colour added to the text needs its argument at
// the same position. The focused border is 2px against 1px at rest.
QString inputStyle() {
    return QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 10px;"
                          " padding: 8px; color: %3; }"
                          "QPlainTextEdit:focus { border: 2px solid %4; }")
        .arg(framework::Palette::white.name(), framework::AppTheme::outline.name(),
             framework::AppTheme::onSurface.name(), framework::AppTheme::primary.name());
}

} // namespace

// Builds the widget tree once; later changes go through refresh(). The member pointers do not own
// anything: Qt's parent chain deletes the widgets with the screen.
IdentityRecoveryScreen::IdentityRecoveryScreen(const framework::Localisation& localisation,
                                               framework::state::ProviderContainer& container,
                                               QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_container(container) {
    setObjectName(QStringLiteral("identityRecoveryScreen"));
    auto* page = new IdentityPage(QStringLiteral("recovery"), localisation, true);
    QVBoxLayout* column = page->column();
    column->addWidget(
        IdentityPage::title(QStringLiteral("recoveryTitle"), localisation.tr("sovereignty.recovery.title")));
    column->addSpacing(10);
    column->addWidget(IdentityPage::subtitle(QStringLiteral("recoverySubtitle"),
                                             localisation.tr("sovereignty.recovery.subtitle")));
    column->addSpacing(20);
    // Starts without text; the refresh() at the end of the constructor hides it until m_error is
    // set.
    m_errorBox = new NoticeBox(QStringLiteral("recoveryError"), NoticeBox::Tone::error, QString());
    column->addWidget(m_errorBox);
    // Opened from a screen without a back button, an import that cannot be checked needs a way out.
    m_signOutRow = new QWidget();
    m_signOutRow->setObjectName(QStringLiteral("recoverySignOutRow"));
    auto* signOutLayout = new QVBoxLayout(m_signOutRow);
    signOutLayout->setContentsMargins(0, 12, 0, 0);
    signOutLayout->addWidget(
        new auth::SignOutButton(QStringLiteral("recoverySignOut"), container, localisation), 0,
        Qt::AlignLeading);
    column->addWidget(m_signOutRow);
    column->addSpacing(20);

    auto* label = new framework::PlainLabel(localisation.tr("sovereignty.recovery.input_label"));
    label->setObjectName(QStringLiteral("recoveryInputLabel"));
    label->setFont(framework::TextStyles::label());
    column->addWidget(label);
    column->addSpacing(8);
    m_input = new QPlainTextEdit();
    m_input->setObjectName(QStringLiteral("recoveryPhraseInput"));
    m_input->setPlaceholderText(localisation.tr("sovereignty.recovery.input_placeholder"));
    m_input->setFont(framework::TextStyles::body());
    m_input->setStyleSheet(inputStyle());
    // Without this, Tab would type a tab character into the phrase instead of moving the focus on
    // towards the restore button.
    m_input->setTabChangesFocus(true);
    m_input->setFixedHeight(110);
    label->setBuddy(m_input);
    column->addWidget(m_input);
    column->addSpacing(10);

    auto* countRow = new QHBoxLayout();
    countRow->setSpacing(6);
    m_count = new framework::PlainLabel();
    m_count->setObjectName(QStringLiteral("recoveryWordCount"));
    m_count->setFont(framework::TextStyles::caption());
    m_countIcon = new QLabel();
    m_countIcon->setObjectName(QStringLiteral("recoveryWordCountIcon"));
    countRow->addWidget(m_count);
    countRow->addWidget(m_countIcon);
    countRow->addStretch(1);
    column->addLayout(countRow);
    column->addSpacing(16);

    auto* hint = new framework::PlainLabel(localisation.tr("sovereignty.setup.subtitle"));
    hint->setObjectName(QStringLiteral("recoveryPreviewHint"));
    QFont italic = framework::TextStyles::body();
    italic.setItalic(true);
    hint->setFont(italic);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::mutedText.name()));
    auto* gridHolder = new QWidget();
    gridHolder->setObjectName(QStringLiteral("recoveryPreviewGrid"));
    m_grid = new QGridLayout(gridHolder);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(8);
    // The order of the two pages is fixed: the hint has to be index 0 and the grid index 1,
    // because refreshPreview() selects them by number.
    m_preview = new QStackedWidget();
    m_preview->setObjectName(QStringLiteral("recoveryPreview"));
    m_preview->addWidget(hint);
    m_preview->addWidget(gridHolder);
    column->addWidget(m_preview);
    column->addStretch(1);

    m_restore = new framework::AppButton(QStringLiteral("recoveryRestore"),
                                         localisation.tr("sovereignty.recovery.button_restore"));
    // Lies inside the button as its child, over the place of the button's own text and icon.
    // refresh() empties those two while this row is visible, so the two contents do not overlap.
    m_restoreBusy = new QWidget(m_restore);
    m_restoreBusy->setObjectName(QStringLiteral("recoveryRestoreBusy"));
    auto* busyRow = new QHBoxLayout(m_restoreBusy);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(10);
    auto* spinner = new framework::CircularProgressIndicator(16);
    spinner->setColor(framework::AppTheme::outline);
    auto* checking = new framework::PlainLabel(localisation.tr("sovereignty.identity.checking"));
    checking->setObjectName(QStringLiteral("recoveryRestoreChecking"));
    checking->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(framework::AppTheme::outline.name()));
    busyRow->addStretch(1);
    busyRow->addWidget(spinner);
    busyRow->addWidget(checking);
    busyRow->addStretch(1);
    auto* restoreLayout = new QHBoxLayout(m_restore);
    restoreLayout->setContentsMargins(0, 0, 0, 0);
    restoreLayout->addWidget(m_restoreBusy);
    page->footer()->addWidget(m_restore);
    // A click handler cannot await, so the task is started detached. With this screen as the
    // context object, Qt drops the connection when the screen is destroyed.
    connect(m_restore, &QPushButton::clicked, this,
            [this] { framework::startDetached(restoreIdentityFromPhrase()); });
    // The connection ends with the field, which this screen owns.
    connect(m_input, &QPlainTextEdit::textChanged, this, &IdentityRecoveryScreen::onPhraseTextChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // Has to come last: it dereferences nearly every widget pointer assigned above, and these have
    // no value before that.
    refresh();
}

// Trimming first makes a field of nothing but blanks count as empty, and line breaks separate
// words just as spaces do: "  alpha   beta\n" gives two words. An edit that leaves some text keeps
// m_error, so a message stays readable while the user corrects the phrase.
void IdentityRecoveryScreen::onPhraseTextChanged() {
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QString text = m_input->toPlainText().trimmed();
    if (text.isEmpty()) {
        m_words.clear();
        m_error.clear();
    } else {
        m_words = text.split(whiteSpace, Qt::SkipEmptyParts);
    }
    refresh();
}

// Reads state and changes none of it, so it can be called after any change and as often as needed.
void IdentityRecoveryScreen::refresh() {
    m_errorBox->setText(m_error);
    m_errorBox->setVisible(!m_error.isEmpty());
    // The row is tied to the message by comparing texts. It appears because fail() stores the
    // translation of this same key, so a new key for the unverified case must be changed here and
    // in restoreIdentityFromPhrase() together.
    m_signOutRow->setVisible(m_error == m_localisation.tr("sovereignty.identity.error_unverified"));

    const qsizetype count = m_words.size();
    // Exactly twelve words count as complete: 11 or 13 leave the counter muted, the icon pending
    // and the button disabled.
    const bool complete = count == phraseWords;
    const QColor countColour = complete ? framework::Palette::successGreen : framework::Palette::mutedText;
    m_count->setText(m_localisation.tr("sovereignty.recovery.word_count",
                                       {{QStringLiteral("count"), QString::number(count)}}));
    m_count->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(countColour.name()));
    m_countIcon->setVisible(count > 0);
    m_countIcon->setPixmap(complete ? IdentityIcons::checked(kCountIconSide, countColour)
                                    : IdentityIcons::pending(kCountIconSide, countColour));
    // Keeps the state on the widget as a property, so that it can be read without comparing
    // pixmaps.
    m_countIcon->setProperty("complete", complete);
    refreshPreview();

    // Disabled while a restore runs as well, so a complete phrase cannot be sent twice by clicking
    // again.
    m_restore->setEnabled(complete && !m_busy);
    m_restore->setText(m_busy ? QString() : m_localisation.tr("sovereignty.recovery.button_restore"));
    m_restore->setIcon(m_busy ? QIcon() : IdentityIcons::restore(framework::Palette::white));
    m_restoreBusy->setVisible(m_busy);
}

// Fills the numbered grid from m_words. The page is switched before the early return, so an
// emptied field goes back to the hint; the cells are then left alone, since the stack does not
// show them.
void IdentityRecoveryScreen::refreshPreview() {
    m_preview->setCurrentIndex(m_words.isEmpty() ? 0 : 1);
    if (m_words.isEmpty()) {
        return;
    }
    // At least twelve cells are shown, and more when too many words are typed. 5 words give 12
    // cells, 5 filled and 7 empty; 14 words give 14 cells, the last 2 in the overflow tone.
    const int cells = std::max(phraseWords, int(m_words.size()));
    // Cells are added when first needed and then reused, which spares rebuilding the grid on each
    // keystroke. Positions run row by row: index 13 goes to row 13 / 3 = 4, column 13 % 3 = 1, and
    // is named with 14.
    while (m_cells.size() < cells) {
        const int index = int(m_cells.size());
        auto* cell = new PhraseWordCell(QStringLiteral("recoveryPreviewCell%1").arg(index + 1));
        m_grid->addWidget(cell, index / previewColumns, index % previewColumns);
        m_cells.append(cell);
    }
    for (int i = 0; i < m_cells.size(); ++i) {
        PhraseWordCell* cell = m_cells.at(i);
        // Cells left from a longer phrase are hidden, not deleted. Going from 14 words to 3 brings
        // the number back to 12, so the cells at index 12 and 13 disappear.
        cell->setVisible(i < cells);
        if (i >= cells) {
            continue;
        }
        // The missing word is tested first. An index of 12 or more is reached only when a word
        // exists for it, so such a cell gets the overflow tone and never the empty one.
        const PhraseWordCell::Tone tone = i >= m_words.size() ? PhraseWordCell::Tone::empty
                                          : i >= phraseWords  ? PhraseWordCell::Tone::overflow
                                                              : PhraseWordCell::Tone::normal;
        cell->setWord(i + 1, i < m_words.size() ? m_words.at(i) : QString(), tone);
    }
}

// Ends a failed attempt. The busy flag must drop before the redraw, otherwise the button would
// stay disabled with its spinner.
void IdentityRecoveryScreen::fail(const char* errorKey) {
    m_busy = false;
    m_error = m_localisation.tr(errorKey);
    refresh();
}

QCoro::Task<> IdentityRecoveryScreen::restoreIdentityFromPhrase() {
    // The flag is tested and set with no await in between, so a second call made while the first
    // is suspended returns here.
    if (m_busy) {
        co_return;
    }
    m_error.clear();
    m_busy = true;
    refresh();
    // A copy taken before the first await. The field stays editable meanwhile, and later typing
    // must not change which phrase is checked and saved.
    const QString phrase = m_words.join(QLatin1Char(' '));
    // Twelve words are not yet a valid phrase. An invalid one is refused here, before the account
    // is asked for.
    if (!IdentityService::validateMnemonic(phrase)) {
        fail(framework::translationKey("sovereignty.recovery.error_invalid"));
        co_return;
    }
    const framework::MountedGuard guard(this);
    // After an await the screen may be gone: only locals are read until guard says otherwise.
    framework::state::ProviderContainer& container = m_container;
    // Holds a translation key, to be looked up by fail() once the screen is known to exist. Each
    // path that reaches the end of the function has set it; the accepted path returns earlier.
    const char* refusal = nullptr;
    try {
        framework::HostedAuth* auth = container.read(framework::hostedAuthProvider);
        const std::optional<framework::HostedUser> user = co_await auth->currentUser();
        if (!user) {
            // Caught by the handler below, so the user reads the generic error and not this text.
            throw framework::AppException(QStringLiteral("Aucun utilisateur connecté."));
        }
        // The temporary service lives until the awaited call has finished, because it belongs to
        // the same full expression. From here on the binding is handled with the derived key; the
        // phrase itself is used again only for saving.
        const QByteArray memberKey = co_await MetadataCryptoService().deriveMnemonicKey(phrase);
        const std::shared_ptr<IdentityBindingService> binding =
            container.read(identityBindingServiceProvider);
        const IdentityBindingStatus status = co_await binding->checkIdentityBinding(user->uid, memberKey);
        // Both refusals leave before the save. An unknown status counts as a refusal too, since
        // storing a phrase that does not belong to the account is what the check prevents; it has
        // its own message because that one brings up the sign-out row.
        if (status == IdentityBindingStatus::mismatch) {
            refusal = framework::translationKey("sovereignty.identity.error_mismatch");
        } else if (status == IdentityBindingStatus::unknown) {
            refusal = framework::translationKey("sovereignty.identity.error_unverified");
        } else {
            const std::shared_ptr<IdentityService> identity = container.read(identityServiceProvider);
            // Saved before any binding is written. If this throws, the account is not bound to a
            // phrase that was not stored.
            co_await identity->saveUserMnemonic(phrase);
            if (status == IdentityBindingStatus::unbound) {
                // The phrase is already stored at this point, so a failed binding write must not
                // turn into a failed restore. The inner handler logs it and the steps below still
                // run.
                try {
                    co_await binding->writeIdentityCheck(user->uid, memberKey);
                } catch (const std::exception& error) {
                    shell::DiagnosticLogger::printToStdout(QStringLiteral("[IDENTITY] Liaison reportée : ") +
                                                           QString::fromUtf8(error.what()));
                }
            }
            // Follows the save, so that values computed again can see the new phrase. It stands
            // outside the mounted check because the rest of the application needs it even if the
            // user has left the screen.
            container.invalidate(hasSovereignIdentityProvider);
            container.invalidate(identityBindingStatusProvider);
            for (const framework::state::ProviderBase* dependent :
                 container.read(phraseRestoreDependentsProvider)) {
                container.invalidate(*dependent);
            }
            // The message goes to the window, which has to be looked up while the screen is still
            // in it, so the pop comes last. m_busy is not lowered on this path, as the screen is
            // being left.
            if (guard.mounted()) {
                framework::SnackBar::Options success;
                success.background = framework::Palette::successGreen;
                framework::SnackBar::showOn(
                    *window(), m_localisation.tr("sovereignty.recovery.success_message"), success);
                shell::popToRoot(*this);
            }
            co_return;
        }
    } catch (const std::exception&) {
        // One message for a missing user and for a failed key derivation, binding check or save. A
        // failed binding write does not get here.
        refusal = framework::translationKey("errors.generic");
    }
    if (guard.mounted()) {
        fail(refusal);
    }
}

} // namespace quorvantis::identity

#include "moc_identity_recovery_screen.cpp"
