/*
 * Runs the first-use questionnaire as a row of pages, with dots and a skip button above and a next
 * button below. The constructor builds the pages in order, and builders whose widgets change later
 * leave refreshers behind, small functions that bring those widgets in line with the screen's
 * fields. Clicks, page changes and timers alter the fields, meaning the answers, the page index
 * and two step counters, and then call refresh, which runs every refresher. Leaving goes through
 * finishOnboarding, which stores the completed flag and the answers and calls the completion
 * callback only once all writes have succeeded.
 */
#include "shell/onboarding/onboarding_screen.h"

#include "errors/error_text_form.h"
#include "localisation/forward_arrow.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "navigation/snack_bar.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/onboarding/fade_rise_effect.h"
#include "shell/onboarding/highlight_surface.h"
#include "shell/onboarding/onboarding_entries.h"
#include "shell/onboarding/onboarding_page_view.h"
#include "shell/onboarding/onboarding_progress_dots.h"
#include "shell/store/secure_storage_provider.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/app_button.h"
#include "widgets/centred_column.h"
#include "widgets/icon_badge.h"
#include "widgets/plain_label.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

namespace quorvantis::shell {

namespace {

using framework::AppButton;
using framework::IconBadge;
using framework::Palette;
using framework::PlainLabel;
using framework::translationKey;

// The colour is taken by value, so the palette's own entry keeps its alpha.
QColor withAlpha(QColor colour, qreal alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

// Takes the two control points of a curve from (0, 0) to (1, 1). The end point must be (1, 1) for
// an animation to finish on its end value. With 0.42, 0, 0.58, 1 the motion is slow at both ends;
// with 0, 0, 0.58, 1 it slows only towards the end.
QEasingCurve cubicBezier(qreal x1, qreal y1, qreal x2, qreal y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

// In the demo, the card's change and its tick's fade start in the same refresh, so the tick is
// fully shown 100 ms before the card has settled.
constexpr int kHighlightMs = 200;
constexpr int kDemoCardMs = 400;
constexpr int kDemoTickMs = 300;

// The tiles and cards that answer a question: white, or gold-tinted with a gold border and a glow.
HighlightSurface* answerSurface(QWidget& tile) {
    return new HighlightSurface(tile, 16, {Palette::white, Palette::lightBorder, 1},
                                {HighlightSurface::mix(Palette::paper, Palette::gold, 0.12), Palette::gold, 2,
                                 withAlpha(Palette::gold, 0.3)},
                                kHighlightMs);
}

// Returns a label without a parent. The caller must put it in a layout, which gives it a parent
// and with it an owner.
PlainLabel* text(const QString& objectName, const QString& content, const char* role,
                 Qt::Alignment alignment = Qt::AlignCenter) {
    auto* label = new PlainLabel(content);
    label->setObjectName(objectName);
    label->setProperty("role", QString::fromLatin1(role));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

// A page's column: centred, at most 520 wide.
QWidget* column(const QString& objectName, const std::vector<QWidget*>& content, int spacing = 16) {
    auto* page = new framework::CentredColumn(520);
    page->setObjectName(objectName);
    page->column()->setSpacing(spacing);
    for (QWidget* widget : content) {
        page->column()->addWidget(widget);
    }
    return page;
}

// Equal stretches on both sides take up the spare width, so the widget stays in the middle instead
// of being pulled out to the width of the column.
QWidget* centred(QWidget* widget) {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(widget);
    layout->addStretch(1);
    return box;
}

// A row of a symbol in a tinted circle and a text.
QWidget* iconRow(const QString& objectName, const QString& symbol, const QString& label) {
    auto* row = new QWidget();
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new IconBadge(symbol, 40, withAlpha(Palette::gold, 0.15), Palette::gold));
    layout->addWidget(
        text(objectName + QStringLiteral("Text"), label, "body", Qt::AlignLeading | Qt::AlignVCenter), 1);
    return row;
}

// The last part of a localisation key ("choice_high"), for naming the control that chooses it.
QString keyName(const char* key) {
    // Section -1 is the text after the last dot: "onboarding.q1.choice_legal" gives
    // "choice_legal", and the tile becomes "onboardingTile_choice_legal". The last parts must
    // differ between the questions, since the tiles' style sheets select by these names.
    return QString::fromLatin1(key).section(QLatin1Char('.'), -1);
}

} // namespace

std::vector<OnboardingScreen::Page> OnboardingScreen::pagesFor(bool billingEnabled) {
    std::vector<Page> pages;
    // The order of this list is the order on screen. With billing there are nine pages; without it
    // pricing drops out and ready follows plan directly, leaving eight. The dots and the page view
    // are both built from the result, so code should ask which page is shown rather than rely on a
    // fixed index.
    for (const Page page : {Page::problem, Page::role, Page::need, Page::mirror, Page::demo, Page::commitment,
                            Page::plan, Page::pricing, Page::ready}) {
        if (page != Page::pricing || billingEnabled) {
            pages.push_back(page);
        }
    }
    return pages;
}

OnboardingScreen::OnboardingScreen(framework::state::ProviderContainer& container, bool billingEnabled,
                                   std::function<void()> onComplete,
                                   ShowReferralCodeDialog showReferralCodeDialog,
                                   framework::TimerSource& timers, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_onComplete(std::move(onComplete))
    , m_showReferralCodeDialog(std::move(showReferralCodeDialog))
    , m_timers(timers)
    , m_pages(pagesFor(billingEnabled)) {
    setObjectName(QStringLiteral("onboardingScreen"));
    // A QWidget subclass paints a style sheet background only with this attribute. The selector by
    // name keeps the background from being passed on to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#onboardingScreen { background: %1; }").arg(Palette::paper.name()));

    m_dots = new OnboardingProgressDots(int(m_pages.size()));
    auto* skip = new AppButton(QStringLiteral("onboardingSkip"), m_localisation.tr("onboarding.skip"),
                               AppButton::Kind::text);
    // Hidden on the other pages without giving up its place.
    QSizePolicy keepPlace = skip->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    skip->setSizePolicy(keepPlace);
    m_skip = skip;
    auto* topBar = new QHBoxLayout();
    topBar->setContentsMargins(24, 12, 12, 0);
    topBar->addWidget(m_dots, 1, Qt::AlignLeading | Qt::AlignVCenter);
    topBar->addWidget(skip);

    m_pageView = new OnboardingPageView();
    // Added in the order of m_pages, so an index reported by the page view is also an index into
    // m_pages and into the dots.
    for (const Page page : m_pages) {
        m_pageView->addPage(buildPage(page));
    }
    m_next = new AppButton(QStringLiteral("onboardingNext"),
                           m_localisation.tr("onboarding.next") + QStringLiteral("  ") +
                               framework::forwardArrow(m_localisation.layoutDirection()));
    // The button's own background is transparent so that the surface painted under it shows
    // through; only the text colour is set here.
    m_next->setStyleSheet(
        QStringLiteral("#onboardingNext { background: transparent; color: %1; }").arg(Palette::white.name()));
    // Enabled on the first page.
    m_nextSurface = new HighlightSurface(*m_next, 20, {Palette::stone},
                                         {Palette::gold, Qt::transparent, 0, withAlpha(Palette::gold, 0.35)},
                                         kHighlightMs, true);
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(24, 0, 24, 24);
    bottom->addWidget(m_next);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(topBar);
    layout->addWidget(m_pageView, 1);
    layout->addLayout(bottom);

    // The click handler cannot wait for a coroutine, so it runs detached and deals with its own
    // failures. Skipping stores what has been answered so far: from the first page that is the
    // completed flag alone, from the mirror or demo page the role and the need as well.
    connect(skip, &QPushButton::clicked, this, [this] { framework::startDetached(finishOnboarding(false)); });
    connect(m_next, &QPushButton::clicked, this, [this] { goToNextPage(); });
    connect(m_pageView, &OnboardingPageView::pageChanged, this, [this](int index) { onPageChanged(index); });
    // Must come last, because refresh uses the dots, both buttons, the next button's surface, the
    // mirror text and the refreshers, all of which are set up above. It also gives the first page
    // its state, as no pageChanged arrives for page 0.
    refresh();
}

OnboardingScreen::~OnboardingScreen() = default;

// Builds one page, without a parent; addPage gives it one. The two question pages share a builder
// and differ in their keys, symbols and the field that receives the answer.
QWidget* OnboardingScreen::buildPage(Page page) {
    switch (page) {
    case Page::problem:
        return problemPage();
    case Page::role:
        return questionPage(QStringLiteral("onboardingPageRole"), translationKey("onboarding.q1.title"),
                            {{translationKey("onboarding.q1.choice_entrepreneur"), QStringLiteral("★")},
                             {translationKey("onboarding.q1.choice_legal"), QStringLiteral("⚖")},
                             {translationKey("onboarding.q1.choice_creator"), QStringLiteral("✎")},
                             {translationKey("onboarding.q1.choice_individual"), QStringLiteral("☺")}},
                            m_role);
    case Page::need:
        return questionPage(QStringLiteral("onboardingPageNeed"), translationKey("onboarding.q2.title"),
                            {{translationKey("onboarding.q2.choice_contracts"), QStringLiteral("✍")},
                             {translationKey("onboarding.q2.choice_ip"), QStringLiteral("©")},
                             {translationKey("onboarding.q2.choice_evidence"), QStringLiteral("⚑")},
                             {translationKey("onboarding.q2.choice_secure"), QStringLiteral("⚿")}},
                            m_need);
    case Page::mirror:
        return mirrorPage();
    case Page::demo:
        return demoPage();
    case Page::commitment:
        return commitmentPage();
    case Page::plan:
        return planPage();
    case Page::pricing:
        return pricingPage();
    case Page::ready:
        break;
    }
    // The ready case breaks out to here, so every path returns a widget. Leaving out a default
    // case lets the compiler warn when a new page is not handled.
    return readyPage();
}

QWidget* OnboardingScreen::problemPage() {
    auto* stat =
        text(QStringLiteral("onboardingProblemStat"), m_localisation.tr("onboarding.problem.stat"), "body");
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("onboardingProblemBox"));
    // Selecting by name confines the border to the box. A bare rule would also reach the label
    // inside and draw a second frame around it.
    box->setStyleSheet(QStringLiteral("#onboardingProblemBox { background: %1; border: 1px solid %2; "
                                      "border-radius: 14px; }")
                           .arg(Palette::paleAmber.name(), Palette::gold.name()));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(18, 14, 18, 14);
    boxLayout->addWidget(stat);
    return column(QStringLiteral("onboardingPageProblem"),
                  {centred(new IconBadge(QStringLiteral("⚠"), 88, Palette::white, Palette::gold)),
                   text(QStringLiteral("onboardingProblemTitle"),
                        m_localisation.tr("onboarding.problem.title"), "title"),
                   box,
                   text(QStringLiteral("onboardingProblemDesc"), m_localisation.tr("onboarding.problem.desc"),
                        "body")});
}

// Builds a page of tiles, one for each choice, of which at most one is selected. The answer is
// taken by reference and captured by the click handlers and the refreshers, so it must be a field
// that lives as long as the tiles, as m_role and m_need are. A click stores the localisation key,
// not the translated text, and that key is also what is saved in the end.
QWidget* OnboardingScreen::questionPage(const QString& objectName, const char* titleKey,
                                        const std::vector<Choice>& choices, std::optional<QString>& answer) {
    auto* grid = new QWidget();
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(12);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const Choice& choice = choices[i];
        const QString key = QString::fromLatin1(choice.key);
        const QString name = QStringLiteral("onboardingTile_") + keyName(choice.key);
        auto* tile = new QPushButton();
        tile->setObjectName(name);
        tile->setCursor(Qt::PointingHandCursor);
        // The button has no text of its own, as the visible words are in a child label, so its
        // name for screen readers has to be set separately.
        tile->setAccessibleName(m_localisation.tr(key));
        tile->setMinimumHeight(120);
        // Its look is the surface painted under it.
        tile->setStyleSheet(QStringLiteral("#%1 { background: transparent; border: none; }").arg(name));
        HighlightSurface* surface = answerSurface(*tile);
        auto* badge = new IconBadge(choice.symbol, 44, withAlpha(Palette::stone, 0.4), Palette::mutedText);
        // The badge follows the surface's progress, so symbol and card change colour in step. Its
        // initial colours repeat those given here for progress 0. With the badge as context, the
        // connection ends when the badge is destroyed.
        connect(surface, &HighlightSurface::progressChanged, badge, [badge](qreal progress) {
            badge->setColours(HighlightSurface::mix(withAlpha(Palette::stone, 0.4),
                                                    withAlpha(Palette::gold, 0.18), progress),
                              HighlightSurface::mix(Palette::mutedText, Palette::gold, progress));
        });
        // The badge and the label lie over the button and would otherwise receive the mouse events
        // meant for it; with this attribute a click on the symbol or the words reaches the tile.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* label = text(name + QStringLiteral("Text"), m_localisation.tr(key), "body");
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(12, 16, 12, 16);
        tileLayout->addWidget(badge, 0, Qt::AlignHCenter);
        tileLayout->addWidget(label);
        // Two columns, filled row by row: choice 2 goes to row 1, column 0, and choice 3 to row 1,
        // column 1.
        gridLayout->addWidget(tile, int(i / 2), int(i % 2));
        // Choosing another tile replaces the answer, and clicking the chosen one again keeps it,
        // so an answer once given is never withdrawn. The refresh takes the highlight off the
        // previous tile and enables the next button.
        connect(tile, &QPushButton::clicked, this, [this, key, &answer] {
            answer = key;
            refresh();
        });
        // While nothing is chosen, the empty optional equals no key and every tile stays plain.
        // The key is captured by value because the list of choices is gone once the page is built.
        m_refreshers.push_back([surface, label, key, &answer] {
            const bool selected = answer == key;
            surface->setHighlighted(selected);
            // The weight has no steps in between: it changes as the highlight starts.
            QFont font = label->font();
            font.setBold(selected);
            label->setFont(font);
        });
    }
    return column(objectName,
                  {text(objectName + QStringLiteral("Title"), m_localisation.tr(titleKey), "title"), grid},
                  24);
}

// The description starts empty because it names the chosen role, which is not known when the pages
// are built. The label is kept in m_mirrorText, and refresh fills it in.
QWidget* OnboardingScreen::mirrorPage() {
    m_mirrorText = text(QStringLiteral("onboardingMirrorDesc"), QString(), "body");
    return column(
        QStringLiteral("onboardingPageMirror"),
        {centred(new IconBadge(QStringLiteral("◎"), 88, withAlpha(Palette::gold, 0.15), Palette::gold)),
         text(QStringLiteral("onboardingMirrorTitle"), m_localisation.tr("onboarding.mirror.title"), "title"),
         m_mirrorText,
         iconRow(QStringLiteral("onboardingMirrorFeature1"), QStringLiteral("✔"),
                 m_localisation.tr("onboarding.mirror.feature1")),
         iconRow(QStringLiteral("onboardingMirrorFeature2"), QStringLiteral("✔"),
                 m_localisation.tr("onboarding.mirror.feature2")),
         iconRow(QStringLiteral("onboardingMirrorFeature3"), QStringLiteral("✔"),
                 m_localisation.tr("onboarding.mirror.feature3"))});
}

// Builds four step cards that light up one after another as m_demoStep rises. Card i is done once
// m_demoStep has reached i: at 1, cards 0 and 1 are done and 2 and 3 still grey. Nothing here
// starts the sequence; onPageChanged does so when the page comes into view.
QWidget* OnboardingScreen::demoPage() {
    const std::pair<const char*, const char*> steps[] = {
        {translationKey("onboarding.demo.step_encrypt"), "⚿"},
        {translationKey("onboarding.demo.step_sign"), "✍"},
        {translationKey("onboarding.demo.step_anchor"), "⚓"},
        {translationKey("onboarding.demo.step_certified"), "✪"},
    };
    // The column is built with spacing 0 so that the connectors touch the cards, which means the
    // distance below the title needs a widget of its own.
    auto* gap = new QWidget();
    gap->setFixedHeight(20);
    std::vector<QWidget*> content{
        text(QStringLiteral("onboardingDemoTitle"), m_localisation.tr("onboarding.demo.title"), "title"),
        gap};
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("onboardingDemoStep%1").arg(i);
        auto* card = new QFrame();
        card->setObjectName(name);
        const QColor grey = HighlightSurface::mix(Palette::paper, Palette::stone, 0.35);
        auto* surface =
            new HighlightSurface(*card, 12, {grey, grey, 1}, {Palette::white, Palette::gold, 1}, kDemoCardMs);
        auto* badge =
            new IconBadge(QString::fromUtf8(steps[i].second), 36, Qt::transparent, Palette::mutedText);
        connect(surface, &HighlightSurface::progressChanged, badge, [badge](qreal progress) {
            badge->setColours(Qt::transparent,
                              HighlightSurface::mix(Palette::mutedText, Palette::gold, progress));
        });
        auto* label = text(name + QStringLiteral("Text"), m_localisation.tr(steps[i].first), "body",
                           Qt::AlignLeading | Qt::AlignVCenter);
        auto* tick = new IconBadge(QStringLiteral("✓"), 24, Palette::successGreen, Palette::white);
        tick->setObjectName(name + QStringLiteral("Done"));
        // The tick is made transparent rather than hidden, so it holds its place in the card from
        // the start and the label does not shift or wrap anew when it appears. The tick owns the
        // effect, and the animation is its child, so both go with it.
        auto* fade = new QGraphicsOpacityEffect(tick);
        fade->setOpacity(0.0);
        tick->setGraphicsEffect(fade);
        auto* tickFade = new QPropertyAnimation(fade, "opacity", tick);
        tickFade->setObjectName(name + QStringLiteral("DoneFade"));
        tickFade->setDuration(kDemoTickMs);
        tickFade->setStartValue(0.0);
        tickFade->setEndValue(1.0);
        auto* cardLayout = new QHBoxLayout(card);
        cardLayout->setContentsMargins(14, 10, 14, 10);
        cardLayout->addWidget(badge);
        cardLayout->addWidget(label, 1);
        cardLayout->addWidget(tick);
        // The first card has no connector above it. Connector i leads from card i - 1 to card i
        // and turns gold as soon as card i - 1 is done, one step ahead of the card below it: at
        // m_demoStep 1, connectors 1 and 2 are gold while card 2 is still grey.
        if (i > 0) {
            auto* connector = new QFrame();
            connector->setFixedSize(2, 14);
            content.push_back(centred(connector));
            m_refreshers.push_back([this, connector, i] {
                // The plain form of name() drops the alpha. HexArgb writes it first, so an alpha
                // of 0.4 appears as the leading 66 in the colour.
                connector->setStyleSheet(
                    QStringLiteral("background: %1;")
                        .arg((m_demoStep >= i - 1 ? withAlpha(Palette::gold, 0.4) : Palette::stone)
                                 .name(QColor::HexArgb)));
            });
        }
        content.push_back(card);
        m_refreshers.push_back([this, surface, label, tickFade, i] {
            const bool done = m_demoStep >= i;
            // The surface still tells the previous state here, which is how the moment of change
            // is noticed. This test has to stay before setHighlighted; after it, highlighted()
            // would already be true and the tick would never fade in.
            if (done && !surface->highlighted()) {
                // A step once done stays done: the card and the tick change once.
                tickFade->start();
            }
            surface->setHighlighted(done);
            QFont font = label->font();
            font.setBold(done);
            label->setFont(font);
        });
    }
    return column(QStringLiteral("onboardingPageDemo"), content, 0);
}

// Builds the one question that moves on by itself: a click stores the answer and, after a pause,
// slides to the next page, so refresh hides the next button here. The cards are plain buttons
// carrying their own text, with no child widgets that could take the click.
QWidget* OnboardingScreen::commitmentPage() {
    const std::pair<const char*, const char*> choices[] = {
        {translationKey("onboarding.commitment.choice_high"), "🔥"},
        {translationKey("onboarding.commitment.choice_medium"), "💪"},
        {translationKey("onboarding.commitment.choice_low"), "🤔"},
    };
    std::vector<QWidget*> content{text(QStringLiteral("onboardingCommitmentTitle"),
                                       m_localisation.tr("onboarding.commitment.title"), "title")};
    for (const auto& [key, emoji] : choices) {
        const QString value = QString::fromLatin1(key);
        const QString name = QStringLiteral("onboardingTile_") + keyName(key);
        auto* card =
            new QPushButton(QString::fromUtf8(emoji) + QStringLiteral("   ") + m_localisation.tr(value));
        card->setObjectName(name);
        card->setCursor(Qt::PointingHandCursor);
        card->setMinimumHeight(64);
        card->setStyleSheet(QStringLiteral("#%1 { background: transparent; border: none; text-align: left; "
                                           "padding: 0 20px; font-size: 16px; }")
                                .arg(name));
        HighlightSurface* surface = answerSurface(*card);
        connect(card, &QPushButton::clicked, this, [this, value] { selectCommitment(value); });
        m_refreshers.push_back([this, surface, value] { surface->setHighlighted(m_commitment == value); });
        content.push_back(card);
    }
    return column(QStringLiteral("onboardingPageCommitment"), content);
}

// Builds the title and four rows that fade in while rising, row i once m_planStep has reached i.
// As in the demo, the counter is driven by timers that onPageChanged starts.
QWidget* OnboardingScreen::planPage() {
    const std::pair<const char*, const char*> rows[] = {
        {translationKey("onboarding.plan.credits"), "★"},
        {translationKey("onboarding.plan.step1"), "1"},
        {translationKey("onboarding.plan.step2"), "2"},
        {translationKey("onboarding.plan.step3"), "3"},
    };
    std::vector<QWidget*> content{
        text(QStringLiteral("onboardingPlanTitle"), m_localisation.tr("onboarding.plan.title"), "title")};
    for (int i = 0; i < 4; ++i) {
        auto* row = iconRow(QStringLiteral("onboardingPlanRow%1").arg(i), QString::fromUtf8(rows[i].second),
                            m_localisation.tr(rows[i].first));
        // Invisible, and lower by its share of the row's height, until revealed.
        auto* effect = new FadeRiseEffect(0.0, FadeRiseEffect::kMaximumLowering, row);
        row->setGraphicsEffect(effect);
        // The group runs fade and rise together. Both last kPlanStepMs, the same as the interval
        // between two steps, so one row comes to rest about when the next begins. The fade is
        // even, while the rise slows towards its end.
        auto* reveal = new QParallelAnimationGroup(row);
        reveal->setObjectName(row->objectName() + QStringLiteral("Reveal"));
        auto* fade = new QPropertyAnimation(effect, "opacity", reveal);
        fade->setDuration(kPlanStepMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        auto* rise = new QPropertyAnimation(effect, "lowering", reveal);
        rise->setDuration(kPlanStepMs);
        rise->setStartValue(FadeRiseEffect::kMaximumLowering);
        rise->setEndValue(0.0);
        rise->setEasingCurve(cubicBezier(0.0, 0.0, 0.58, 1.0));
        reveal->addAnimation(fade);
        reveal->addAnimation(rise);
        content.push_back(row);
        // Refresh runs for many reasons, so this must start the row only the first time. A running
        // group is not Stopped, and a finished one stands at its full duration rather than 0, so
        // both are left alone; a counter that skips ahead still reveals the earlier rows.
        m_refreshers.push_back([this, reveal, i] {
            // Once: a reveal that has run stands at its end.
            if (m_planStep >= i && reveal->state() == QAbstractAnimation::Stopped &&
                reveal->currentTime() == 0) {
                reveal->start();
            }
        });
    }
    return column(QStringLiteral("onboardingPagePlan"), content, 20);
}

QWidget* OnboardingScreen::pricingPage() {
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("onboardingPricingCard"));
    // The three golds differ only in alpha, hence HexArgb for each of them. The selector by name
    // keeps border and gradient off the rows inside the card.
    card->setStyleSheet(
        QStringLiteral("#onboardingPricingCard { border-radius: 18px; border: 1px solid %1; "
                       "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2, stop:1 %3); }")
            .arg(withAlpha(Palette::gold, 0.35).name(QColor::HexArgb),
                 withAlpha(Palette::gold, 0.12).name(QColor::HexArgb),
                 withAlpha(Palette::gold, 0.04).name(QColor::HexArgb)));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 18, 20, 18);
    cardLayout->setSpacing(12);
    auto* compare = text(QStringLiteral("onboardingPricingCompare"),
                         m_localisation.tr("onboarding.pricing.compare"), "body", Qt::AlignLeading);
    compare->setStyleSheet(QStringLiteral("font-weight: 700;"));
    cardLayout->addWidget(compare);
    for (const char* key :
         {translationKey("onboarding.pricing.feature1"), translationKey("onboarding.pricing.feature2"),
          translationKey("onboarding.pricing.feature3"), translationKey("onboarding.pricing.feature4")}) {
        cardLayout->addWidget(iconRow(QStringLiteral("onboardingPricing_") + keyName(key),
                                      QStringLiteral("✓"), m_localisation.tr(key)));
    }
    // The column gets a name of its own because the page's name belongs to the scroll area around
    // it, which is the widget the page view receives.
    auto* content = column(QStringLiteral("onboardingPricingContent"),
                           {text(QStringLiteral("onboardingPricingTitle"),
                                 m_localisation.tr("onboarding.pricing.title"), "title"),
                            card});
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("onboardingPagePricing"));
    // Lets the content follow the width of the view, so its labels wrap to it and the page scrolls
    // when the content is taller than the space available.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Clears the scroll area and the content widget two levels below it, so the screen's own
    // background shows through. The card lies deeper and keeps its gradient.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(content);
    return scroll;
}

// Builds the last page, which has its own ways out in place of the next button. Start and explore
// both finish onboarding and differ only in whether the home screen is asked to open the
// notarisation. The referral button opens its dialog through the callback given to the constructor
// and leaves the onboarding where it is.
QWidget* OnboardingScreen::readyPage() {
    auto* start = new AppButton(QStringLiteral("onboardingStart"),
                                m_localisation.tr("onboarding.ready.button_start") + QStringLiteral("  ") +
                                    framework::forwardArrow(m_localisation.layoutDirection()));
    auto* explore =
        new AppButton(QStringLiteral("onboardingExplore"),
                      m_localisation.tr("onboarding.ready.button_explore"), AppButton::Kind::outlined);
    auto* referral = new AppButton(QStringLiteral("onboardingReferral"),
                                   QStringLiteral("✦  ") + m_localisation.tr("referral.onboarding_have_code"),
                                   AppButton::Kind::text);
    connect(start, &QPushButton::clicked, this, [this] { framework::startDetached(finishOnboarding(true)); });
    connect(explore, &QPushButton::clicked, this,
            [this] { framework::startDetached(finishOnboarding(false)); });
    connect(referral, &QPushButton::clicked, this, [this] { m_showReferralCodeDialog(*this); });
    return column(
        QStringLiteral("onboardingPageReady"),
        {centred(new IconBadge(QStringLiteral("✓"), 96, withAlpha(Palette::gold, 0.2), Palette::gold)),
         text(QStringLiteral("onboardingReadyTitle"), m_localisation.tr("onboarding.ready.title"), "title"),
         text(QStringLiteral("onboardingReadyDesc"), m_localisation.tr("onboarding.ready.desc"), "body"),
         start, explore, centred(referral)});
}

// Moves one page on from the page most in view, and does nothing on the last. During a slide from
// page 2 to 3, a call at offset 2.3 aims at 3 again, while one at 2.6 rounds to 3 and goes on to
// 4.
void OnboardingScreen::goToNextPage() {
    if (m_pageView->currentPage() >= int(m_pages.size()) - 1) {
        return;
    }
    m_pageView->goToPage(m_pageView->currentPage() + 1, kPageMoveMs, cubicBezier(0.42, 0.0, 0.58, 1.0));
}

// Stores the answer and refreshes at once, so the chosen card lights up during the pause before
// the page moves. The timer's handle is kept in m_pending along with those of the step reveals.
void OnboardingScreen::selectCommitment(const QString& key) {
    m_commitment = key;
    refresh();
    m_pending.push_back(
        m_timers.start(std::chrono::milliseconds(kCommitmentPauseMs), [this] { goToNextPage(); }));
}

// Called half-way through a slide, when the new page becomes the one most in view, so the dots and
// buttons change and the step timers start before the page has come to rest. The index is stored
// first because refresh reads it.
void OnboardingScreen::onPageChanged(int index) {
    m_currentIndex = index;
    if (currentPage() == Page::demo) {
        revealSteps(m_demoStep, kDemoStepMs);
    } else if (currentPage() == Page::plan) {
        revealSteps(m_planStep, kPlanStepMs);
    }
    refresh();
}

// Starts four timers at once, one for each card of the demo or row of the plan, so the count here
// must match those pages. With a stepMs of 500 they would fire after 500, 1000, 1500 and 2000 ms
// and set the counter to 0, 1, 2 and 3. The counter is captured by reference and changed long
// after this returns, so it must be a field of the screen, not a local variable.
void OnboardingScreen::revealSteps(int& counter, int stepMs) {
    // The timers belong to the screen: once it is gone, no step is revealed.
    for (int k = 0; k < 4; ++k) {
        m_pending.push_back(m_timers.start(std::chrono::milliseconds(stepMs * (k + 1)), [this, &counter, k] {
            counter = k;
            refresh();
        }));
    }
}

// Writes the entries and then either reports completion or tells the user that saving failed. The
// screen may be destroyed while the writes are awaited, so what is needed afterwards is taken into
// locals beforehand, and the guard is asked before the screen itself is touched again.
QCoro::Task<> OnboardingScreen::finishOnboarding(bool startFirstNotarisation) {
    const framework::MountedGuard guard(this);
    framework::SecureStorage& storage = *m_container.read(secureStorageProvider);
    const framework::Localisation& localisation = m_localisation;
    // A copy, so the callback can still be called when the screen and its m_onComplete are gone.
    const std::function<void()> onComplete = m_onComplete;
    // The completed flag is part of every finish; the rest depends on the path taken. Explore on
    // the last page writes four entries, the flag and three answers, and start adds the pending
    // action as a fifth.
    std::vector<std::pair<const char*, QString>> writes{
        {OnboardingEntries::kCompleted, QString::fromLatin1(OnboardingEntries::kCompletedValue)}};
    for (const auto& [entry, answer] :
         {std::pair{OnboardingEntries::kRole, m_role}, std::pair{OnboardingEntries::kNeed, m_need},
          std::pair{OnboardingEntries::kCommitment, m_commitment}}) {
        // An unanswered question leaves its entry untouched; no empty text is written for it.
        if (answer) {
            writes.emplace_back(entry, *answer);
        }
    }
    if (startFirstNotarisation) {
        writes.emplace_back(OnboardingEntries::kPendingFirstAction,
                            QString::fromLatin1(OnboardingEntries::kNotarisationAction));
    }
    // All started at once, then every one awaited, so a failure leaves none of them running unseen.
    std::vector<QCoro::Task<>> running;
    for (const auto& [entry, value] : writes) {
        running.push_back(storage.write(QString::fromLatin1(entry), value));
    }
    std::optional<QString> failure;
    // The catch sits inside the loop so that one failed write does not end the waiting for the
    // others. value_or keeps the first error text, and later ones are dropped.
    for (QCoro::Task<>& write : running) {
        try {
            co_await std::move(write);
        } catch (const std::exception& error) {
            failure = failure.value_or(framework::errorTextForm(error));
        }
    }
    // One failure is enough to withhold completion, even if other entries were stored. The user
    // stays on the page and can press again, which writes all the entries anew.
    if (!failure) {
        onComplete();
        co_return;
    }
    DiagnosticLogger::printToStdout(QStringLiteral("[ONBOARDING] Enregistrement impossible : ") + *failure);
    // The log line above is printed in either case, but the message needs the screen's window and
    // is shown only while the screen still exists.
    if (guard.mounted()) {
        framework::SnackBar::showOn(*window(), localisation.tr("onboarding.save_failed"),
                                    framework::SnackBar::Options{});
    }
}

// Brings everything visible in line with the fields, and has to be called after each change to
// them. It runs often and for unrelated reasons, so each step and each refresher must do no harm
// when nothing has changed: the dots ignore an unchanged index, and a surface ignores the look it
// already has.
void OnboardingScreen::refresh() {
    m_dots->setCurrent(m_currentIndex);
    const Page page = currentPage();
    m_skip->setVisible(page == Page::problem || page == Page::mirror || page == Page::demo);
    m_next->setVisible(page != Page::commitment && page != Page::ready);
    // The next button is held back only on the two question pages, until that page's answer
    // exists. After a role is chosen it is enabled, then disabled again on arriving at the need
    // page, and its surface follows the same state in the line below.
    m_next->setEnabled((page != Page::role || m_role) && (page != Page::need || m_need));
    m_nextSurface->setHighlighted(m_next->isEnabled());
    // Set on every refresh, whichever page is shown, so the text is ready before the mirror page
    // slides in. Until a role is chosen, its place in the sentence is filled with an empty string.
    m_mirrorText->setText(
        m_localisation.tr("onboarding.mirror.desc",
                          {{QStringLiteral("role"), m_role ? m_localisation.tr(*m_role) : QString()}}));
    // Run in the order in which the pages registered them, including those of pages out of view.
    for (const auto& refresher : m_refreshers) {
        refresher();
    }
}

} // namespace quorvantis::shell

#include "moc_onboarding_screen.cpp"
