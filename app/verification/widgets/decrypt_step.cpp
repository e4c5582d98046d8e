/*
 * Asks for a password, starts the decryption of the archive and offers to save the result. Clicks
 * go to the hashVerifierProvider notifier as detached tasks, and the outcome comes back through
 * render(), which derives every visibility from the state's phase and saved path. Saving also
 * reports directly, by a snack bar over the host widget, because a failed save is caught here. The
 * password is read from its field at the click and clearField() empties it.
 */
#include "verification/widgets/decrypt_step.h"

#include "identity/widgets/notice_box.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/clear_text_controller.h"
#include "verification/verification_providers.h"
#include "verification/widgets/verification_icons.h"
#include "widgets/app_button.h"
#include "widgets/busy_icon_button.h"
#include "widgets/text_field.h"
#include "widgets/text_label.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace quorvantis::verification {

// The localisation and the host are kept as references, so both must outlive the normal use of
// this widget. The form is stored as well, since render() and saveAndConfirm() choose their texts
// by it.
DecryptStep::DecryptStep(framework::state::ProviderContainer& container, HashVerifierForm form, QWidget& host,
                         QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_form(form)
    , m_host(host) {
    const QString prefix = formPrefix(form);
    setObjectName(prefix + QStringLiteral("DecryptStep"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(framework::textLabel(prefix + QStringLiteral("DecryptInfo"),
                                           m_localisation.tr("hash_verifier.decrypt_info"),
                                           framework::TextStyles::body(), framework::Palette::mutedText));
    column->addSpacing(4);
    column->addWidget(framework::textLabel(prefix + QStringLiteral("PasswordLabel"),
                                           m_localisation.tr("hash_verifier.decrypt_password_label"),
                                           framework::TextStyles::label(), framework::Palette::ink));
    m_password = new framework::TextField(prefix + QStringLiteral("Password"),
                                          m_localisation.tr("hash_verifier.decrypt_password_hint"), true);
    // Enter goes through the button, and click() does nothing on a disabled button, so the
    // keyboard obeys the same enablement as the mouse. m_decrypt is assigned only further down,
    // which is fine because the lambda reads it when Enter is pressed.
    connect(m_password->edit(), &QLineEdit::returnPressed, this, [this] { m_decrypt->click(); });
    column->addWidget(m_password);
    m_decrypt = new framework::BusyIconButton(prefix + QStringLiteral("Decrypt"),
                                              m_localisation.tr("hash_verifier.decrypt_button"),
                                              m_localisation.tr("hash_verifier.decrypting"),
                                              VerificationIcons::lock(framework::AppTheme::onPrimary));
    // The slot starts the task and returns to the event loop without awaiting the decryption.
    connect(m_decrypt, &QPushButton::clicked, this, [this] {
        framework::startDetached(
            m_container.notifier(hashVerifierProvider).decryptWithTypedPassword(m_password->text()));
    });
    column->addWidget(m_decrypt);
    // Starts without a text; render() fills in the message from the state.
    m_error = new identity::NoticeBox(prefix + QStringLiteral("DecryptError"),
                                      identity::NoticeBox::Tone::error, {});
    column->addWidget(m_error);
    m_success =
        new identity::NoticeBox(prefix + QStringLiteral("DecryptSuccess"), identity::NoticeBox::Tone::success,
                                m_localisation.tr("hash_verifier.decrypt_success"));
    column->addWidget(m_success);
    m_save = new framework::AppButton(prefix + QStringLiteral("Save"),
                                      m_localisation.tr("hash_verifier.save_decrypted"),
                                      framework::AppButton::Kind::outlined);
    m_save->setIcon(VerificationIcons::download(framework::AppTheme::primary));
    m_save->setIconSize(QSize(18, 18));
    // Its long label must not widen a narrow page past the window: the button takes the column's width.
    m_save->setSizePolicy(QSizePolicy::Ignored, m_save->sizePolicy().verticalPolicy());
    connect(m_save, &QPushButton::clicked, this, [this] { framework::startDetached(saveAndConfirm()); });
    column->addWidget(m_save);
    // m_savedPath stays null on mobile, so it may be used only after checking the form, as
    // render() does.
    if (form == HashVerifierForm::desktop) {
        m_savedPath = framework::textLabel(prefix + QStringLiteral("SavedPath"), {},
                                           framework::TextStyles::caption(), framework::Palette::mutedText);
        m_savedPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(m_savedPath);
    }
}

// Success and error exclude each other because both follow from the one decryptPhase value. The
// save button appears only in the done phase, so a new decryption hides it again.
void DecryptStep::render(const HashVerifierState& state) {
    m_decrypt->setBusy(state.decryptPhase == DecryptPhase::decrypting);
    m_error->setVisible(state.decryptPhase == DecryptPhase::error && state.decryptError.has_value());
    // Set on every call, even while hidden: without an error the text becomes empty and no earlier
    // message is left in the box.
    m_error->setText(state.decryptError.value_or(QString()));
    const bool done = state.decryptPhase == DecryptPhase::done;
    m_success->setVisible(done);
    m_save->setVisible(done);
    if (m_form == HashVerifierForm::desktop) {
        m_savedPath->setVisible(done && state.savedPath.has_value());
        m_savedPath->setText(state.savedPath.value_or(QString()));
    } else {
        // On mobile the button doubles as the confirmation: with a saved path of "/docs/case.zip"
        // it reads "case.zip" and is disabled. Once the state has no saved path, the same two
        // lines enable it and restore its label.
        m_save->setEnabled(!state.savedPath.has_value());
        m_save->setText(state.savedPath.has_value() ? QFileInfo(*state.savedPath).fileName()
                                                    : m_localisation.tr("hash_verifier.save_decrypted"));
    }
}

void DecryptStep::clearField() {
    vault::clearTextController(m_password->edit());
}

// Saves the decrypted archive through the notifier, then reports the result. The widget may be
// destroyed while the save is awaited, so everything needed afterwards is taken into locals first
// and no member is read after the co_await. The guard watches the host rather than this widget,
// because the snack bar is shown over the host and can still appear when the step itself has gone.
// Keep this when adding code below the await.
QCoro::Task<> DecryptStep::saveAndConfirm() {
    const framework::MountedGuard guard(&m_host);
    QWidget& host = m_host;
    const framework::Localisation& localisation = m_localisation;
    const HashVerifierForm form = m_form;
    HashVerifierNotifier& notifier = m_container.notifier(hashVerifierProvider);
    std::optional<QString> path;
    try {
        // The name is taken before the save is awaited; a state without a file name falls back to
        // "archive".
        path = co_await notifier.saveDecryptedArchive(
            notifier.state().fileName.value_or(QStringLiteral("archive")));
    } catch (const std::exception& error) {
        // If the host is gone there is nowhere to show the message, and the failure ends here
        // silently.
        if (guard.mounted()) {
            framework::SnackBar::showOn(
                host,
                localisation.tr("ui.hash_verifier_screen.echec_de_l_enregistrement",
                                {{QStringLiteral("e"), localisation.displayText(error)}}),
                {failureDuration, framework::Palette::draftRed, framework::Palette::white});
        }
        co_return;
    }
    // No path means there is nothing to confirm, so the coroutine ends without a message.
    if (!path.has_value() || !guard.mounted()) {
        co_return;
    }
    // The desktop message gives the whole path, the mobile one just the file name, and the longer
    // text stays 5 s instead of 3 s.
    if (form == HashVerifierForm::desktop) {
        framework::SnackBar::showOn(
            host,
            localisation.tr("ui.hash_verifier_desktop_layout.enregistre_dans",
                            {{QStringLiteral("path"), *path}}),
            {desktopConfirmation, framework::Palette::successGreen, framework::Palette::white});
    } else {
        framework::SnackBar::showOn(
            host,
            localisation.tr("ui.hash_verifier_mobile_layout.enregistre",
                            {{QStringLiteral("fileName"), QFileInfo(*path).fileName()}}),
            {mobileConfirmation, framework::Palette::successGreen, framework::Palette::white});
    }
}

} // namespace quorvantis::verification

#include "moc_decrypt_step.cpp"
