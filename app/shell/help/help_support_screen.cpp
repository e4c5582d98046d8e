/*
 * Builds the help page: an app bar over a scrolling column of entry cards. A tap on a card calls
 * open() with a factory, so the target page is made only at that moment, from the localisation and
 * container references that the screen keeps. The two report entries open the same dialog class
 * and differ in the SupportReportKind they pass.
 */
#include "shell/help/help_support_screen.h"

#include "localisation/localisation.h"
#include "navigation/navigator.h"
#include "shell/help/faq_screen.h"
#include "shell/help/help_entry_card.h"
#include "shell/help/help_icons.h"
#include "shell/support/support_report_dialog.h"
#include "widgets/page_app_bar.h"
#include "widgets/scrollable_column.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {
constexpr int kSupportPagePadding = 24;
constexpr int kEntrySpacing = 12;
} // namespace

HelpSupportScreen::HelpSupportScreen(const framework::Localisation& localisation,
                                     framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_container(container) {
    setObjectName(QStringLiteral("helpSupportScreen"));

    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("helpSupportColumn"));
    auto* entries = new QVBoxLayout(column);
    entries->setContentsMargins(kSupportPagePadding, kSupportPagePadding, kSupportPagePadding,
                                kSupportPagePadding);
    entries->setSpacing(kEntrySpacing);

    auto* faq =
        new HelpEntryCard(QStringLiteral("helpFaqEntry"), faqBadge(), m_localisation.tr("support.help.faq"),
                          m_localisation.tr("support.help.faq_desc"));
    // The outer lambda runs once per tap, so each tap makes a new FaqScreen. The inner one
    // captures this and is used up within open(), while the screen still exists.
    connect(faq, &HelpEntryCard::tapped, this,
            [this] { open([this] { return new FaqScreen(m_localisation, m_container); }); });
    auto* bug = new HelpEntryCard(QStringLiteral("helpBugReportEntry"), bugReportBadge(),
                                  m_localisation.tr("support.help.report_bug"),
                                  m_localisation.tr("support.help.report_bug_desc"));
    connect(bug, &HelpEntryCard::tapped, this, [this] {
        open([this] { return new SupportReportDialog(m_localisation, m_container, SupportReportKind::bug); });
    });
    auto* feedback = new HelpEntryCard(QStringLiteral("helpFeedbackEntry"), feedbackBadge(),
                                       m_localisation.tr("support.help.feedback"),
                                       m_localisation.tr("support.help.feedback_desc"));
    connect(feedback, &HelpEntryCard::tapped, this, [this] {
        open([this] {
            return new SupportReportDialog(m_localisation, m_container, SupportReportKind::feedback);
        });
    });
    for (QWidget* entry :
         {static_cast<QWidget*>(faq), static_cast<QWidget*>(bug), static_cast<QWidget*>(feedback)}) {
        // The order of the list is the order on the page from top to bottom.
        entries->addWidget(entry);
    }
    // Takes up the spare height below the last card, so that on a tall page the cards stay
    // together at the top.
    entries->addStretch();

    auto* page = new QVBoxLayout(this);
    // No margins here, so the app bar reaches the edges of the screen; the padding belongs to the
    // column of entries instead.
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new framework::PageAppBar(QStringLiteral("helpSupport"),
                                              m_localisation.tr("support.help.title"),
                                              m_localisation.tr("ui.page_app_bar.retour")));
    // The stretch of 1 against the bar's 0 gives the scroll area the height left under the bar.
    page->addWidget(framework::scrollableColumn(QStringLiteral("helpSupportScroll"), column, maxContentWidth),
                    1);
}

// Pushes the page that the factory makes. The navigator is looked up first: without one the
// factory is not called, so no page is created that nothing would own.
void HelpSupportScreen::open(const framework::Navigator::PageFactory& page) {
    if (auto* navigator = framework::Navigator::of(this)) {
        navigator->push(page());
    }
}

} // namespace quorvantis::shell

#include "moc_help_support_screen.cpp"
