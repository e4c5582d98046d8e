/*
 * Builds a page frame that switches between a sidebar and a back bar as its width changes. The
 * constructor creates both along with the scrolling content, and place() then shows one of them
 * and sets the margins, once at the start and again on each resize. The signed-in user's email
 * reaches the sidebar through a watch on the authentication state.
 */
#include "workspaces/screens/workspace_form_frame.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "theme/palette.h"
#include "widgets/page_app_bar.h"
#include "widgets/scrollable_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

namespace {

constexpr int kMobileMargin = 24;
constexpr int kDesktopMargin = 40;

} // namespace

WorkspaceFormFrame::WorkspaceFormFrame(framework::state::ProviderContainer& container, const QString& prefix,
                                       int maxWidth, QWidget* parent)
    : QWidget(parent)
    , m_texts(*container.read(framework::localisationProvider))
    , m_row(new QHBoxLayout(this))
    , m_sidebar(m_texts, *m_row)
    , m_bar(new framework::PageAppBar(prefix, QString(), m_texts.tr("ui.page_app_bar.retour")))
    , m_content(new QWidget())
    , m_column(new QVBoxLayout(m_content))
    , m_ref(container) {
    setObjectName(prefix + QStringLiteral("Frame"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector keeps the background to this widget and off its children, so the object name
    // must be set first. A QWidget subclass paints such a background only with
    // WA_StyledBackground.
    setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(objectName(), framework::Palette::paper.name()));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_content->setObjectName(prefix + QStringLiteral("Content"));
    m_column->setSpacing(20);
    auto* page = new QVBoxLayout();
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_bar);
    page->addWidget(framework::scrollableColumn(prefix + QStringLiteral("Scroll"), m_content, maxWidth), 1);
    m_row->addLayout(page, 1);
    m_ref.watch(auth::authStateProvider, [this](const auto& value) {
        // There are two levels to unwrap: no value yet, or a value without a user. Both give the
        // sidebar an empty address.
        const auto* user = value.valueOrNull();
        m_sidebar.showUser(user != nullptr && user->has_value() ? (*user)->email : QString());
    });
    place();
}

void WorkspaceFormFrame::setTitle(const QString& title) {
    // Finds the label by name: the bar's own name less its last six characters, plus Title.
    // Without a match the title stays as it is.
    if (auto* heading = m_bar->findChild<QLabel*>(m_bar->objectName().chopped(6) + QStringLiteral("Title"))) {
        heading->setText(title);
    }
}

void WorkspaceFormFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void WorkspaceFormFrame::place() {
    // At a width of 1023 the bar shows with margins of 24; at 1024 the sidebar takes over with
    // margins of 40.
    const bool desktop = isDesktop();
    m_sidebar.setVisible(desktop);
    m_bar->setVisible(!desktop);
    const int margin = desktop ? kDesktopMargin : kMobileMargin;
    m_column->setContentsMargins(margin, margin, margin, margin);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_form_frame.cpp"
