/*
 * Shows one of four stacked pages according to what workspaceProvider holds. The constructor
 * builds the pages once and then watches the provider; each notification runs render, which reads
 * the provider afresh and tests for an error, a missing value and an empty list, in that order,
 * before it shows the cards. showList rebuilds the cards only when the list differs from the one
 * last drawn. The buttons of the empty page go to the opening object, and a tapped card hands its
 * workspace id to the callback.
 */
#include "workspaces/screens/workspace_hub_body.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "sizing/adaptive_sizing_provider.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/text_label.h"
#include "workspaces/screens/provider_error_text.h"
#include "workspaces/screens/workspace_hub_opening.h"
#include "workspaces/widgets/workspace_glyph.h"
#include "workspaces/workspace_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::AppButton;
using framework::Palette;
using framework::TextStyles;

namespace {

// The texts of a form of the hub.
struct HubTexts {
    const char* error;
    const char* emptyTitle;
    const char* emptyText;
    const char* create;
    const char* join;
};
// These are translation keys, looked up with tr when needed. The values are matched to the fields
// by position and all have the same type, so the compiler would not notice two of them swapped.
constexpr HubTexts kDesktopHubTexts{"ui.workspace_hub_desktop_layout.erreur_de_chargement",
                                    "ui.workspace_hub_desktop_layout.aucun_espace_de_travail",
                                    "ui.workspace_hub_desktop_layout.creez_ou_rejoignez_un_espace",
                                    "ui.workspace_hub_desktop_layout.creer_un_workspace",
                                    "ui.workspace_hub_desktop_layout.rejoindre_via_code"};
constexpr HubTexts kMobileHubTexts{
    "ui.workspace_hub_screen.erreur", "ui.workspace_hub_screen.aucun_workspace_actif",
    "ui.workspace_hub_screen.creez_un_espace_de_travail", "ui.workspace_hub_screen.creer_un_workspace",
    "ui.workspace_hub_screen.rejoindre_via_code"};

const HubTexts& textsOf(WorkspaceHubCard::Form form) {
    return form == WorkspaceHubCard::Form::desktop ? kDesktopHubTexts : kMobileHubTexts;
}

} // namespace

// The opening object is kept by reference and used on each press of a button, so it must outlive
// this widget.
WorkspaceHubBody::WorkspaceHubBody(framework::state::ProviderContainer& container,
                                   WorkspaceHubCard::Form form, const WorkspaceHubOpening& opening,
                                   OnOpen onOpen, QWidget* parent)
    : QWidget(parent)
    , m_texts(*container.read(framework::localisationProvider))
    , m_form(form)
    , m_opening(opening)
    , m_onOpen(std::move(onOpen))
    , m_states(new QStackedWidget())
    , m_ref(container) {
    setObjectName(QStringLiteral("workspaceHubBody"));
    m_states->setObjectName(QStringLiteral("workspaceHubStates"));
    m_loading = new QWidget();
    m_loading->setObjectName(QStringLiteral("workspaceHubLoading"));
    auto* spinner = new framework::CircularProgressIndicator();
    spinner->setColor(Palette::gold);
    (new QVBoxLayout(m_loading))->addWidget(spinner, 0, Qt::AlignCenter);
    // Starts empty: render fills in the text, which depends on the error.
    m_error = framework::textLabel(QStringLiteral("workspaceHubError"), QString(), TextStyles::body(),
                                   Palette::workspaceDangerRed);
    m_error->setAlignment(Qt::AlignCenter);
    // buildEmpty reads m_texts, m_form and m_opening, all set by the initialisers above.
    m_empty = buildEmpty();
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("workspaceHubList"));
    m_cards = new QVBoxLayout(list);
    m_cards->setContentsMargins(form == WorkspaceHubCard::Form::desktop ? 32 : 16, 8,
                                form == WorkspaceHubCard::Form::desktop ? 32 : 16, 16);
    m_cards->setSpacing(12);
    m_listPage = new QScrollArea();
    m_listPage->setObjectName(QStringLiteral("workspaceHubListScroll"));
    m_listPage->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the width of the viewport, so the cards stretch with the window.
    m_listPage->setWidgetResizable(true);
    m_listPage->viewport()->setAutoFillBackground(false);
    m_listPage->setWidget(list);
    // setWidget turns the background fill on for the widget it receives, so it must be turned off
    // after that call, not before.
    list->setAutoFillBackground(false);
    if (form == WorkspaceHubCard::Form::desktop) {
        m_listPage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    // The casts give the braced list a single element type. The order of the pages does not
    // matter, as render selects them by pointer.
    for (QWidget* page :
         {m_loading, static_cast<QWidget*>(m_error), m_empty, static_cast<QWidget*>(m_listPage)}) {
        m_states->addWidget(page);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);
    // Comes after the pages are built, since render uses the error label, the list page and its
    // layout. The value passed in is ignored because render reads the provider itself.
    m_ref.watch(workspaceProvider, [this](const auto&) { render(); });
}

QWidget* WorkspaceHubBody::buildEmpty() {
    const HubTexts& keys = textsOf(m_form);
    auto* empty = new QWidget();
    empty->setObjectName(QStringLiteral("workspaceHubEmpty"));
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    // One part of the spare height goes above and two below, so the block sits above the middle:
    // of 300 spare pixels, about 100 are on top.
    column->addStretch(1);
    column->addWidget(
        workspaceRoundBadge(QStringLiteral("workspaceHubEmptyBadge"), WorkspaceGlyph::people, Palette::gold),
        0, Qt::AlignHCenter);
    QFont titleFont = TextStyles::title();
    titleFont.setWeight(QFont::Bold);
    QLabel* title = framework::textLabel(QStringLiteral("workspaceHubEmptyTitle"),
                                         m_texts.tr(keys.emptyTitle), titleFont, Palette::ink);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* text = framework::textLabel(QStringLiteral("workspaceHubEmptyText"), m_texts.tr(keys.emptyText),
                                        TextStyles::body(), Palette::mutedText);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* create = new AppButton(QStringLiteral("workspaceHubEmptyCreate"), m_texts.tr(keys.create));
    auto* join = new AppButton(QStringLiteral("workspaceHubEmptyJoin"), m_texts.tr(keys.join),
                               AppButton::Kind::outlined);
    // Only the mobile form recolours the join button. The single argument fills both places marked
    // %1, so text and border share the colour.
    if (m_form == WorkspaceHubCard::Form::mobile) {
        join->setStyleSheet(
            QStringLiteral("color: %1; border-color: %1;").arg(Palette::workspaceAdminBlue.name()));
    }
    for (AppButton* button : {create, join}) {
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    connect(create, &QPushButton::clicked, this, [this] { m_opening.openCreate(); });
    connect(join, &QPushButton::clicked, this, [this] { m_opening.openJoin(); });
    column->addLayout(buttons);
    column->addStretch(2);
    return empty;
}

void WorkspaceHubBody::render() {
    const auto& value = m_ref.container().read(workspaceProvider);
    // Tested before the value, so an error is shown even if a value is present as well.
    if (value.hasError()) {
        m_error->setText(
            m_texts.tr(textsOf(m_form).error, {{QStringLiteral("e"), providerErrorText(value.error())}}));
        m_states->setCurrentWidget(m_error);
        return;
    }
    const WorkspaceState* state = value.valueOrNull();
    // Neither an error nor a value: the first load has not finished.
    if (state == nullptr) {
        m_states->setCurrentWidget(m_loading);
        return;
    }
    // Leaves m_shown and the old cards untouched. They are out of sight, and showList replaces
    // them if a different list follows.
    if (state->workspaces.empty()) {
        m_states->setCurrentWidget(m_empty);
        return;
    }
    // Filled before the page is switched, so that outdated cards do not appear first.
    showList(state->workspaces);
    m_states->setCurrentWidget(m_listPage);
}

// m_shown holds nothing at first and then equals no list, so the first call always builds the
// cards. Later calls with an equal list keep them, and the scroll position with them.
void WorkspaceHubBody::showList(const std::vector<WorkspaceModel>& workspaces) {
    if (m_shown == workspaces) {
        return;
    }
    m_shown = workspaces;
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so the card goes first. The closing
        // stretch has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    const framework::AdaptiveSizing& sizing = m_ref.container().read(framework::adaptiveSizingProvider);
    for (const WorkspaceModel& workspace : workspaces) {
        auto* card = new WorkspaceHubCard(m_texts, workspace, m_form, sizing);
        // The id is copied into the handler, since the handler lives on after the loop's reference
        // is gone.
        connect(card, &framework::TappableCard::tapped, this, [this, id = workspace.id] { m_onOpen(id); });
        m_cards->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out. It
    // is removed along with the cards on the next rebuild.
    m_cards->addStretch(1);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_hub_body.cpp"
