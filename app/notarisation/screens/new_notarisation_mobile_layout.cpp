#include "notarisation/screens/new_notarisation_mobile_layout.h"

#include "billing/billing_providers.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "notarisation/screens/anchoring_type_options.h"
#include "notarisation/screens/import_zone.h"
#include "notarisation/screens/notarisation_cost_panel.h"
#include "notarisation/screens/notarisation_cost_summary.h"
#include "notarisation/screens/notarisation_form_rules.h"
#include "notarisation/screens/notarisation_form_widgets.h"
#include "notarisation/screens/picked_files.h"
#include "notarisation/widgets/console_overlay.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "sizing/adaptive_sizing_provider.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/page_app_bar.h"
#include "widgets/text_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

namespace {

constexpr double kBytesPerMiB = 1048576.0;

} // namespace

NewNotarisationMobileLayout::NewNotarisationMobileLayout(framework::state::ProviderContainer& container,
                                                         NewNotarisationLayoutInputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_inputs(std::move(inputs))
    , m_ref(container) {
    setObjectName(QStringLiteral("newNotarisationMobileLayout"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new framework::PageAppBar(QStringLiteral("newNotarisationMobile"),
                                              m_localisation.tr("notarisation.new.title"),
                                              m_localisation.tr("ui.page_app_bar.retour")));
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("newNotarisationMobileScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* content = form();
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    m_body = scroll;
    page->addWidget(scroll, 1);
    m_console = new ConsoleOverlay(*this, *m_body, NotarisationConsolePanel::Form::mobile, container,
                                   *m_inputs.consoleLines);

    m_ref.watch(billing::billingInfoProvider, [this](const auto& value) {
        const auto* info = value.valueOrNull();
        m_billing =
            info != nullptr && info->has_value() ? std::make_unique<billing::BillingInfo>(**info) : nullptr;
        refresh();
    });
}

NewNotarisationMobileLayout::~NewNotarisationMobileLayout() = default;

NotarisationConsolePanel* NewNotarisationMobileLayout::consolePanel() const {
    return m_console->panel();
}

QWidget* NewNotarisationMobileLayout::form() {
    const framework::AdaptiveSizing& sizing = m_container.read(framework::adaptiveSizingProvider);
    const int side = int(sizing.w(20));
    const int gap = int(sizing.h(18));
    const int labelSize = std::max(12, int(sizing.sp(13)));
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("newNotarisationMobileForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(side, int(sizing.h(12)), side, int(sizing.h(28)));
    column->setSpacing(0);

    m_importZone = new ImportZone(QStringLiteral("newNotarisationMobileImportZone"), false);
    connect(m_importZone, &ImportZone::clicked, this, [this] {
        if (!m_state.isProcessing) {
            framework::startDetached(m_inputs.onPickFiles());
        }
    });
    column->addWidget(m_importZone);
    column->addSpacing(gap);

    column->addWidget(form_widgets::fieldLabel(QStringLiteral("newNotarisationMobileTitleLabel"),
                                               m_localisation.tr("notarisation.new.meta_title"), labelSize));
    column->addSpacing(6);
    m_title = form_widgets::lineField(
        QStringLiteral("newNotarisationMobileTitle"),
        m_localisation.tr("ui.new_notarisation_mobile_layout.ex_constat_de_degat_des"));
    m_inputs.titleController->attach(*m_title);
    column->addWidget(m_title);
    m_titleError = form_widgets::errorLabel(QStringLiteral("newNotarisationMobileTitleError"));
    column->addWidget(m_titleError);
    column->addSpacing(gap);

    column->addWidget(form_widgets::fieldLabel(QStringLiteral("newNotarisationMobileDescriptionLabel"),
                                               m_localisation.tr("notarisation.new.meta_desc"), labelSize));
    column->addSpacing(6);
    m_description = form_widgets::descriptionField(
        QStringLiteral("newNotarisationMobileDescription"),
        m_localisation.tr("ui.new_notarisation_mobile_layout.details_complementaires_geolocalisation"), 3);
    m_inputs.descriptionController->attach(*m_description);
    column->addWidget(m_description);
    column->addSpacing(gap);

    column->addWidget(form_widgets::fieldLabel(QStringLiteral("newNotarisationMobileAnchoringLabel"),
                                               m_localisation.tr("notarisation.new.anchoring_type_label"),
                                               labelSize));
    column->addSpacing(6);
    m_options = new AnchoringTypeOptions(QStringLiteral("newNotarisationMobileAnchoring"),
                                         AnchoringTypeOptions::Tone::light, m_localisation);
    connect(m_options, &AnchoringTypeOptions::chosen, this, [this](AnchoringType type) {
        if (!m_state.isProcessing) {
            m_inputs.onAnchoringTypeChanged(type);
        }
    });
    column->addWidget(m_options);
    column->addSpacing(gap);

    column->addWidget(form_widgets::fieldLabel(
        QStringLiteral("newNotarisationMobilePasswordLabel"),
        m_localisation.tr("ui.new_notarisation_mobile_layout.mot_de_passe_du_coffre"), labelSize));
    column->addSpacing(6);
    m_password = form_widgets::lineField(
        QStringLiteral("newNotarisationMobilePassword"),
        m_localisation.tr("ui.new_notarisation_mobile_layout.cle_secrete_de_chiffrement_local"), true);
    m_inputs.passwordController->attach(*m_password);
    column->addWidget(m_password);
    m_passwordError = form_widgets::errorLabel(QStringLiteral("newNotarisationMobilePasswordError"));
    column->addWidget(m_passwordError);
    column->addSpacing(int(sizing.h(24)));

    m_cost = new NotarisationCostPanel(QStringLiteral("newNotarisationMobileCostPanel"),
                                       NotarisationCostPanel::Form::mobile, m_localisation);
    connect(m_cost, &NotarisationCostPanel::startRequested, this,
            [this] { framework::startDetached(m_inputs.onStart(false)); });
    connect(m_cost, &NotarisationCostPanel::draftRequested, this,
            [this] { framework::startDetached(m_inputs.onStart(true)); });
    connect(m_cost, &NotarisationCostPanel::rechargeRequested, this, [this] { shell::openBilling(*this); });
    column->addWidget(m_cost);
    column->addStretch();
    return form;
}

void NewNotarisationMobileLayout::render(const NewNotarisationViewState& state) {
    m_state = state;
    refresh();
}

void NewNotarisationMobileLayout::refresh() {
    const bool processing = m_state.isProcessing;
    const int count = int(m_state.pickedFiles.size());
    m_importZone->setInert(processing);
    if (count == 0) {
        m_importZone->setLines(m_localisation.tr("notarisation.new.select_file"), {});
    } else {
        const QString named = count == 1 ? picked_files::baseFileName(m_state.pickedFiles.front())
                                         : QString::number(count) + QStringLiteral(" fichiers");
        const double sizeMb = double(picked_files::totalBytes(m_state.pickedFiles)) / kBytesPerMiB;
        m_importZone->setLines(
            m_localisation.trPositional("notarisation.new.file_selected", {named}),
            m_localisation.tr("ui.new_notarisation_mobile_layout.taille_totale_mo",
                              {{QStringLiteral("sizeMb"), QString::number(sizeMb, 'f', 2)}}));
    }
    m_title->setEnabled(!processing);
    m_description->setEnabled(!processing);
    m_password->setEnabled(!processing);
    m_options->setSelected(m_state.anchoringType);
    m_options->setChoosable(!processing);
    m_cost->present(NotarisationCostSummary::of(m_billing.get(), m_state.pickedFiles, m_state.anchoringType,
                                                m_inputs.computeCost),
                    processing);
    m_console->update(processing, m_state.currentStep, m_state.progress);
}

bool NewNotarisationMobileLayout::validateForm() {
    const bool titleValid = form_rules::titleIsValid(m_inputs.titleController->text());
    const bool passwordValid = form_rules::passwordIsValid(m_inputs.passwordController->text());
    m_titleError->setText(m_localisation.tr("ui.new_notarisation_mobile_layout.champ_requis"));
    m_titleError->setVisible(!titleValid);
    m_passwordError->setText(m_localisation.tr("ui.new_notarisation_mobile_layout.le_mot_de_passe_doit"));
    m_passwordError->setVisible(!passwordValid);
    return titleValid && passwordValid;
}

void NewNotarisationMobileLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), framework::Palette::paper);
}

} // namespace quorvantis::notarisation

#include "moc_new_notarisation_mobile_layout.cpp"
