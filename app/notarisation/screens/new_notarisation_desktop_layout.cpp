#include "notarisation/screens/new_notarisation_desktop_layout.h"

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
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"
#include "widgets/page_app_bar.h"
#include "widgets/plain_label.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

namespace {

using framework::Palette;

constexpr int kQuotaSteps = 1000;

QPixmap glyph(int side, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

QPixmap documentGlyph() {
    return glyph(20, [](QPainter& painter) {
        painter.setPen(QPen(Palette::gold, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolygon(QPolygonF(
            {QPointF(5, 2.5), QPointF(12, 2.5), QPointF(16, 6.5), QPointF(16, 17.5), QPointF(5, 17.5)}));
        painter.drawLine(QPointF(8, 10), QPointF(13, 10));
        painter.drawLine(QPointF(8, 13.5), QPointF(13, 13.5));
    });
}

QIcon removeIcon() {
    return QIcon(glyph(18, [](QPainter& painter) {
        painter.setPen(QPen(Palette::draftRed, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5, 5), QPointF(13, 13));
        painter.drawLine(QPointF(13, 5), QPointF(5, 13));
    }));
}

QPixmap trendGlyph() {
    return glyph(16, [](QPainter& painter) {
        painter.setPen(QPen(Palette::gold, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(
            QPolygonF({QPointF(2, 12), QPointF(6.5, 7.5), QPointF(9.5, 10), QPointF(14, 4.5)}));
        painter.drawPolyline(QPolygonF({QPointF(10.5, 4.5), QPointF(14, 4.5), QPointF(14, 8)}));
    });
}

QLabel* darkText(const QString& objectName, const QString& text, const QFont& font, const QColor& colour) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

QScrollArea* scrollOver(const QString& objectName, QWidget* content) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace

NewNotarisationDesktopLayout::NewNotarisationDesktopLayout(framework::state::ProviderContainer& container,
                                                           NewNotarisationLayoutInputs inputs,
                                                           QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_inputs(std::move(inputs))
    , m_ref(container) {
    setObjectName(QStringLiteral("newNotarisationDesktopLayout"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new framework::PageAppBar(QStringLiteral("newNotarisationDesktop"),
                                              m_localisation.tr("notarisation.new.title"),
                                              m_localisation.tr("ui.page_app_bar.retour")));
    m_body = new QWidget();
    m_body->setObjectName(QStringLiteral("newNotarisationDesktopBody"));
    auto* columns = new QHBoxLayout(m_body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(scrollOver(QStringLiteral("newNotarisationDesktopFormScroll"), formColumn()), 6);
    columns->addWidget(settingsColumn(), 4);
    page->addWidget(m_body, 1);
    m_console = new ConsoleOverlay(*this, *m_body, NotarisationConsolePanel::Form::desktop, container,
                                   *m_inputs.consoleLines);

    m_ref.watch(billing::billingInfoProvider, [this](const auto& value) {
        const auto* info = value.valueOrNull();
        m_billing =
            info != nullptr && info->has_value() ? std::make_unique<billing::BillingInfo>(**info) : nullptr;
        refresh();
    });
}

NewNotarisationDesktopLayout::~NewNotarisationDesktopLayout() = default;

NotarisationConsolePanel* NewNotarisationDesktopLayout::consolePanel() const {
    return m_console->panel();
}

QWidget* NewNotarisationDesktopLayout::formColumn() {
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("newNotarisationDesktopForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(40, 28, 40, 40);
    column->setSpacing(0);

    QFont heading = framework::TextStyles::title();
    heading.setPixelSize(18);
    column->addWidget(
        darkText(QStringLiteral("newNotarisationDesktopImportHeading"),
                 m_localisation.tr("ui.new_notarisation_desktop_layout.selection_et_import_de_documents"),
                 heading, Palette::ink));
    column->addSpacing(14);
    m_importZone = new ImportZone(QStringLiteral("newNotarisationDesktopImportZone"), true);
    m_importZone->setMinimumHeight(170);
    connect(m_importZone, &ImportZone::clicked, this, [this] {
        if (!m_state.isProcessing) {
            framework::startDetached(m_inputs.onPickFiles());
        }
    });
    column->addWidget(m_importZone);

    column->addSpacing(18);
    m_filesHeading = darkText(QStringLiteral("newNotarisationDesktopFilesHeading"), {},
                              framework::TextStyles::label(), Palette::ink);
    column->addWidget(m_filesHeading);
    auto* rows = new QWidget();
    rows->setObjectName(QStringLiteral("newNotarisationDesktopFileRows"));
    m_fileRows = new QVBoxLayout(rows);
    m_fileRows->setContentsMargins(0, 8, 0, 10);
    m_fileRows->setSpacing(6);
    column->addWidget(rows);

    column->addWidget(form_widgets::fieldLabel(QStringLiteral("newNotarisationDesktopTitleLabel"),
                                               m_localisation.tr("notarisation.new.meta_title")));
    column->addSpacing(6);
    m_title = form_widgets::lineField(
        QStringLiteral("newNotarisationDesktopTitle"),
        m_localisation.tr("ui.new_notarisation_desktop_layout.ex_constat_de_degat_des"));
    m_inputs.titleController->attach(*m_title);
    column->addWidget(m_title);
    m_titleError = form_widgets::errorLabel(QStringLiteral("newNotarisationDesktopTitleError"));
    column->addWidget(m_titleError);
    column->addSpacing(16);

    column->addWidget(form_widgets::fieldLabel(QStringLiteral("newNotarisationDesktopDescriptionLabel"),
                                               m_localisation.tr("notarisation.new.meta_desc")));
    column->addSpacing(6);
    m_description = form_widgets::descriptionField(
        QStringLiteral("newNotarisationDesktopDescription"),
        m_localisation.tr("ui.new_notarisation_desktop_layout.details_complementaires_geolocalisation"), 4);
    m_inputs.descriptionController->attach(*m_description);
    column->addWidget(m_description);
    column->addSpacing(16);

    column->addWidget(form_widgets::fieldLabel(
        QStringLiteral("newNotarisationDesktopPasswordLabel"),
        m_localisation.tr("ui.new_notarisation_desktop_layout.mot_de_passe_du_coffre")));
    column->addSpacing(6);
    m_password = form_widgets::lineField(
        QStringLiteral("newNotarisationDesktopPassword"),
        m_localisation.tr("ui.new_notarisation_desktop_layout.cle_secrete_de_chiffrement_local"), true);
    m_inputs.passwordController->attach(*m_password);
    column->addWidget(m_password);
    m_passwordError = form_widgets::errorLabel(QStringLiteral("newNotarisationDesktopPasswordError"));
    column->addWidget(m_passwordError);
    column->addStretch();
    return form;
}

QWidget* NewNotarisationDesktopLayout::settingsColumn() {
    auto* panel = new QFrame();
    panel->setObjectName(QStringLiteral("newNotarisationDesktopSettings"));
    panel->setStyleSheet(QStringLiteral("#newNotarisationDesktopSettings { background: %1; }")
                             .arg(Palette::darkColumn.name()));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(0);
    QFont heading = framework::TextStyles::title();
    heading.setPixelSize(18);
    column->addWidget(darkText(QStringLiteral("newNotarisationDesktopSettingsHeading"),
                               m_localisation.tr("ui.new_notarisation_desktop_layout.parametres_d_ancrage"),
                               heading, Palette::white));
    column->addSpacing(16);
    column->addWidget(darkText(QStringLiteral("newNotarisationDesktopAnchoringLabel"),
                               m_localisation.tr("notarisation.new.anchoring_type_label"),
                               framework::TextStyles::label(), Palette::sidebarMutedText));
    column->addSpacing(8);
    m_options = new AnchoringTypeOptions(QStringLiteral("newNotarisationDesktopAnchoring"),
                                         AnchoringTypeOptions::Tone::dark, m_localisation);
    connect(m_options, &AnchoringTypeOptions::chosen, this, [this](AnchoringType type) {
        if (!m_state.isProcessing) {
            m_inputs.onAnchoringTypeChanged(type);
        }
    });
    column->addWidget(m_options);

    m_storage = new QWidget();
    m_storage->setObjectName(QStringLiteral("newNotarisationDesktopStorage"));
    auto* storage = new QVBoxLayout(m_storage);
    storage->setContentsMargins(0, 22, 0, 0);
    storage->setSpacing(8);
    storage->addWidget(
        darkText(QStringLiteral("newNotarisationDesktopStorageLabel"),
                 m_localisation.tr("ui.new_notarisation_desktop_layout.espace_de_stockage_coffre_fort"),
                 framework::TextStyles::label(), Palette::sidebarMutedText));
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("newNotarisationDesktopStorageBox"));
    box->setStyleSheet(
        QStringLiteral("#newNotarisationDesktopStorageBox { background: %1; border: 1px solid %2;"
                       " border-radius: 12px; }")
            .arg(Palette::darkPanel.name(), Palette::darkPanelBorder.name()));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 12, 14, 14);
    boxColumn->setSpacing(10);
    auto* quotaRow = new QHBoxLayout();
    quotaRow->addWidget(darkText(QStringLiteral("newNotarisationDesktopQuotaLabel"),
                                 m_localisation.tr("ui.new_notarisation_desktop_layout.quota_utilise"),
                                 framework::TextStyles::caption(), Palette::sidebarMutedText),
                        1);
    m_quota = darkText(QStringLiteral("newNotarisationDesktopQuota"), {}, framework::TextStyles::label(),
                       Palette::white);
    m_quota->setWordWrap(false);
    quotaRow->addWidget(m_quota);
    boxColumn->addLayout(quotaRow);
    m_quotaBar = new QProgressBar();
    m_quotaBar->setObjectName(QStringLiteral("newNotarisationDesktopQuotaBar"));
    m_quotaBar->setRange(0, kQuotaSteps);
    m_quotaBar->setTextVisible(false);
    m_quotaBar->setFixedHeight(6);
    m_quotaBar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                       " QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(Palette::darkPanelBorder.name(), Palette::gold.name()));
    boxColumn->addWidget(m_quotaBar);
    m_projection = new QWidget();
    auto* projection = new QHBoxLayout(m_projection);
    projection->setContentsMargins(0, 0, 0, 0);
    projection->setSpacing(6);
    auto* trend = new QLabel();
    trend->setPixmap(trendGlyph());
    projection->addWidget(trend);
    m_projectionText = darkText(QStringLiteral("newNotarisationDesktopProjection"), {},
                                framework::TextStyles::caption(), Palette::gold);
    projection->addWidget(m_projectionText, 1);
    boxColumn->addWidget(m_projection);
    storage->addWidget(box);
    column->addWidget(m_storage);

    column->addStretch(1);
    column->addSpacing(20);
    m_cost = new NotarisationCostPanel(QStringLiteral("newNotarisationDesktopCostPanel"),
                                       NotarisationCostPanel::Form::desktop, m_localisation);
    connect(m_cost, &NotarisationCostPanel::startRequested, this,
            [this] { framework::startDetached(m_inputs.onStart(false)); });
    connect(m_cost, &NotarisationCostPanel::draftRequested, this,
            [this] { framework::startDetached(m_inputs.onStart(true)); });
    connect(m_cost, &NotarisationCostPanel::rechargeRequested, this, [this] { shell::openBilling(*this); });
    column->addWidget(m_cost);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollOver(QStringLiteral("newNotarisationDesktopSettingsScroll"), content));
    return panel;
}

void NewNotarisationDesktopLayout::render(const NewNotarisationViewState& state) {
    m_state = state;
    refresh();
}

void NewNotarisationDesktopLayout::refresh() {
    const bool processing = m_state.isProcessing;
    const int count = int(m_state.pickedFiles.size());
    m_importZone->setInert(processing);
    m_importZone->setLines(
        count > 0
            ? m_localisation.tr("ui.new_notarisation_desktop_layout.fichier_s_importe_s",
                                {{QStringLiteral("length"), QString::number(count)}})
            : m_localisation.tr("ui.new_notarisation_desktop_layout.cliquez_pour_importer_vos_fichiers"),
        m_localisation.tr("ui.new_notarisation_desktop_layout.formats_acceptes_pdf_docx_images"));
    renderFiles();
    m_title->setEnabled(!processing);
    m_description->setEnabled(!processing);
    m_password->setEnabled(!processing);
    m_options->setSelected(m_state.anchoringType);
    m_options->setChoosable(!processing);

    const NotarisationCostSummary summary = NotarisationCostSummary::of(
        m_billing.get(), m_state.pickedFiles, m_state.anchoringType, m_inputs.computeCost);
    m_storage->setVisible(summary.billingAvailable);
    m_quota->setText(summary.quotaText());
    m_quotaBar->setValue(int(std::clamp(summary.usedFraction, 0.0, 1.0) * kQuotaSteps));
    m_projection->setVisible(count > 0 && m_state.anchoringType == AnchoringType::fullArchive);
    m_projectionText->setText(m_localisation.tr(
        "ui.new_notarisation_desktop_layout.projete_apres_ancrage",
        {{QStringLiteral("toStringAsFixed"), QString::number(summary.projectedFraction * 100, 'f', 1)}}));
    m_cost->present(summary, processing);

    m_console->update(processing, m_state.currentStep, m_state.progress);
}

void NewNotarisationDesktopLayout::renderFiles() {
    const int count = int(m_state.pickedFiles.size());
    m_filesHeading->setVisible(count > 0);
    m_fileRows->parentWidget()->setVisible(count > 0);
    m_filesHeading->setText(
        m_localisation.tr("ui.new_notarisation_desktop_layout.fichiers_inclus_dans_l_ancrage",
                          {{QStringLiteral("length"), QString::number(count)}}));
    if (m_rowsShown != m_state.pickedFiles) {
        while (QLayoutItem* item = m_fileRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int index = 0; index < count; ++index) {
            m_fileRows->addWidget(fileRow(index, m_state.pickedFiles[index]));
        }
        m_rowsShown = m_state.pickedFiles;
    }
    // Lengths are read again at every redraw: a file may have changed or gone since it was picked.
    for (int index = 0; index < count; ++index) {
        const QString& path = m_state.pickedFiles[index];
        findChild<QLabel*>(QStringLiteral("newNotarisationDesktopFileSize%1").arg(index))
            ->setText(m_localisation.tr(
                "ui.new_notarisation_desktop_layout.mo",
                {{QStringLiteral("size"), QString::number(picked_files::fileSizeMiB(path), 'f', 2)}}));
        findChild<QToolButton*>(QStringLiteral("newNotarisationDesktopRemoveFile%1").arg(index))
            ->setEnabled(!m_state.isProcessing);
    }
}

QWidget* NewNotarisationDesktopLayout::fileRow(int index, const QString& path) {
    auto* row = new QFrame();
    row->setObjectName(QStringLiteral("newNotarisationDesktopFileRow%1").arg(index));
    row->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                           .arg(row->objectName(), Palette::white.name(), Palette::lightBorder.name()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 8, 8);
    line->setSpacing(10);
    auto* icon = new QLabel();
    icon->setPixmap(documentGlyph());
    line->addWidget(icon);
    auto* name = new framework::ElidedLabel(picked_files::baseFileName(path));
    name->setObjectName(QStringLiteral("newNotarisationDesktopFileName%1").arg(index));
    name->setFont(framework::TextStyles::body());
    name->setToolTip(path);
    line->addWidget(name, 1);
    auto* size = new framework::PlainLabel();
    size->setObjectName(QStringLiteral("newNotarisationDesktopFileSize%1").arg(index));
    size->setFont(framework::TextStyles::caption());
    size->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    line->addWidget(size);
    auto* remove = new QToolButton();
    remove->setObjectName(QStringLiteral("newNotarisationDesktopRemoveFile%1").arg(index));
    remove->setIcon(removeIcon());
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    connect(remove, &QToolButton::clicked, this, [this, index] { m_inputs.onRemoveFile(index); });
    line->addWidget(remove);
    return row;
}

bool NewNotarisationDesktopLayout::validateForm() {
    const bool titleValid = form_rules::titleIsValid(m_inputs.titleController->text());
    const bool passwordValid = form_rules::passwordIsValid(m_inputs.passwordController->text());
    m_titleError->setText(m_localisation.tr("ui.new_notarisation_desktop_layout.champ_requis"));
    m_titleError->setVisible(!titleValid);
    m_passwordError->setText(m_localisation.tr("ui.new_notarisation_desktop_layout.le_mot_de_passe_doit"));
    m_passwordError->setVisible(!passwordValid);
    return titleValid && passwordValid;
}

void NewNotarisationDesktopLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::paper);
}

} // namespace quorvantis::notarisation

#include "moc_new_notarisation_desktop_layout.cpp"
