/*
 * Builds every card of the vault page once, in the constructor, and afterwards only updates the
 * widgets it kept pointers to. Two sources feed it: render() brings the screen state, the phrase
 * and the cloud counts, while a watch on pqcPublicKeyProvider fills in the public key on its own.
 * The buttons change nothing here themselves; they call the callbacks in m_actions, and the
 * outcome comes back through a later render(). The card builders therefore have to run before the
 * watch is registered and before the first render(), because both write through pointers those
 * builders set.
 */
#include "vault/screens/vault_keys_tab.h"

#include "account_deletion_panel.h"
#include "folders/app_folders.h"
#include "format/locale_format.h"
#include "identity_providers.h"
#include "localisation/localisation.h"
#include "localisation/translation_key.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/card.h"
#include "widgets/progress_button.h"
#include "widgets/text_label.h"
#include "widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::vault {

namespace {

using framework::AppButton;
using framework::Palette;
using framework::TextStyles;
using framework::translationKey;

// Installs the column on the card, which then owns it, so callers only add widgets and never
// delete the layout. Margins and spacing are set here to keep the cards alike.
QVBoxLayout* cardColumn(QWidget* card) {
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(8);
    return column;
}

// Derives three object names from one: "vaultCloudCount" gives "vaultCloudCountRow",
// "vaultCloudCountLabel" and, for the value itself, "vaultCloudCount". It overwrites whatever name
// value had, which is why callers create that label with an empty one. The row's layout takes the
// value over as a child of the row.
QWidget* infoRow(const QString& name, const QString& label, QLabel* value) {
    auto* row = new QWidget();
    row->setObjectName(name + QStringLiteral("Row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // With stretch 1 against the value's 0, the label takes the spare width and pushes the value
    // to the far edge.
    line->addWidget(
        framework::textLabel(name + QStringLiteral("Label"), label, TextStyles::body(), Palette::mutedText),
        1);
    value->setObjectName(name);
    // Trailing rather than right, so the value also sits at the outer edge in a right-to-left
    // language.
    value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    line->addWidget(value);
    return row;
}

} // namespace

// localisation is kept as a reference and read again on later updates, so it must outlive the tab.
// The form is fixed for the tab's lifetime: it decides which cards exist, not just how they are
// arranged.
VaultKeysTab::VaultKeysTab(VaultForm form, framework::state::ProviderContainer& container,
                           const framework::Localisation& localisation, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
    , m_localisation(localisation)
    , m_actions(std::move(actions))
    , m_ref(container) {
    setObjectName(QStringLiteral("vaultKeysTab"));
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("vaultKeysContent"));
    if (form == VaultForm::mobile) {
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 16, 16, 24);
        column->setSpacing(14);
        // A braced list is evaluated from left to right, so this order is both the order of
        // construction and the order on screen. The sign-out card is built in this branch only.
        for (QWidget* card : {warningCard(), identityCard(), cloudCard(), publicKeysCard(), signOutCard()}) {
            column->addWidget(card);
        }
        column->addWidget(
            new auth::AccountDeletionPanel(container, localisation, framework::AppFolders::documents()));
        // The scroll area stretches content to at least the height of the viewport; this takes up
        // the surplus so that the cards keep their own height at the top.
        column->addStretch();
    } else {
        auto* columns = new QHBoxLayout(content);
        columns->setContentsMargins(32, 16, 32, 24);
        columns->setSpacing(24);
        auto* left = new QVBoxLayout();
        auto* right = new QVBoxLayout();
        left->setSpacing(16);
        right->setSpacing(16);
        left->addWidget(warningCard());
        left->addWidget(identityCard());
        // Each column ends in its own stretch, because the row gives both the same height and the
        // shorter one would otherwise spread its cards apart.
        left->addStretch();
        right->addWidget(cloudCard());
        right->addWidget(publicKeysCard());
        right->addWidget(
            new auth::AccountDeletionPanel(container, localisation, framework::AppFolders::documents()));
        right->addStretch();
        // Adding the columns to the row also makes their cards children of content. The stretches
        // share the width 5 to 4: of 988 pixels, 64 go to the margins and 24 to the gap, and the
        // remaining 900 split into 500 and 400 as long as no card needs more.
        columns->addLayout(left, 5);
        columns->addLayout(right, 4);
    }
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("vaultKeysScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Content follows the width of the viewport, so wrapping texts break inside it. With the
    // horizontal bar switched off, anything wider would be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // On the desktop the bar keeps its place even when everything fits, so the columns do not
    // change width when the phrase box opens or closes.
    scroll->setVerticalScrollBarPolicy(form == VaultForm::mobile ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // This has to come after setWidget(), which turns automatic background filling on for the
    // widget it receives.
    content->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    // Registered last because the callback writes to m_publicKeyText, which is null until
    // publicKeysCard() has run.
    m_ref.watch(identity::pqcPublicKeyProvider, [this](const auto& value) {
        // The loading text appears only while there is no value at all. A reload that still
        // carries the previous value falls through to the next branch, and the key stays on
        // screen.
        if (value.isLoading() && !value.hasValue()) {
            showPublicKey(m_localisation.tr("pqc.key_loading"), false);
        } else if (const auto* key = value.valueOrNull();
                   key != nullptr && key->has_value() && !(*key)->isEmpty()) {
            // The full key is stored before showPublicKey() is called, since the label gets only
            // the shortened form and the copy button needs the whole.
            m_publicKey = **key;
            showPublicKey(vault_view::shortenedPublicKey(m_publicKey), true);
        } else {
            // A failed load, a value without a key and an empty key all end here and show the same
            // text.
            showPublicKey(m_localisation.tr("pqc.no_identity"), false);
        }
    });
}

// The narrow screen's key comes first. Both parameters have the same type, so a swapped pair still
// compiles and simply shows the other layout's wording.
QString VaultKeysTab::key(const char* mobileKey, const char* desktopKey) const {
    return m_localisation.tr(formKey(m_form, mobileKey, desktopKey));
}

QWidget* VaultKeysTab::warningCard() {
    auto* card = new QWidget();
    card->setObjectName(QStringLiteral("vaultWarningCard"));
    // Lets the style sheet paint the background of this plain widget.
    card->setAttribute(Qt::WA_StyledBackground);
    // The #id selector limits fill and border to the card. Bare declarations would also apply to
    // the labels inside it and draw a box around each.
    card->setStyleSheet(
        QStringLiteral("#vaultWarningCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(Palette::draftBackground.name(), Palette::draftRed.name()));
    QVBoxLayout* column = cardColumn(card);
    column->addWidget(framework::textLabel(
        QStringLiteral("vaultWarningTitle"),
        key(translationKey("ui.local_vault_screen.avertissement_de_souverainete_quantique"),
            translationKey("ui.local_vault_desktop_layout.avertissement_de_souverainete_quantique")),
        TextStyles::label(), Palette::draftRed));
    column->addWidget(
        framework::textLabel(QStringLiteral("vaultWarningText"),
                             key(translationKey("ui.local_vault_screen.ce_mnemonique_de_12_mots"),
                                 translationKey("ui.local_vault_desktop_layout.ce_mnemonique_de_12_mots")),
                             TextStyles::body(), Palette::ink));
    return card;
}

// Holds both faces of the phrase, the reveal button and the box with the words, and render() shows
// one of them at a time. The words themselves are not created here; m_chips stays empty until a
// render() with the phrase revealed.
QWidget* VaultKeysTab::identityCard() {
    auto* card = new framework::Card(QStringLiteral("vaultIdentityCard"));
    QVBoxLayout* column = cardColumn(card);
    column->addWidget(
        framework::textLabel(QStringLiteral("vaultIdentityTitle"),
                             key(translationKey("ui.local_vault_screen.identite_souveraine_bip_39"),
                                 translationKey("ui.local_vault_desktop_layout.identite_souveraine_bip_39")),
                             TextStyles::label(), Palette::ink));
    column->addWidget(
        framework::textLabel(QStringLiteral("vaultIdentityHint"),
                             m_localisation.tr(formKey(m_form, translationKey("pqc.mnemonic_hint"),
                                                       translationKey("pqc.mnemonic_hint_short"))),
                             TextStyles::caption(), Palette::mutedText));
    m_reveal =
        new AppButton(QStringLiteral("vaultRevealPhrase"),
                      key(translationKey("ui.local_vault_screen.reveler_la_phrase_de_recuperation"),
                          translationKey("ui.local_vault_desktop_layout.reveler_la_phrase_de_recuperation")),
                      AppButton::Kind::outlined);
    // The click only asks for the reveal. The box opens once a render() arrives with
    // isPhraseRevealed set, so a refused request leaves the card as it was.
    connect(m_reveal, &QPushButton::clicked, this, [this] { m_actions.reveal(); });
    column->addWidget(m_reveal);

    m_phraseBox = new QWidget();
    m_phraseBox->setObjectName(QStringLiteral("vaultPhraseBox"));
    auto* box = new QVBoxLayout(m_phraseBox);
    box->setContentsMargins(0, 0, 0, 0);
    auto* chips = new QWidget();
    chips->setObjectName(QStringLiteral("vaultPhraseChips"));
    // The words get a widget and layout of their own, apart from the copy and hide buttons,
    // because render() empties this layout completely when the words change.
    m_chips = new framework::WrapLayout(8, 8, chips);
    box->addWidget(chips);
    auto* buttons = new QHBoxLayout();
    auto* copy = new AppButton(QStringLiteral("vaultCopyPhrase"),
                               key(translationKey("ui.local_vault_screen.copier"),
                                   translationKey("ui.local_vault_desktop_layout.copier")),
                               AppButton::Kind::outlined);
    auto* hide = new AppButton(QStringLiteral("vaultHidePhrase"),
                               key(translationKey("ui.local_vault_screen.masquer"),
                                   translationKey("ui.local_vault_desktop_layout.masquer")),
                               AppButton::Kind::text);
    // The handler reads m_phrase at the moment of the click, so it passes on the phrase of the
    // latest render() rather than the one known when the button was built. The request ends in
    // true here, whereas the one for the public key ends in false.
    connect(copy, &QPushButton::clicked, this, [this] {
        m_actions.copy({m_phrase,
                        key(translationKey("ui.local_vault_screen.mnemonic"),
                            translationKey("ui.local_vault_desktop_layout.mnemonic")),
                        true});
    });
    connect(hide, &QPushButton::clicked, this, [this] { m_actions.hide(); });
    buttons->addWidget(copy);
    buttons->addWidget(hide);
    buttons->addStretch();
    box->addLayout(buttons);
    // Hidden explicitly, as a child would otherwise appear together with its parent before the
    // first render() has decided.
    m_phraseBox->hide();
    column->addWidget(m_phraseBox);
    return card;
}

// The count, the notice about missing proofs and the sync button are kept as members for render().
// The status row is fixed text and is not touched again.
QWidget* VaultKeysTab::cloudCard() {
    const bool mobile = m_form == VaultForm::mobile;
    auto* card = new framework::Card(QStringLiteral("vaultCloudCard"));
    QVBoxLayout* column = cardColumn(card);
    column->addWidget(framework::textLabel(
        QStringLiteral("vaultCloudTitle"),
        key(translationKey("ui.local_vault_screen.sauvegarde_recuperation_cloud"),
            translationKey("ui.local_vault_desktop_layout.sauvegarde_recuperation_cloud")),
        TextStyles::label(), Palette::ink));
    column->addWidget(framework::textLabel(
        QStringLiteral("vaultCloudText"),
        key(translationKey("ui.local_vault_screen.vos_preuves_et_cles_sont"),
            translationKey("ui.local_vault_desktop_layout.vos_preuves_sont_chiffrees_de")),
        TextStyles::caption(), Palette::mutedText));
    auto* status =
        framework::textLabel(QString(),
                             (mobile ? QStringLiteral("● ") : QString()) +
                                 key(translationKey("ui.local_vault_screen.actif_securise"),
                                     translationKey("ui.local_vault_desktop_layout.actif_securise")),
                             TextStyles::label(), Palette::successGreen);
    // The value stays on one line, and the label beside it gives way instead.
    status->setWordWrap(false);
    column->addWidget(infoRow(QStringLiteral("vaultCloudStatus"),
                              key(translationKey("ui.local_vault_screen.statut_de_synchronisation"),
                                  translationKey("ui.local_vault_desktop_layout.statut")),
                              status));
    // Created without name or text: infoRow() names it and render() writes the count.
    m_cloudCount = framework::textLabel(QString(), QString(), TextStyles::label(), Palette::ink);
    m_cloudCount->setWordWrap(false);
    column->addWidget(infoRow(QStringLiteral("vaultCloudCount"),
                              key(translationKey("ui.local_vault_screen.preuves_dans_le_coffre_cloud"),
                                  translationKey("ui.local_vault_desktop_layout.preuves_dans_le_cloud")),
                              m_cloudCount));
    // Both branches fill the same two pointers, so render() can show or hide m_missingRow without
    // knowing the layout. They differ in shape: a tinted notice holding a whole sentence here, an
    // ordinary row with a bare number on the desktop.
    if (mobile) {
        m_missingRow = new QWidget();
        m_missingRow->setObjectName(QStringLiteral("vaultMissingNotice"));
        m_missingRow->setAttribute(Qt::WA_StyledBackground);
        m_missingRow->setStyleSheet(
            QStringLiteral("#vaultMissingNotice { background: %1; border-radius: 8px; }")
                .arg(Palette::paleAmber.name()));
        auto* notice = new QVBoxLayout(m_missingRow);
        notice->setContentsMargins(10, 8, 10, 8);
        m_missingText = framework::textLabel(QStringLiteral("vaultMissingText"), QString(),
                                             TextStyles::caption(), Palette::warningAmber);
        notice->addWidget(m_missingText);
    } else {
        m_missingText = framework::textLabel(QString(), QString(), TextStyles::label(), Palette::gold);
        m_missingText->setWordWrap(false);
        m_missingRow =
            infoRow(QStringLiteral("vaultMissingCount"),
                    m_localisation.tr("ui.local_vault_desktop_layout.non_synchronisees"), m_missingText);
    }
    // Stays out of the layout until render() reports at least one missing proof; a hidden widget
    // takes up no space in the column.
    m_missingRow->hide();
    column->addWidget(m_missingRow);
    m_sync =
        new framework::ProgressButton(QStringLiteral("vaultCloudSync"),
                                      key(translationKey("ui.local_vault_screen.synchroniser_le_coffre_fort"),
                                          translationKey("ui.local_vault_desktop_layout.synchroniser")));
    m_sync->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(Palette::successGreen.name()));
    // The button does not switch itself to loading. That follows from isSyncing in the next
    // render(), so a run started elsewhere on the same state shows here too.
    connect(m_sync, &QPushButton::clicked, this, [this] { m_actions.sync(); });
    column->addWidget(m_sync);
    return card;
}

// The key label starts empty and is written by showPublicKey(), driven by the watch in the
// constructor and not by render().
QWidget* VaultKeysTab::publicKeysCard() {
    auto* card = new framework::Card(QStringLiteral("vaultPublicKeysCard"));
    QVBoxLayout* column = cardColumn(card);
    column->addWidget(framework::textLabel(QStringLiteral("vaultPublicKeysTitle"),
                                           m_localisation.tr("pqc.public_keys_title"), TextStyles::label(),
                                           Palette::ink));
    column->addWidget(framework::textLabel(QStringLiteral("vaultSovereignKeyLabel"),
                                           m_localisation.tr("pqc.sovereign_key_title"),
                                           TextStyles::caption(), Palette::mutedText));
    m_publicKeyText = framework::textLabel(QStringLiteral("vaultSovereignKey"), QString(),
                                           TextStyles::monospace(), Palette::ink);
    column->addWidget(m_publicKeyText);
    // On the desktop m_copyPublicKey stays null, which showPublicKey() has to allow for.
    if (m_form == VaultForm::mobile) {
        m_copyPublicKey = new AppButton(QStringLiteral("vaultCopyPublicKey"),
                                        m_localisation.tr("ui.local_vault_screen.copier_la_cle_publique"),
                                        AppButton::Kind::text);
        // Hands over the full key held in m_publicKey, not the shortened text on the label.
        connect(m_copyPublicKey, &QPushButton::clicked, this, [this] {
            m_actions.copy({m_publicKey, m_localisation.tr("pqc.sovereign_key_title"), false});
        });
        // No key is known yet; showPublicKey() reveals the button when there is something to copy.
        m_copyPublicKey->hide();
        // The alignment keeps the button at its own width instead of stretching it across the
        // card.
        column->addWidget(m_copyPublicKey, 0, Qt::AlignLeading);
    }
    column->addWidget(
        framework::textLabel(QStringLiteral("vaultAnchorCertificateLabel"),
                             key(translationKey("ui.local_vault_screen.certificat_d_ancrage_quantique"),
                                 translationKey("ui.local_vault_desktop_layout.certificat_d_ancrage")),
                             TextStyles::caption(), Palette::mutedText));
    column->addWidget(framework::textLabel(
        QStringLiteral("vaultAnchorCertificate"),
        key(translationKey("ui.local_vault_screen.verifie_par_la_norme_internationale"),
            translationKey("ui.local_vault_desktop_layout.quorvantis_zero_trust_verifie")),
        TextStyles::body(), Palette::successGreen));
    return card;
}

// Called for the narrow screen alone, so its texts are looked up directly and have no desktop
// counterpart. Using this card in the desktop columns would show narrow-screen wording.
QWidget* VaultKeysTab::signOutCard() {
    auto* card = new QWidget();
    card->setObjectName(QStringLiteral("vaultSignOutCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#vaultSignOutCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(Palette::white.name(), Palette::refusedRed.name()));
    QVBoxLayout* column = cardColumn(card);
    column->addWidget(framework::textLabel(QStringLiteral("vaultSignOutTitle"),
                                           m_localisation.tr("ui.local_vault_screen.deconnexion_du_terminal"),
                                           TextStyles::label(), Palette::refusedRed));
    column->addWidget(
        framework::textLabel(QStringLiteral("vaultSignOutText"),
                             m_localisation.tr("ui.local_vault_screen.deconnecte_votre_session_active_vous"),
                             TextStyles::caption(), Palette::mutedText));
    auto* button = new AppButton(QStringLiteral("vaultSignOut"),
                                 m_localisation.tr("ui.local_vault_screen.confirmer_la_deconnexion"));
    button->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(Palette::refusedRed.name()));
    connect(button, &QPushButton::clicked, this, [this] { m_actions.signOut(); });
    column->addWidget(button);
    return card;
}

// Keeps label, stored key and copy button in step. For a copyable text the caller must set
// m_publicKey first, because text may be just the shortened form and is not stored.
void VaultKeysTab::showPublicKey(const QString& text, bool copyable) {
    m_publicKeyText->setText(text);
    // Loading and missing-identity texts drop the old key, so a later copy cannot hand out one
    // that is no longer shown.
    if (!copyable) {
        m_publicKey.clear();
    }
    if (m_copyPublicKey != nullptr) {
        m_copyPublicKey->setVisible(copyable);
    }
}

// Brings every changeable widget except the public key in line with the arguments. It can be
// called as often as needed: repeating it with the same values leaves the word labels untouched
// and sets the rest to what they already show.
void VaultKeysTab::render(const VaultScreenState& state, const QString& phrase,
                          const VaultCloudCounts& counts) {
    m_phrase = phrase;
    // These two are exact opposites, so either the reveal button or the phrase box is available,
    // never both.
    m_reveal->setVisible(!state.isPhraseRevealed);
    m_phraseBox->setVisible(state.isPhraseRevealed);
    // The words are drawn only while revealed, and dropped again when hidden.
    const QString wanted = state.isPhraseRevealed ? phrase : QString();
    // Rebuilds the labels only when the words to draw differ from those drawn. A render() caused
    // by a sync, with the same phrase still revealed, skips this block; hiding makes wanted empty,
    // so the old labels are deleted and no new ones follow.
    if (wanted != m_chipsDrawn) {
        m_chipsDrawn = wanted;
        // Taking an item shifts the rest forward, so index 0 is asked for until the layout returns
        // null. A layout item does not own its widget, so both are deleted, the widget first
        // because it is reached through the item.
        while (QLayoutItem* item = m_chips->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (state.isPhraseRevealed) {
            for (const QString& chip : vault_view::phraseChips(phrase)) {
                auto* label = framework::textLabel(QStringLiteral("vaultPhraseChip"), chip,
                                                   TextStyles::monospace(), Palette::ink);
                label->setWordWrap(false);
                // Appended to the label's existing style sheet, since setStyleSheet() replaces the
                // whole text and would lose what textLabel() had set.
                label->setStyleSheet(
                    label->styleSheet() +
                    QStringLiteral(
                        " background: %1; border: 1px solid %2; border-radius: 6px; padding: 4px 8px;")
                        .arg(Palette::paper.name(), Palette::lightBorder.name()));
                m_chips->addWidget(label);
            }
        }
    }
    // tr() fetches the pattern for this layout, and formatPlural() then picks the wording for the
    // count in the current language, with the number passed under the name "length".
    m_cloudCount->setText(framework::LocaleFormat::formatPlural(
        m_localisation.tr(formKey(m_form, translationKey("ui.local_vault_screen.preuve_s"),
                                  translationKey("ui.local_vault_desktop_layout.preuve_s"))),
        QStringLiteral("length"), counts.cloudProofs, m_localisation.language()));
    // With 0 missing the row disappears; with 3 the narrow screen shows its sentence with 3 filled
    // in and the desktop shows just "3".
    m_missingRow->setVisible(counts.missing > 0);
    m_missingText->setText(
        m_form == VaultForm::mobile
            ? m_localisation.tr("ui.local_vault_screen.preuve_s_disponible_s_uniquement",
                                {{QStringLiteral("missingCloudCount"), QString::number(counts.missing)}})
            : QString::number(counts.missing));
    // Follows the state in both directions, so the render() after a finished run also ends the
    // loading display.
    m_sync->setLoading(state.isSyncing);
}

} // namespace quorvantis::vault

#include "moc_vault_keys_tab.cpp"
