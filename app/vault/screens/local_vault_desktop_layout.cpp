/*
 * Builds the wide vault page: a sidebar on the left, and a content column with a header above
 * VaultTabs. The tabs supply the counts and the operations; the header only mirrors them, redrawn
 * by renderHeader whenever the tabs emit rendered, and its button calls back into the tabs. The
 * signed-in user comes separately from the watched authentication state, which leads showUser to
 * build or replace the sidebar. The constructor therefore needs the tabs before it first draws the
 * header.
 */
#include "vault/screens/local_vault_desktop_layout.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_entry.h"
#include "state/widget_ref.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/screens/vault_tabs.h"
#include "widgets/after_first_frame.h"
#include "widgets/progress_button.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::vault {

using framework::Palette;
using framework::TextStyles;

LocalVaultDesktopLayout::LocalVaultDesktopLayout(framework::state::ProviderContainer& container,
                                                 std::shared_ptr<VaultSession> session, QWidget* parent)
    : QWidget(parent)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_ref(std::make_unique<framework::state::WidgetRef>(container))
    , m_row(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("localVaultDesktopLayout"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("localVaultDesktopContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(32, 0, 32, 0);
    auto* titles = new QVBoxLayout();
    titles->addWidget(
        framework::textLabel(QStringLiteral("localVaultDesktopTitle"),
                             m_localisation.tr("ui.local_vault_desktop_layout.coffre_fort_local"),
                             TextStyles::title(), Palette::ink));
    titles->addWidget(framework::textLabel(
        QStringLiteral("localVaultDesktopSubtitle"),
        m_localisation.tr("ui.local_vault_desktop_layout.gerez_vos_archives_chiffrees_localement"),
        TextStyles::body(), Palette::mutedText));
    header->addLayout(titles, 1);
    auto* group = new QWidget();
    group->setObjectName(QStringLiteral("localVaultDesktopHeaderGroup"));
    group->setMaximumWidth(480);
    auto* groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(0, 0, 0, 0);
    groupRow->setSpacing(12);
    m_badge = framework::textLabel(QStringLiteral("localVaultDesktopBadge"), QString(), TextStyles::caption(),
                                   Palette::warningAmber);
    m_badge->setWordWrap(false);
    // Appending keeps the rules the label already carries; setStyleSheet on its own would replace
    // them.
    m_badge->setStyleSheet(m_badge->styleSheet() +
                           QStringLiteral(" background: %1; border: 1px solid %2; "
                                          "border-radius: 10px; padding: 4px 10px;")
                               .arg(Palette::paleAmber.name(), Palette::warningAmber.name()));
    m_badge->hide();
    m_sync = new framework::ProgressButton(QStringLiteral("localVaultDesktopSync"),
                                           m_localisation.tr("ui.local_vault_desktop_layout.synchroniser"));
    m_sync->setCursor(Qt::PointingHandCursor);
    m_sync->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(Palette::successGreen.name()));
    groupRow->addWidget(m_badge);
    groupRow->addWidget(m_sync);
    header->addWidget(group, 0, Qt::AlignVCenter);
    column->addLayout(header);

    // The empty argument is where the narrow layout passes its sign-out callback. The session is
    // moved, so the parameter must not be used below.
    m_tabs = new VaultTabs(VaultForm::desktop, container, *this, {}, std::move(session));
    column->addWidget(m_tabs, 1);
    m_row->addWidget(content, 1);
    connect(m_sync, &QPushButton::clicked, this, [this] { m_tabs->sync(); });
    connect(m_tabs, &VaultTabs::rendered, this, [this] { renderHeader(); });
    // The connection reports only later renders, so the first header is drawn by hand.
    renderHeader();

    m_ref->watch(auth::authStateProvider, [this](const auto& value) {
        // Two levels can be empty: no value from the provider, or a value holding no user. Both
        // give an empty e-mail, which still produces a sidebar.
        const auto* user = value.valueOrNull();
        showUser(user != nullptr && user->has_value() ? (*user)->email : QString());
    });
    // This callback is not a coroutine, so the unlock task is handed to startDetached and nothing
    // here waits for its result.
    new framework::AfterFirstFrame(*this,
                                   [this] { framework::startDetached(m_tabs->operations().unlockVault()); });
}

// Defined here because unique_ptr needs the full WidgetRef type to delete it, and the header only
// declares that class.
LocalVaultDesktopLayout::~LocalVaultDesktopLayout() = default;

void LocalVaultDesktopLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::paper);
}

void LocalVaultDesktopLayout::renderHeader() {
    const int missing = m_tabs->counts().missing;
    // With nothing missing the badge is hidden, though its text is still set with 0; with 3
    // missing it shows and the text receives 3.
    m_badge->setVisible(missing > 0);
    m_badge->setText(m_localisation.tr("ui.local_vault_desktop_layout.non_synchronisee_s",
                                       {{QStringLiteral("missingCloudCount"), QString::number(missing)}}));
    m_sync->setLoading(m_tabs->operations().state().isSyncing);
}

// The e-mail and the administrator flag are constructor arguments of the sidebar, so a new address
// means a new sidebar. An unchanged address returns early and keeps the existing one.
void LocalVaultDesktopLayout::showUser(const QString& email) {
    if (m_sidebar != nullptr) {
        if (m_sidebar->userEmail() == email) {
            return;
        }
        m_row->removeWidget(m_sidebar);
        delete m_sidebar;
    }
    m_sidebar = new shell::DesktopSidebar(m_localisation, shell::SidebarEntry::localVault, email,
                                          shell::DesktopSidebar::isAdministrator(email));
    // After the removal the content is alone in the row, so index 0 puts the sidebar back before
    // it.
    m_row->insertWidget(0, m_sidebar);
}

} // namespace quorvantis::vault

#include "moc_local_vault_desktop_layout.cpp"
