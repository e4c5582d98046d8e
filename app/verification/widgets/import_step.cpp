/*
 * Lets the user pick a file to be hashed and shows its name, its size or the failure. The click
 * starts the notifier's pickAndHashFile() as a detached task; nothing is returned to this widget
 * directly. The results arrive in the state passed to render(), which fills and shows the labels,
 * so the labels have no content until then.
 */
#include "verification/widgets/import_step.h"

#include "identity/widgets/notice_box.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "verification/services/format_file_size.h"
#include "verification/verification_providers.h"
#include "verification/widgets/verification_icons.h"
#include "widgets/busy_icon_button.h"
#include "widgets/text_label.h"

#include <QVBoxLayout>

namespace quorvantis::verification {

ImportStep::ImportStep(framework::state::ProviderContainer& container, HashVerifierForm form, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_form(form) {
    const QString prefix = formPrefix(form);
    setObjectName(prefix + QStringLiteral("ImportStep"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_import = new framework::BusyIconButton(prefix + QStringLiteral("Import"),
                                             m_localisation.tr("hash_verifier.import_button"),
                                             m_localisation.tr("hash_verifier.computing"),
                                             VerificationIcons::upload(framework::AppTheme::onPrimary));
    connect(m_import, &QPushButton::clicked, this, [this] {
        framework::startDetached(m_container.notifier(hashVerifierProvider).pickAndHashFile());
    });
    column->addWidget(m_import);
    m_fileName = framework::textLabel(prefix + QStringLiteral("FileName"), {}, framework::TextStyles::body(),
                                      framework::Palette::ink);
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_fileName);
    m_fileSize = framework::textLabel(prefix + QStringLiteral("FileSize"), {},
                                      framework::TextStyles::caption(), framework::Palette::mutedText);
    column->addWidget(m_fileSize);
    m_error =
        new identity::NoticeBox(prefix + QStringLiteral("ImportError"), identity::NoticeBox::Tone::error, {});
    column->addWidget(m_error);
}

// Each part follows its own field of the state: the name and size can stay visible while the
// button is busy or an error shows. A label whose value is absent is hidden and keeps its old
// text, which is replaced before it is shown with a new value.
void ImportStep::render(const HashVerifierState& state) {
    m_import->setBusy(state.hashPhase == HashPhase::computing);
    const bool desktop = m_form == HashVerifierForm::desktop;
    m_fileName->setVisible(state.fileName.has_value());
    if (state.fileName.has_value()) {
        m_fileName->setText(desktop
                                ? m_localisation.tr("ui.hash_verifier_desktop_layout.fichier",
                                                    {{QStringLiteral("fileName"), *state.fileName}})
                                : m_localisation.tr("hash_verifier.file_name").remove(QStringLiteral("{}")) +
                                      *state.fileName);
    }
    m_fileSize->setVisible(state.fileSize.has_value());
    if (state.fileSize.has_value()) {
        const QString size = formatFileSize(m_localisation, *state.fileSize);
        m_fileSize->setText(
            desktop ? m_localisation.tr("ui.hash_verifier_desktop_layout.taille",
                                        {{QStringLiteral("formatSize"), size}})
                    : m_localisation.tr("hash_verifier.file_size").remove(QStringLiteral("{}")) + size);
    }
    // Both the phase and a message are required, so an error left in the state does not show
    // during a new computation, nor does an empty box appear.
    const bool failed = state.hashPhase == HashPhase::error && state.hashError.has_value();
    m_error->setVisible(failed);
    // The state keeps the failure's string form; the screen shows it without the "Exception: " prefix.
    static const QString prefix = QStringLiteral("Exception: ");
    const QString error = state.hashError.value_or(QString());
    // Only one leading prefix is cut: "Exception: no access" becomes "no access", while the same
    // words later in the message stay. Without an error the text is set to empty.
    m_error->setText(error.startsWith(prefix) ? error.mid(prefix.size()) : error);
}

} // namespace quorvantis::verification

#include "moc_import_step.cpp"
