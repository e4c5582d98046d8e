/*
 * Builds the cards of an audit page from a snapshot of its state: the transaction to check, the
 * live report, the encrypted download, the decryption and a notice for proof-only records. Each
 * builder reads the state once while creating its widgets, so a later change shows only when the
 * card is built again. Clicks go the other way, calling the state's setters or starting its tasks
 * detached. The handlers hold the state, and where needed the host, by reference, so both must
 * outlive the cards. Small helpers above the builders supply the common frames, labels, fields and
 * result lines.
 */
#include "verification/audit_cards.h"

#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "navigation/snack_bar.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "vault/display/pqc_algorithm_label.h"
#include "verification/audit_screen_state.h"
#include "verification/failure_snack_bar.h"
#include "verification/public_key_dialog.h"
#include "verification/verifier_card_decoration.h"
#include "verification/verifier_step_header.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/progress_button.h"
#include "widgets/text_controller.h"
#include "widgets/text_field.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::verification {

namespace {

using framework::Palette;

// Keys longer than this are shortened for display to their first and last 10 characters. A key of
// exactly 40 characters is still shown whole.
constexpr int kAbbreviatedKeyLength = 40;

// Sets a vertical layout as the frame's own, which column() depends on. The frame has no parent
// yet, so the caller of the card builder takes it over.
QFrame* card(const QString& objectName, bool success, bool error) {
    auto* frame = new QFrame;
    frame->setObjectName(objectName);
    verifierCardDecoration(*frame, success, error);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    return frame;
}

// The cast is unchecked and holds only for frames made by card(). A frame with another layout
// type, such as the row in the proof-only card, must not be passed here.
QVBoxLayout* column(QFrame* frame) {
    return static_cast<QVBoxLayout*>(frame->layout());
}

// Labels wrap unless the caller turns that off, so long translations don't force the page wider.
// The default style is empty, which leaves the look to the surrounding widgets.
QLabel* label(const QString& objectName, const QString& text, const QString& style = {}) {
    auto* shown = new framework::PlainLabel(text);
    shown->setObjectName(objectName);
    shown->setWordWrap(true);
    shown->setStyleSheet(style);
    return shown;
}

// Gives a bare declaration list without a selector. Black with bold set yields "color: #000000;
// font-weight: bold;", and without bold the second part is left out.
QString colourStyle(const QColor& colour, bool bold = false) {
    return QStringLiteral("color: %1;%2")
        .arg(colour.name(), bold ? QStringLiteral(" font-weight: bold;") : QString());
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::lightBorder.name()));
    return line;
}

QToolButton* auditIconButton(const QString& objectName, const QString& glyph, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(glyph);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { font-size: 16px; color: %1; }").arg(Palette::ink.name()));
    return button;
}

// A line field on a controller, with a label above it.
QWidget* field(const QString& objectName, const QString& caption, const QString& hint,
               framework::TextController& controller, bool enabled, bool monospace, bool masked = false) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label(objectName + QStringLiteral("Label"), caption, colourStyle(Palette::mutedText)));
    // The same object name is used for the input and, with "Label" appended, for its caption. The
    // transaction and decryption cards search this box for the input afterwards, so it has to stay
    // a descendant of the box.
    auto* input = new framework::TextField(objectName, hint, masked);
    // The text goes through a controller the caller passes in, which isn't owned by this box.
    // Attaching it is what links the newly made line edit to the state's field.
    controller.attach(*input->edit());
    if (monospace) {
        input->edit()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    // Disables the whole field, not just its line edit, so a reveal button inside it is blocked as
    // well.
    input->setEnabled(enabled);
    layout->addWidget(input);
    return box;
}

// A line in the success or error colour on its pale ground.
QWidget* resultLine(const QString& objectName, bool good, const QString& text) {
    // The mark in front repeats the meaning of the colour, so the result can be read without
    // telling green from red.
    auto* shown = label(objectName, (good ? QStringLiteral("✓  ") : QStringLiteral("⚠  ")) + text,
                        QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 8px;")
                            .arg((good ? Palette::verifiedGreen : Palette::failedRed).name(),
                                 (good ? Palette::paleGreen : Palette::paleRed).name()));
    return shown;
}

// The lighter variant of the line above: bold coloured text without a background. It serves file
// names and the decryption status.
QWidget* plainResult(const QString& objectName, bool good, const QString& text) {
    return label(objectName, (good ? QStringLiteral("✓  ") : QStringLiteral("⚠  ")) + text,
                 colourStyle(good ? Palette::verifiedGreen : Palette::failedRed, true));
}

// Break opportunities every 8 characters of a long hex value, so a narrow page wraps it; the copy buttons
// copy the value itself.
QString breakable(const QString& value) {
    QString shown;
    // A zero-width space follows each group, the last one included. A 64-character digest becomes
    // 8 groups and 72 characters, and 10 characters become groups of 8 and 2. An empty value stays
    // empty.
    for (qsizetype i = 0; i < value.size(); i += 8) {
        shown += value.mid(i, 8) + QChar(0x200B);
    }
    return shown;
}

// Takes the text to display and ready-made buttons, which the row layout adopts. The buttons carry
// their own values, so the text may be a shortened form while a button still copies the full one.
QWidget* monospaceBox(const QString& objectName, const QString& text, const QList<QToolButton*>& buttons) {
    auto* box = new QFrame;
    box->setObjectName(objectName + QStringLiteral("Box"));
    // The selector includes the box's own name because labels are frames too: a general QFrame
    // rule would give the value inside a second border.
    box->setStyleSheet(
        QStringLiteral("QFrame#%1Box { background: %2; border: 1px solid %3; border-radius: 8px; }")
            .arg(objectName, Palette::paper.name(), Palette::lightBorder.name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 6, 6, 6);
    auto* value = label(objectName, breakable(text));
    value->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(value, 1);
    for (QToolButton* button : buttons) {
        row->addWidget(button);
    }
    return box;
}

// A save of the state; its failure is shown as a red snack bar while the page is shown.
QCoro::Task<> saveShowingFailure(QWidget& host, const framework::Localisation& localisation,
                                 QCoro::Task<> save) {
    // A plain function, not a coroutine: it moves the task on and returns the one that watches it.
    // The caller must start or await that result, and the host and localisation must remain valid
    // meanwhile.
    return runShowingFailure(host, localisation, std::move(save),
                             "ui.audit_screen.erreur_lors_de_la_sauvegarde");
}

// Starts the copy and returns at once; the message is the confirmation passed along with it.
// Callers hand over the full value here, not the version with break opportunities.
void copy(QWidget& host, const QString& text, const QString& message) {
    framework::startDetached(shell::copyToClipboard(host, text, message));
}

} // namespace

// Step 1: the transaction id, two optional comparison values and the start button. It needs no
// host, since its handlers only call the state and show nothing themselves.
QWidget* buildTransactionCard(AuditScreenState& state) {
    const framework::Localisation& l = state.localisation();
    QFrame* frame = card(QStringLiteral("transactionCard"), false, false);
    QVBoxLayout* layout = column(frame);
    layout->addWidget(
        verifierStepHeader(QStringLiteral("1"), l.tr("ui.audit_screen.verification_blockchain")));
    layout->addWidget(label(QStringLiteral("transactionExplanation"),
                            l.tr("ui.audit_screen.saisissez_le_txid_blockchain_pour"),
                            colourStyle(Palette::mutedText)));
    // The inputs are locked during a verification so the values being checked can't be edited
    // halfway through.
    const bool idle = !state.isVerifying;
    QWidget* txid = field(QStringLiteral("auditTxidField"), l.tr("ui.audit_screen.txid_blockchain"),
                          l.tr("ui.audit_screen.ex_2ydybnxoig6kfeem7gubfr"), state.txidField(), idle, true);
    // The ledger mark at the field's end is a sign, not a control: pressing it does nothing.
    auto* txidEdit = txid->findChild<QLineEdit*>(QStringLiteral("auditTxidField"));
    txidEdit->addAction(txidEdit->style()->standardIcon(QStyle::SP_FileDialogInfoView),
                        QLineEdit::TrailingPosition);
    layout->addWidget(txid);
    auto* toggle = new framework::AppButton(
        QStringLiteral("auditOptionsToggle"),
        (state.optionsShown ? QStringLiteral("▴  ") : QStringLiteral("▾  ")) +
            l.tr(state.optionsShown ? "ui.audit_screen.masquer_les_options_complementaires"
                                    : "ui.audit_screen.options_de_verification_complementaires"),
        framework::AppButton::Kind::text);
    // The flag is read at the moment of the click, so the handler flips the current value rather
    // than the one seen while building. Using the frame as context ends the connection together
    // with the card.
    QObject::connect(toggle, &QPushButton::clicked, frame,
                     [&state] { state.setOptionsShown(!state.optionsShown); });
    auto* toggleRow = new QHBoxLayout;
    toggleRow->addStretch();
    toggleRow->addWidget(toggle);
    layout->addLayout(toggleRow);
    // When folded, the two optional fields aren't created at all, instead of being hidden. Their
    // controllers stay with the state, so folding removes only the widgets.
    if (state.optionsShown) {
        layout->addWidget(field(QStringLiteral("auditExpectedFingerprintField"),
                                l.tr("ui.audit_screen.empreinte_sha_256_attendue_optionnel"),
                                l.tr("ui.audit_screen.collez_le_hash_sha_256"),
                                state.expectedFingerprintField(), idle, true));
        layout->addWidget(
            field(QStringLiteral("auditAuthorKeyField"), l.tr("ui.audit_screen.cle_publique_de_l_auteur"),
                  l.tr("ui.audit_screen.collez_la_cle_publique_post"), state.authorKeyField(), idle, true));
    }
    auto* start = new framework::ProgressButton(QStringLiteral("auditStartButton"),
                                                l.tr("ui.audit_screen.lancer_l_audit"));
    // Reflects the running check on the freshly built button. The click handler doesn't set it
    // itself, so the loading look depends on the card being rebuilt.
    start->setLoading(state.isVerifying);
    QObject::connect(start, &QPushButton::clicked, frame,
                     [&state] { framework::startDetached(state.verifyTransaction()); });
    layout->addWidget(start);
    return frame;
}

// The result of the check: three step lines, the status text, then the fingerprint and the
// signer's key as soon as the state has them. A failed verification and a failed comparison are
// kept apart: either turns card and status red, but only the former marks a step or the title.
QWidget* buildReportCard(AuditScreenState& state, QWidget& host) {
    const framework::Localisation& l = state.localisation();
    const bool mismatch = state.comparisonMismatch();
    // A mismatch means the check itself may have succeeded while a value the user supplied didn't
    // agree. It counts as a failure here, and it also takes the success look from a card with a
    // valid signature.
    const bool failed = state.verificationFailed || mismatch;
    QFrame* frame = card(QStringLiteral("reportCard"), state.signatureVerified && !mismatch, failed);
    QVBoxLayout* layout = column(frame);
    layout->addWidget(label(QStringLiteral("reportTitle"), l.tr("ui.audit_screen.rapport_d_audit_en_temps"),
                            QStringLiteral("font-weight: bold; font-size: 16px; color: %1;")
                                .arg((state.verificationFailed ? Palette::failedRed : Palette::ink).name())));
    // The order must match the labels below, since the loop pairs the two arrays by index. In
    // proof-only mode the second label changes, but the flag behind it stays the same.
    const bool flags[] = {state.archiveAnalysed, state.fingerprintChecked, state.signatureVerified};
    const char* labels[] = {"ui.audit_screen.telechargement_depuis_la_blockchain",
                            state.proofOnlyMode ? "ui.audit_screen.empreinte_sha_256_ancree_sur"
                                                : "ui.audit_screen.verification_du_hash_sha_256",
                            "ui.audit_screen.validation_de_la_signature_post"};
    bool above = true;
    for (int i = 0; i < 3; ++i) {
        const bool done = flags[i];
        const bool lineFailed = !done && above && state.verificationFailed;
        above = above && done;
        auto* line = label(QStringLiteral("reportStep%1").arg(i + 1),
                           (done         ? QStringLiteral("✓  ")
                            : lineFailed ? QStringLiteral("✕  ")
                                         : QStringLiteral("○  ")) +
                               l.tr(labels[i]),
                           done         ? colourStyle(Palette::verifiedGreen, true)
                           : lineFailed ? colourStyle(Palette::failedRed)
                                        : colourStyle(Palette::mutedText));
        // Exposes the line's state as a property, so it can be read without interpreting the glyph
        // or the colour.
        line->setProperty("stepState", done ? "done" : lineFailed ? "failed" : "pending");
        layout->addWidget(line);
    }
    auto* status = label(
        QStringLiteral("reportStatus"), state.statusText,
        QStringLiteral("font-weight: bold; color: %1; background: %2; border-radius: 8px; padding: 10px;")
            .arg((failed ? Palette::failedRed : Palette::gold).name(),
                 (failed ? Palette::paleRed : Palette::paper).name()));
    status->setAlignment(Qt::AlignCenter);
    layout->addWidget(status);

    // Needs both the completed step and a value, because the optional is dereferenced below.
    if (state.fingerprintChecked && state.shownFingerprint) {
        layout->addWidget(divider());
        layout->addWidget(label(QStringLiteral("fingerprintTitle"),
                                QStringLiteral("#  ") + l.tr("ui.audit_screen.empreinte_numerique_sha_256"),
                                QStringLiteral("font-weight: bold;")));
        layout->addWidget(label(QStringLiteral("fingerprintExplanation"),
                                l.tr("ui.audit_screen.voici_l_empreinte_unique_de"),
                                colourStyle(Palette::mutedText)));
        auto* copyButton = auditIconButton(QStringLiteral("fingerprintCopy"), QStringLiteral("⧉"),
                                           l.tr("ui.audit_screen.copier"));
        const QString fingerprint = *state.shownFingerprint;
        // The fingerprint is copied into the handler, so the button gives the value displayed
        // beside it even if the state changes later. Capturing l by reference refers to the
        // localisation object itself, not to the local name, and so stays valid after this
        // function returns.
        QObject::connect(copyButton, &QToolButton::clicked, frame, [&host, fingerprint, &l] {
            copy(host, fingerprint, l.tr("ui.audit_screen.empreinte_sha_256_copiee"));
        });
        layout->addWidget(monospaceBox(QStringLiteral("fingerprintValue"), fingerprint, {copyButton}));
        // Three outcomes: unset means nothing was compared and no line appears, true gives the
        // green line, and false the red one. The outer test asks whether a result exists, not
        // whether it is positive.
        if (state.expectedFingerprintMatches) {
            const bool good = *state.expectedFingerprintMatches;
            layout->addWidget(resultLine(QStringLiteral("fingerprintComparison"), good,
                                         l.tr(good ? "ui.audit_screen.fichier_integre_l_empreinte_correspond"
                                                   : "ui.audit_screen.alerte_d_integrite_le_fichier")));
        }
    }
    // The key is shown only after the signature has been verified, so a key that merely came with
    // an unverified record isn't presented as the signer's.
    if (state.signatureVerified && state.signerPublicKey) {
        const QString algorithm = vault::pqcAlgorithmLabel(state.signatureAlgorithm.value_or(QString()));
        const QString key = *state.signerPublicKey;
        layout->addWidget(divider());
        layout->addWidget(label(QStringLiteral("signerTitle"),
                                QStringLiteral("🔑  ") + l.tr("ui.audit_screen.cle_publique_du_signataire",
                                                             {{QStringLiteral("PqcService"), algorithm}}),
                                QStringLiteral("font-weight: bold;")));
        layout->addWidget(label(QStringLiteral("signerExplanation"),
                                l.tr("ui.audit_screen.signature_post_quantique_validee_mathema"),
                                colourStyle(Palette::mutedText)));
        // A 64-character key is reduced to its first 10 and last 10 characters inside a translated
        // pattern. Only the display uses this form; the dialog and the copy button below receive
        // the full key.
        const QString shown =
            key.size() > kAbbreviatedKeyLength
                ? l.tr("ui.audit_screen.pub_dili5", {{QStringLiteral("substring"), key.left(10)},
                                                     {QStringLiteral("substring2"), key.right(10)}})
                : key;
        auto* showButton = auditIconButton(QStringLiteral("signerShowKey"), QStringLiteral("👁"),
                                           l.tr("ui.audit_screen.afficher_la_cle"));
        QObject::connect(showButton, &QToolButton::clicked, frame, [&host, &l, algorithm, key] {
            auto* dialog = new PublicKeyDialog(l, algorithm, key, &host);
            // The dialog opens without blocking and is not kept in a variable, so it must delete
            // itself on closing. Otherwise each click would leave another one behind as a child of
            // the host.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
        });
        auto* copyButton = auditIconButton(QStringLiteral("signerCopyKey"), QStringLiteral("⧉"),
                                           l.tr("ui.audit_screen.copier"));
        QObject::connect(copyButton, &QToolButton::clicked, frame, [&host, key, &l] {
            copy(host, key, l.tr("ui.audit_screen.cle_publique_de_l_auteur_2"));
        });
        layout->addWidget(monospaceBox(QStringLiteral("signerKey"), shown, {showButton, copyButton}));
        if (state.authorKeyMatches) {
            const bool good = *state.authorKeyMatches;
            layout->addWidget(resultLine(QStringLiteral("authorComparison"), good,
                                         l.tr(good ? "ui.audit_screen.auteur_authentifie_la_cle_correspond"
                                                   : "ui.audit_screen.auteur_non_reconnu_la_cle")));
        }
        // Comparing the optional with true covers two cases: no author key was compared, or the
        // compared one differed. Only a confirmed match drops the note about where the key comes
        // from.
        if (state.authorKeyMatches != true) {
            // A valid signature proves only that the key in the record signed; whose key it is, the
            // record cannot say.
            layout->addWidget(label(QStringLiteral("signerKeySource"),
                                    l.tr("ui.audit_screen.cle_issue_du_registre"),
                                    colourStyle(Palette::warningAmber)));
        }
    }
    return frame;
}

// Step 2: saving the archive in its encrypted form. The card takes the success look once a path is
// known, and the button stays in place afterwards, so the archive can be saved again.
QWidget* buildDownloadCard(AuditScreenState& state, QWidget& host) {
    const framework::Localisation& l = state.localisation();
    QFrame* frame = card(QStringLiteral("downloadCard"), state.savedArchivePath.has_value(), false);
    QVBoxLayout* layout = column(frame);
    layout->addWidget(
        verifierStepHeader(QStringLiteral("2"), l.tr("ui.audit_screen.telecharger_l_archive_chiffree")));
    layout->addWidget(label(QStringLiteral("downloadExplanation"),
                            l.tr("ui.audit_screen.l_archive_bin_est_le"), colourStyle(Palette::mutedText)));
    auto* button = new framework::ProgressButton(QStringLiteral("downloadArchiveButton"),
                                                 l.tr(state.isSavingArchive
                                                          ? "ui.audit_screen.enregistrement"
                                                          : "ui.audit_screen.telecharger_l_archive_bin"),
                                                 framework::AppButton::Kind::outlined);
    button->setLoading(state.isSavingArchive);
    // The task is created on the click, not while building. Calling the state here and passing the
    // result on lets a failure appear over the host.
    QObject::connect(button, &QPushButton::clicked, frame, [&state, &host, &l] {
        framework::startDetached(saveShowingFailure(host, l, state.saveDownloadedArchive()));
    });
    layout->addWidget(button);
    if (state.savedArchivePath) {
        // Only the file name is shown; the directory is dropped, so a long path doesn't fill the
        // card.
        layout->addWidget(plainResult(QStringLiteral("downloadSavedName"), true,
                                      QFileInfo(*state.savedArchivePath).fileName()));
    }
    return frame;
}

// Step 3: the password, the decryption and the saving of its result. Before success the card
// offers the decrypt button, after success the save button, and after a failure the decrypt button
// again together with the error.
QWidget* buildDecryptCard(AuditScreenState& state, QWidget& host) {
    const framework::Localisation& l = state.localisation();
    // A failure outweighs an archive the state may still hold, so a failed attempt doesn't show
    // the result of an earlier one.
    const bool decrypted = state.decryptedZip && !state.decryptFailed;
    QFrame* frame = card(QStringLiteral("decryptCard"), decrypted, state.decryptFailed);
    QVBoxLayout* layout = column(frame);
    layout->addWidget(
        verifierStepHeader(QStringLiteral("3"), l.tr("ui.audit_screen.dechiffrer_et_sauvegarder")));
    layout->addWidget(label(QStringLiteral("decryptExplanation"),
                            l.tr("ui.audit_screen.l_archive_est_chiffree_en"),
                            colourStyle(Palette::mutedText)));
    // Editable only while no decryption runs and no archive is open. The last two arguments choose
    // a normal font and masked input.
    QWidget* password = field(QStringLiteral("auditPasswordField"), l.tr("ui.audit_screen.mot_de_passe"),
                              l.tr("ui.audit_screen.cle_secrete_de_dechiffrement"), state.passwordField(),
                              !state.isDecrypting && !state.openedArchive, false, true);
    auto* input = password->findChild<framework::TextField*>();
    // The field may have no reveal button, hence the null test. The search above names only the
    // type, which is enough because the box contains a single text field.
    if (QToolButton* eye = input->revealButton()) {
        // The state says whether the text shows, so that a rebuilt card keeps it.
        eye->setChecked(state.showPassword);
        // Connected after the checked state was restored, so restoring it doesn't report back to
        // the state. Only later toggles do.
        QObject::connect(eye, &QToolButton::toggled, frame,
                         [&state](bool shown) { state.setShowPassword(shown); });
    }
    layout->addWidget(password);
    if (!decrypted) {
        auto* button =
            new framework::ProgressButton(QStringLiteral("decryptArchiveButton"),
                                          l.tr(state.isDecrypting ? "ui.audit_screen.dechiffrement"
                                                                  : "ui.audit_screen.dechiffrer_l_archive"));
        button->setLoading(state.isDecrypting);
        QObject::connect(button, &QPushButton::clicked, frame,
                         [&state] { framework::startDetached(state.decryptDownloadedArchive()); });
        layout->addWidget(button);
    }
    // This block and the next use the same object name, but they exclude each other: decrypted is
    // false whenever decryptFailed is set. Before the first attempt neither appears.
    if (state.decryptFailed) {
        layout->addWidget(plainResult(QStringLiteral("decryptStatus"), false, state.decryptStatusText));
    }
    if (decrypted) {
        layout->addWidget(plainResult(QStringLiteral("decryptStatus"), true, state.decryptStatusText));
        // The order decides the caption: a saved file's name wins, then the progress text, then
        // the offer to save. A path that is already set therefore shows even while a save is
        // marked as running.
        const QString caption = state.savedDecryptedPath ? QFileInfo(*state.savedDecryptedPath).fileName()
                                : state.isSavingDecrypted
                                    ? l.tr("ui.audit_screen.enregistrement")
                                    : l.tr("ui.audit_screen.enregistrer_l_archive_dechiffree_zip");
        auto* save = new framework::ProgressButton(QStringLiteral("saveDecryptedButton"), caption,
                                                   framework::AppButton::Kind::outlined);
        save->setLoading(state.isSavingDecrypted);
        // Unlike the encrypted download, this can be saved once: the button turns into a disabled
        // label bearing the file name. While the path is missing and no save is running, it stays
        // enabled, so a failed save can be repeated.
        save->setEnabled(!state.savedDecryptedPath && !state.isSavingDecrypted);
        QObject::connect(save, &QPushButton::clicked, frame, [&state, &host, &l] {
            framework::startDetached(saveShowingFailure(host, l, state.saveDecryptedDownload()));
        });
        layout->addWidget(save);
    }
    return frame;
}

// A notice without controls, which is why it takes the state as const and uses it only for the
// translations. Whether it should appear is left to the caller, as proofOnlyMode isn't tested
// here.
QWidget* buildProofOnlyCard(const AuditScreenState& state) {
    const framework::Localisation& l = state.localisation();
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("proofOnlyCard"));
    frame->setAttribute(Qt::WA_StyledBackground);
    // Styled directly instead of through the common card helper, because its amber colours are
    // neither the success nor the error look. The named selector keeps the border off the labels
    // inside.
    frame->setStyleSheet(
        QStringLiteral("QFrame#proofOnlyCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(Palette::paleAmber.name(), Palette::amberBorder.name()));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(20, 20, 20, 20);
    auto* icon = label(QStringLiteral("proofOnlyIcon"), QStringLiteral("ⓘ"),
                       QStringLiteral("font-size: 24px; color: %1;").arg(Palette::warningAmber.name()));
    // The label helper turns wrapping on, which a single glyph doesn't need; without it the icon
    // keeps its natural width.
    icon->setWordWrap(false);
    auto* texts = new QVBoxLayout;
    texts->addWidget(label(QStringLiteral("proofOnlyTitle"), l.tr("ui.audit_screen.preuve_seule"),
                           QStringLiteral("font-weight: bold;")));
    texts->addWidget(label(QStringLiteral("proofOnlyExplanation"),
                           l.tr("ui.audit_screen.le_fichier_source_est_conserve")));
    // Aligned to the top so that the icon stays beside the title when the explanation wraps over
    // several lines.
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    return frame;
}

} // namespace quorvantis::verification
