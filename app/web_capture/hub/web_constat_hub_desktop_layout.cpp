/*
 * Builds the wide-window hub and keeps its list in step with the stored captures. The constructor
 * puts a header over a two-page stack and then watches localWebConstatsProvider; a list it
 * delivers goes to showConstats, which rebuilds the cards and picks the page to show. The
 * new-capture button and the cards both open their screen through openAndReload, which waits for
 * that screen to close and then asks the provider to reload. A change made in an opened screen
 * thus comes back through the same watch, and no card is edited in place.
 */
#include "web_capture/hub/web_constat_hub_desktop_layout.h"

#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "web_capture/hub/detail_blocks.h"
#include "web_capture/hub/web_capture_hub_providers.h"
#include "web_capture/hub/web_constat_detail_page.h"
#include "web_capture/hub/web_constat_hub_card.h"
#include "web_capture/web_capture_providers.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/scrollable_column.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

// Width of the cards alone. The scroll column is given this plus both side margins, 960 + 2 * 24 =
// 1008, so the margins don't eat into the cards.
constexpr int kHubColumnWidth = 960;
constexpr int kHubColumnMargin = 24;
constexpr int kEmptySymbolSize = 56;

// Indexes into m_body, fixed by the order in which the constructor adds the pages: the empty state
// first, the scrolling list second. Swapping those two addWidget calls without swapping these
// values would show the wrong page.
enum BodyPage { emptyPage = 0, listPage = 1 };

} // namespace

// m_localisation is a reference to what the provider holds, not a copy, so that object has to
// outlive this widget. Child widgets are created without a parent and get one when they are added
// to a layout or to the stack.
WebConstatHubDesktopLayout::WebConstatHubDesktopLayout(framework::state::ProviderContainer& container,
                                                       QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_ref(container) {
    setObjectName(QStringLiteral("webConstatHubDesktopLayout"));
    // A QWidget subclass doesn't paint a style sheet background by itself; this attribute makes it
    // do so. The id selector below keeps the colour from spreading to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#webConstatHubDesktopLayout { background: %1; }").arg(Palette::paper.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    m_body = new QStackedWidget();
    m_body->setObjectName(QStringLiteral("webConstatHubBody"));
    m_body->addWidget(buildEmptyState());
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("webConstatHubList"));
    m_cards = new QVBoxLayout(list);
    m_cards->setContentsMargins(kHubColumnMargin, kHubColumnMargin, kHubColumnMargin, kHubColumnMargin);
    m_cards->setSpacing(12);
    QScrollArea* scroll = framework::scrollableColumn(QStringLiteral("webConstatHubScroll"), list,
                                                      kHubColumnWidth + 2 * kHubColumnMargin);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->addWidget(scroll);
    column->addWidget(m_body, 1);

    // Comes last because showConstats uses both m_cards and m_body, which are null until the lines
    // above have run.
    m_ref.watch(localWebConstatsProvider,
                [this](const std::vector<WebConstat>& constats) { showConstats(constats); });
}

QWidget* WebConstatHubDesktopLayout::buildHeader() {
    const framework::Localisation& l = m_localisation;
    auto* bar = new QFrame();
    bar->setObjectName(QStringLiteral("webConstatHubHeader"));
    bar->setStyleSheet(QStringLiteral("#webConstatHubHeader { background: %1; border-bottom: 1px solid %2; }")
                           .arg(Palette::white.name(), Palette::lightBorder.name()));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(24, 12, 24, 18);
    column->setSpacing(8);
    QPushButton* back = linkButton(QStringLiteral("webConstatHubBack"), QStringLiteral("←"),
                                   l.tr("web_constat.hub.back"), l.tr("web_constat.hub.back"));
    // The navigator is looked up at the click, not while building, when this widget has no place
    // in a route yet. Without one the click does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (framework::Navigator* navigator = framework::Navigator::of(this)) {
            navigator->pop();
        }
    });
    column->addWidget(back, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(12);
    auto* title = new framework::PlainLabel(l.tr("web_constat.hub.title"));
    title->setObjectName(QStringLiteral("webConstatHubTitle"));
    title->setFont(framework::TextStyles::title());
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    titleLine->addWidget(title);
    titleLine->addWidget(chip(QStringLiteral("webConstatHubNormBadge"),
                              l.tr("ui.web_constat_hub_desktop_layout.nf_z67_147"),
                              Palette::gold.darker(130)));
    titleLine->addStretch();
    titles->addLayout(titleLine);
    auto* subtitle = new framework::PlainLabel(l.tr("web_constat.hub.subtitle"));
    subtitle->setObjectName(QStringLiteral("webConstatHubSubtitle"));
    subtitle->setWordWrap(true);
    subtitle->setFont(framework::TextStyles::body());
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    titles->addWidget(subtitle);
    // The stretch of 1 gives the titles all spare width, which pushes the button to the right edge
    // and leaves the subtitle room before it wraps.
    row->addLayout(titles, 1);
    auto* add = new framework::AppButton(QStringLiteral("webConstatHubNewButton"),
                                         QStringLiteral("+  ") + l.tr("web_constat.hub.new_button"));
    // The pages are read at each click, and an unset newCapture factory makes the button do
    // nothing. The slot can't await, so the coroutine is started detached and runs on after the
    // slot has returned.
    connect(add, &QPushButton::clicked, this, [this] {
        const WebCapturePages& pages = m_container.read(webCapturePagesProvider);
        if (pages.newCapture) {
            framework::startDetached(openAndReload(pages.newCapture(), QStringLiteral("webConstat")));
        }
    });
    row->addWidget(add, 0, Qt::AlignVCenter);
    column->addLayout(row);
    return bar;
}

// The stretches at the top and bottom share the spare height equally, which centres the symbol and
// both texts vertically.
QWidget* WebConstatHubDesktopLayout::buildEmptyState() {
    const framework::Localisation& l = m_localisation;
    auto* empty = new QWidget();
    empty->setObjectName(QStringLiteral("webConstatHubEmpty"));
    auto* column = new QVBoxLayout(empty);
    column->addStretch();
    auto* symbol = new framework::PlainLabel(QStringLiteral("🌐"));
    symbol->setObjectName(QStringLiteral("webConstatHubEmptyIcon"));
    QFont large = framework::TextStyles::title();
    // Changes only this copy of the title font; setting a pixel size replaces the point size it
    // may have had.
    large.setPixelSize(kEmptySymbolSize);
    symbol->setFont(large);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::stone.name()));
    column->addWidget(symbol);
    auto* title = new framework::PlainLabel(l.tr("web_constat.hub.empty_title"));
    title->setObjectName(QStringLiteral("webConstatHubEmptyTitle"));
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    column->addWidget(title);
    auto* subtitle = new framework::PlainLabel(l.tr("web_constat.hub.empty_subtitle"));
    subtitle->setObjectName(QStringLiteral("webConstatHubEmptySubtitle"));
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setFont(framework::TextStyles::caption());
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    column->addWidget(subtitle);
    column->addStretch();
    return empty;
}

// Rebuilds the whole list for each delivery: the old cards are dropped first, since otherwise the
// new ones would be added below them. Cards appear in the order of the vector; nothing is sorted
// here.
void WebConstatHubDesktopLayout::showConstats(const std::vector<WebConstat>& constats) {
    dropWidgets(*m_cards);
    for (std::size_t i = 0; i < constats.size(); ++i) {
        auto* card = new WebConstatHubCard(m_localisation, constats[i], static_cast<int>(i));
        // The record is copied into the lambda because constats is only borrowed for this call,
        // while a tap can come much later. The detail page is created at the tap, so unopened
        // captures cost no page.
        connect(card, &framework::TappableCard::tapped, this, [this, constat = constats[i]] {
            framework::startDetached(openAndReload(new WebConstatDetailPage(m_container, constat),
                                                   QStringLiteral("webConstatDetail")));
        });
        m_cards->addWidget(card);
    }
    // Takes up the height left over, so a short list stays at the top instead of spreading over
    // the window.
    m_cards->addStretch();
    m_body->setCurrentIndex(constats.empty() ? emptyPage : listPage);
}

// Takes charge of page from the call on: it is handed to the navigator, or deleted here when there
// is none, so callers must not use it afterwards. routeName is taken by value because a coroutine
// can outlive the caller's string.
QCoro::Task<> WebConstatHubDesktopLayout::openAndReload(QWidget* page, QString routeName) {
    framework::Navigator* navigator = framework::Navigator::of(this);
    if (navigator == nullptr) {
        delete page;
        co_return;
    }
    // The hub may be destroyed while the opened screen is showing. The guard is set up before the
    // wait so that the code after it can tell, and must not touch any member unless the hub is
    // still mounted.
    const framework::MountedGuard guard(this);
    framework::state::ProviderContainer& container = m_container;
    // The result is ignored: the list is reloaded however the screen was closed, even if nothing
    // was changed in it.
    [[maybe_unused]] const QVariant closed = co_await navigator->pushForResult(page, routeName);
    if (guard.mounted()) {
        container.notifier(localWebConstatsProvider).reload();
    }
}

} // namespace quorvantis::web_capture

#include "moc_web_constat_hub_desktop_layout.cpp"
