/*
 * Shows the FAQ as a page whose stacked area switches between loading, error, empty and list
 * views. The constructor builds all four views before it subscribes to the FAQ provider, and each
 * value received then goes through one method that picks the view and the state of the refresh
 * controls. The refresh button, the retry button and F5 all do the same thing: they invalidate the
 * provider, and the screen changes only through the values that follow. Tiles are rebuilt from
 * scratch whenever fresh data comes in.
 */
#include "shell/help/faq_screen.h"

#include "localisation/localisation.h"
#include "shell/help/faq_tile.h"
#include "shell/help/help_icons.h"
#include "shell/help/help_providers.h"
#include "widgets/app_button.h"
#include "widgets/centred_message.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/page_app_bar.h"
#include "widgets/scrollable_column.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {
constexpr int kFaqPagePadding = 24;
constexpr int kTileSpacing = 12;
} // namespace

FaqScreen::FaqScreen(const framework::Localisation& localisation,
                     framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_states(new QStackedWidget())
    , m_refresh(new QToolButton())
    , m_refreshing(new framework::CircularProgressIndicator(20))
    , m_ref(container) {
    setObjectName(QStringLiteral("faqScreen"));
    // Lets the screen itself take keyboard focus, which it needs to receive F5 when no child has
    // it.
    setFocusPolicy(Qt::StrongFocus);

    auto* bar = new framework::PageAppBar(QStringLiteral("faq"), m_localisation.tr("support.faq.title"),
                                          m_localisation.tr("ui.page_app_bar.retour"));
    // The indicator and the button share the bar and are shown in turn, never together; the
    // indicator starts hidden until a reload begins.
    m_refreshing->setObjectName(QStringLiteral("faqRefreshIndicator"));
    m_refreshing->hide();
    bar->addTrailing(m_refreshing);
    m_refresh->setObjectName(QStringLiteral("faqRefreshButton"));
    m_refresh->setIcon(QIcon(refreshPixmap()));
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setToolTip(m_localisation.tr("support.faq.refresh"));
    m_refresh->setAccessibleName(m_localisation.tr("support.faq.refresh"));
    connect(m_refresh, &QToolButton::clicked, this, &FaqScreen::refresh);
    bar->addTrailing(m_refresh);

    auto* loading = new QWidget();
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new framework::CircularProgressIndicator();
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_loading = loading;
    m_loading->setObjectName(QStringLiteral("faqLoading"));

    auto* retry =
        new framework::AppButton(QStringLiteral("faqRetryButton"), m_localisation.tr("support.faq.retry"),
                                 framework::AppButton::Kind::text);
    connect(retry, &QPushButton::clicked, this, &FaqScreen::refresh);
    m_error = framework::centredMessage(QStringLiteral("faqError"), m_localisation.tr("support.faq.error"),
                                        kFaqPagePadding, retry);
    m_empty = framework::centredMessage(QStringLiteral("faqEmpty"), m_localisation.tr("support.faq.empty"),
                                        kFaqPagePadding);
    m_list = buildList();
    // The stack becomes the parent of each view, so none of them needs deleting by hand.
    for (QWidget* state : {m_loading, m_error, m_empty, m_list}) {
        m_states->addWidget(state);
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(m_states, 1);

    // Subscribed last, because present() uses the stack, the views and the tile layout, which must
    // exist by the time a value is delivered.
    m_ref.watch(faqProvider,
                [this](const framework::state::AsyncValue<QList<FaqItem>>& value) { present(value); });
}

void FaqScreen::refresh() {
    m_ref.container().invalidate(faqProvider);
}

void FaqScreen::keyPressEvent(QKeyEvent* event) {
    // Only a plain F5 reloads; Ctrl+F5, like other keys, goes to the base class.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* FaqScreen::buildList() {
    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("faqColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kFaqPagePadding, kFaqPagePadding, kFaqPagePadding, kFaqPagePadding);
    layout->setSpacing(0);
    m_tiles = new QVBoxLayout();
    m_tiles->setSpacing(kTileSpacing);
    layout->addLayout(m_tiles);
    // Takes up the spare height, so a few tiles stay at the top instead of spreading out.
    layout->addStretch();

    return framework::scrollableColumn(QStringLiteral("faqList"), column, maxContentWidth);
}

void FaqScreen::present(const framework::state::AsyncValue<QList<FaqItem>>& value) {
    // True only when an earlier value is still held during the load. A first load has none, so it
    // shows the loading view and leaves the refresh button in place.
    const bool reloading = value.isLoading() && value.hasValue();
    m_refreshing->setVisible(reloading);
    m_refresh->setVisible(!reloading);
    // Tested before the items, so an error replaces the list even if the value still carries older
    // ones.
    if (value.hasError()) {
        m_states->setCurrentWidget(m_error);
        return;
    }
    const QList<FaqItem>* items = value.valueOrNull();
    if (items == nullptr) {
        m_states->setCurrentWidget(m_loading);
        return;
    }
    // Without fresh data the existing tiles are left as they are, so the old list stays on screen
    // during a reload.
    if (value.hasData()) {
        fillList(*items);
    }
    m_states->setCurrentWidget(items->isEmpty() ? m_empty : m_list);
}

void FaqScreen::fillList(const QList<FaqItem>& items) {
    // takeAt() hands over the layout item only. Deleting that item does not delete its widget, so
    // the tile is deleted separately and first, while the item can still name it.
    while (QLayoutItem* old = m_tiles->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const QString language = m_localisation.language();
    for (const FaqItem& item : items) {
        m_tiles->addWidget(new FaqTile(item, language));
    }
}

} // namespace quorvantis::shell

#include "moc_faq_screen.cpp"
