/*
 * Builds the wide hub as a stack of three pages, and lets the authentication state decide which
 * one shows. The constructor makes the pages first and subscribes last, because the subscription's
 * callback reaches into both the stack and the sidebar slot. A value that carries a user goes
 * first to the sidebar slot, which builds or keeps its sidebar, and then brings the full page
 * forward. The buttons and the list hand their clicks to the shared opening object, so navigation
 * is not decided here.
 */
#include "workspaces/screens/workspace_hub_desktop_layout.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/text_label.h"
#include "workspaces/screens/workspace_hub_body.h"
#include "workspaces/screens/workspace_hub_opening.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::AppButton;
using framework::Palette;
using framework::TextStyles;

// The text catalogue is kept by reference, so the object read from the provider must outlive this
// widget. The opening object is also only referenced, by the click handlers set up in buildPage.
WorkspaceHubDesktopLayout::WorkspaceHubDesktopLayout(framework::state::ProviderContainer& container,
                                                     const WorkspaceHubOpening& opening, QWidget* parent)
    : QWidget(parent)
    , m_texts(*container.read(framework::localisationProvider))
    , m_states(new QStackedWidget())
    , m_ref(container) {
    setObjectName(QStringLiteral("workspaceHubDesktopLayout"));
    m_loading = new QWidget();
    m_loading->setObjectName(QStringLiteral("workspaceHubDesktopLoading"));
    auto* spinner = new framework::CircularProgressIndicator();
    spinner->setColor(Palette::gold);
    (new QVBoxLayout(m_loading))->addWidget(spinner, 0, Qt::AlignCenter);
    m_failed = new QWidget();
    m_failed->setObjectName(QStringLiteral("workspaceHubDesktopEmptyPage"));
    m_page = buildPage(container, opening);
    // The loading page goes in first because a QStackedWidget makes its first page current, so the
    // indicator stands until the callback chooses otherwise.
    for (QWidget* page : {m_loading, m_failed, m_page}) {
        m_states->addWidget(page);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);
    // The error test comes first, so a state that carries an error shows the failed page even if
    // it also holds a value.
    m_ref.watch(auth::authStateProvider, [this](const auto& value) {
        if (value.hasError()) {
            m_states->setCurrentWidget(m_failed);
            return;
        }
        // Two levels of absence meet here: a null pointer means no value yet and keeps the
        // indicator, while a present but empty optional means nobody is signed in and still shows
        // the page, with an empty e-mail.
        const auto* user = value.valueOrNull();
        if (user == nullptr) {
            m_states->setCurrentWidget(m_loading);
            return;
        }
        // The sidebar is filled before the page is raised, so the page does not appear first
        // without it.
        m_sidebar->showUser(user->has_value() ? (*user)->email : QString());
        m_states->setCurrentWidget(m_page);
    });
}

QWidget* WorkspaceHubDesktopLayout::buildPage(framework::state::ProviderContainer& container,
                                              const WorkspaceHubOpening& opening) {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("workspaceHubDesktopPage"));
    m_row = new QHBoxLayout(page);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // The slot adds nothing to the row yet. It inserts its sidebar at index 0 on the first
    // showUser, ahead of the content column added at the end of this method.
    m_sidebar = std::make_unique<WorkspaceSidebarSlot>(m_texts, *m_row);
    auto* content = new QVBoxLayout();
    content->setContentsMargins(0, 28, 0, 0);
    content->setSpacing(16);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(32, 0, 32, 0);
    header->setSpacing(12);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    titles->addWidget(framework::textLabel(QStringLiteral("workspaceHubDesktopTitle"),
                                           m_texts.tr("ui.workspace_hub_desktop_layout.espaces_de_travail"),
                                           TextStyles::title(), Palette::ink));
    titles->addWidget(framework::textLabel(
        QStringLiteral("workspaceHubDesktopSubtitle"),
        m_texts.tr("ui.workspace_hub_desktop_layout.coffres_collaboratifs_chiffres_de_bout"),
        TextStyles::body(), Palette::mutedText));
    header->addLayout(titles, 1);
    auto* create = new AppButton(QStringLiteral("workspaceHubDesktopCreate"),
                                 m_texts.tr("ui.workspace_hub_desktop_layout.creer"));
    auto* join =
        new AppButton(QStringLiteral("workspaceHubDesktopJoin"),
                      m_texts.tr("ui.workspace_hub_desktop_layout.rejoindre"), AppButton::Kind::outlined);
    for (AppButton* button : {create, join}) {
        button->setCursor(Qt::PointingHandCursor);
        header->addWidget(button, 0, Qt::AlignVCenter);
    }
    // Both handlers capture the reference, not a copy, so the opening object must live as long as
    // these buttons can be clicked.
    connect(create, &QPushButton::clicked, this, [&opening] { opening.openCreate(); });
    connect(join, &QPushButton::clicked, this, [&opening] { opening.openJoin(); });
    content->addLayout(header);
    // The stretch of 1 gives the list the height that the header leaves free.
    content->addWidget(new WorkspaceHubBody(container, WorkspaceHubCard::Form::desktop, opening,
                                            [&opening](const QString& id) { opening.openAtOnce(id); }),
                       1);
    m_row->addLayout(content, 1);
    return page;
}

} // namespace quorvantis::workspaces

#include "moc_workspace_hub_desktop_layout.cpp"
