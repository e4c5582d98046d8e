/*
 * Creates the widgets of the new-notarisation form once and ties them to the screen in both
 * directions: user actions call the operations in m_inputs, and render writes each new state into
 * the widgets. render also keeps m_processing, which the import and anchoring handlers test at the
 * moment of the click. The typed text is read through the controllers attached to the fields,
 * which is where validateForm takes it from. A layout has to call coverWithConsole before the
 * first render, since render uses the console without a null test.
 */
#include "notarisation/screens/new_notarisation_controls.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "notarisation/screens/anchoring_type_options.h"
#include "notarisation/screens/import_zone.h"
#include "notarisation/screens/notarisation_cost_panel.h"
#include "notarisation/screens/notarisation_form_rules.h"
#include "notarisation/screens/notarisation_form_widgets.h"
#include "notarisation/widgets/console_overlay.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "widgets/page_app_bar.h"
#include "widgets/text_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quorvantis::notarisation {

namespace {

using Form = NewNotarisationControls::Form;

// The keys each layout has its own text under.
struct FormKeys {
    // The two tables below fill these members by position, and all of them have the same type: a
    // swapped pair would compile and show the wrong text.
    const char* titleHint;
    const char* descriptionHint;
    const char* passwordLabel;
    const char* passwordHint;
    const char* titleRequired;
    const char* passwordTooShort;
};

constexpr FormKeys kDesktopKeys{
    framework::translationKey("ui.new_notarisation_desktop_layout.ex_constat_de_degat_des"),
    framework::translationKey("ui.new_notarisation_desktop_layout.details_complementaires_geolocalisation"),
    framework::translationKey("ui.new_notarisation_desktop_layout.mot_de_passe_du_coffre"),
    framework::translationKey("ui.new_notarisation_desktop_layout.cle_secrete_de_chiffrement_local"),
    framework::translationKey("ui.new_notarisation_desktop_layout.champ_requis"),
    framework::translationKey("ui.new_notarisation_desktop_layout.le_mot_de_passe_doit"),
};

constexpr FormKeys kMobileKeys{
    framework::translationKey("ui.new_notarisation_mobile_layout.ex_constat_de_degat_des"),
    framework::translationKey("ui.new_notarisation_mobile_layout.details_complementaires_geolocalisation"),
    framework::translationKey("ui.new_notarisation_mobile_layout.mot_de_passe_du_coffre"),
    framework::translationKey("ui.new_notarisation_mobile_layout.cle_secrete_de_chiffrement_local"),
    framework::translationKey("ui.new_notarisation_mobile_layout.champ_requis"),
    framework::translationKey("ui.new_notarisation_mobile_layout.le_mot_de_passe_doit"),
};

// The desktop shows four lines of description, mobile three.
constexpr int kDesktopDescriptionLines = 4;
constexpr int kMobileDescriptionLines = 3;

// The tables live as long as the program, so the returned reference can be kept.
const FormKeys& keysOf(Form form) {
    return form == Form::desktop ? kDesktopKeys : kMobileKeys;
}

QString prefixOf(Form form) {
    return form == Form::desktop ? QStringLiteral("newNotarisationDesktop")
                                 : QStringLiteral("newNotarisationMobile");
}

} // namespace

// The page is the QObject parent, so these controls are deleted with it and m_page stays valid for
// the handlers. The widgets get no parent here; they receive one when the layout places them. As
// inputs is moved into m_inputs, the body must use the member and not the parameter.
NewNotarisationControls::NewNotarisationControls(Form form, framework::state::ProviderContainer& container,
                                                 NewNotarisationLayoutInputs inputs, QWidget& page,
                                                 int labelPixelSize)
    : QObject(&page)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_container(container)
    , m_form(form)
    , m_inputs(std::move(inputs))
    , m_page(page) {
    const QString prefix = prefixOf(form);
    const FormKeys& keys = keysOf(form);
    const bool desktop = form == Form::desktop;
    m_appBar = new framework::PageAppBar(prefix, m_localisation.tr("notarisation.new.title"),
                                         m_localisation.tr("ui.page_app_bar.retour"));

    m_importZone = new ImportZone(prefix + QStringLiteral("ImportZone"), desktop);
    connect(m_importZone, &ImportZone::clicked, this, [this] {
        // A second barrier besides setInert, which already keeps the zone from emitting clicked
        // during a run.
        if (!m_processing) {
            // A slot cannot wait for a task, so the task is detached.
            framework::startDetached(m_inputs.onPickFiles());
        }
    });

    m_titleLabel = form_widgets::fieldLabel(prefix + QStringLiteral("TitleLabel"),
                                            m_localisation.tr("notarisation.new.meta_title"), labelPixelSize);
    m_title = form_widgets::lineField(prefix + QStringLiteral("Title"), m_localisation.tr(keys.titleHint));
    // The controllers are dereferenced without a test here and below, so the inputs must bring all
    // three.
    m_inputs.titleController->attach(*m_title);
    m_titleError = form_widgets::errorLabel(prefix + QStringLiteral("TitleError"));

    m_descriptionLabel =
        form_widgets::fieldLabel(prefix + QStringLiteral("DescriptionLabel"),
                                 m_localisation.tr("notarisation.new.meta_desc"), labelPixelSize);
    m_description = form_widgets::descriptionField(
        prefix + QStringLiteral("Description"), m_localisation.tr(keys.descriptionHint),
        desktop ? kDesktopDescriptionLines : kMobileDescriptionLines);
    m_inputs.descriptionController->attach(*m_description);

    m_passwordLabel = form_widgets::fieldLabel(prefix + QStringLiteral("PasswordLabel"),
                                               m_localisation.tr(keys.passwordLabel), labelPixelSize);
    m_password = form_widgets::lineField(prefix + QStringLiteral("Password"),
                                         m_localisation.tr(keys.passwordHint), true);
    m_inputs.passwordController->attach(*m_password);
    m_passwordError = form_widgets::errorLabel(prefix + QStringLiteral("PasswordError"));

    m_options = new AnchoringTypeOptions(
        prefix + QStringLiteral("Anchoring"),
        desktop ? AnchoringTypeOptions::Tone::dark : AnchoringTypeOptions::Tone::light, m_localisation);
    // The choice is only passed on, not kept here: the selection shown is the one render takes
    // from the state.
    connect(m_options, &AnchoringTypeOptions::chosen, this, [this](AnchoringType type) {
        if (!m_processing) {
            m_inputs.onAnchoringTypeChanged(type);
        }
    });

    m_cost = new NotarisationCostPanel(
        prefix + QStringLiteral("CostPanel"),
        desktop ? NotarisationCostPanel::Form::desktop : NotarisationCostPanel::Form::mobile, m_localisation);
    // Both buttons use the same operation; its flag is false for a real start and true for a
    // draft.
    connect(m_cost, &NotarisationCostPanel::startRequested, this,
            [this] { framework::startDetached(m_inputs.onStart(false)); });
    connect(m_cost, &NotarisationCostPanel::draftRequested, this,
            [this] { framework::startDetached(m_inputs.onStart(true)); });
    connect(m_cost, &NotarisationCostPanel::rechargeRequested, this, [this] { shell::openBilling(m_page); });
}

// Valid only after coverWithConsole, as m_console is null until then.
NotarisationConsolePanel* NewNotarisationControls::consolePanel() const {
    return m_console->panel();
}

// Separate from the constructor because the layout builds the area only after these controls
// exist. A second call would replace the pointer, and the first overlay would get no more updates.
void NewNotarisationControls::coverWithConsole(QWidget& area) {
    m_console = new ConsoleOverlay(m_page, area,
                                   m_form == Form::desktop ? NotarisationConsolePanel::Form::desktop
                                                           : NotarisationConsolePanel::Form::mobile,
                                   m_container, *m_inputs.consoleLines);
}

void NewNotarisationControls::render(const NewNotarisationViewState& state,
                                     const NotarisationCostSummary& summary) {
    // Stored first, because the lines below and the click handlers read the member rather than the
    // state.
    m_processing = state.isProcessing;
    m_importZone->setInert(m_processing);
    m_title->setEnabled(!m_processing);
    m_description->setEnabled(!m_processing);
    m_password->setEnabled(!m_processing);
    // Set during a run too, so the choice stays visible while it cannot be changed.
    m_options->setSelected(state.anchoringType);
    m_options->setChoosable(!m_processing);
    m_cost->present(summary, m_processing);
    // The console goes once the proof is made, so the success dialog stands alone over the page.
    m_console->update(m_processing && !state.succeeded, state.currentStep, state.progress);
}

// Checks both fields before it returns, so two messages can show at once. A blank title with a
// good password, if the title rule refuses it, shows the title message, hides the password one and
// returns false. render leaves the messages alone, so they stay until the next call.
bool NewNotarisationControls::validateForm() {
    const FormKeys& keys = keysOf(m_form);
    const bool titleValid = form_rules::titleIsValid(m_inputs.titleController->text());
    const bool passwordValid = form_rules::passwordIsValid(m_inputs.passwordController->text());
    // The text is set even when the message stays hidden; only the visibility tells whether the
    // field is valid.
    m_titleError->setText(m_localisation.tr(keys.titleRequired));
    m_titleError->setVisible(!titleValid);
    m_passwordError->setText(m_localisation.tr(keys.passwordTooShort));
    m_passwordError->setVisible(!passwordValid);
    return titleValid && passwordValid;
}

} // namespace quorvantis::notarisation
