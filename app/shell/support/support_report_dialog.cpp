/*
 * Builds the report form, keeps its state while a report is sent and closes the page once the
 * service has taken it. The constructor lays out the page through buildForm and, for feedback,
 * buildStars; setSending and showCount then give the new widgets their first state. An edit passes
 * through limitInput, which cuts what is too much, and showCount, which renews the counter. The
 * send button starts sendSupportReport, which checks the input, locks the form, awaits the service
 * and then pops the page or unlocks the form with an error text.
 */
#include "shell/support/support_report_dialog.h"

#include "localisation/localisation.h"
#include "localisation/translation_key.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "settings/app_settings.h"
#include "shell/support/is_support_message_valid.h"
#include "shell/support/support_icons.h"
#include "shell/support/support_providers.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/page_app_bar.h"
#include "widgets/scrollable_column.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

constexpr int kPagePadding = 24;
constexpr int kInputLines = 6;
constexpr int kStarSide = 32;
constexpr int kSendProgressSide = 18;

} // namespace

// The localisation is kept by reference and has to outlive the form, while the container is read
// only here. The version is set before the body runs because buildForm already shows it.
SupportReportDialog::SupportReportDialog(const framework::Localisation& localisation,
                                         framework::state::ProviderContainer& container,
                                         SupportReportKind kind, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_kind(kind)
    , m_service(container.read(supportServiceProvider))
    // The version is built in, so it is known as soon as the form exists.
    , m_appVersion(QString::fromLatin1(framework::settings::kApplicationVersion)) {
    setObjectName(QStringLiteral("supportReportDialog"));
    const QString title = m_localisation.tr(kind == SupportReportKind::bug
                                                ? framework::translationKey("support.report.title_bug")
                                                : framework::translationKey("support.report.title_feedback"));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new framework::PageAppBar(QStringLiteral("supportReport"), title,
                                              m_localisation.tr("ui.page_app_bar.retour")));
    page->addWidget(
        framework::scrollableColumn(QStringLiteral("supportReportScroll"), buildForm(), maxContentWidth), 1);
    // Both calls use widgets that buildForm creates, so they must come after it. The first also
    // hides the progress indicator and gives the send button its icon.
    setSending(false);
    showCount();
}

// The column is made without a parent, so the caller has to place it; the widgets added to its
// layout become its children.
QWidget* SupportReportDialog::buildForm() {
    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("supportReportColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    layout->setSpacing(16);

    const bool bug = m_kind == SupportReportKind::bug;
    layout->addWidget(framework::textLabel(
        QStringLiteral("supportReportIntro"),
        m_localisation.tr(bug ? framework::translationKey("support.report.intro_bug")
                              : framework::translationKey("support.report.intro_feedback")),
        framework::TextStyles::body(), framework::AppTheme::onSurfaceVariant));
    // A bug report gets no stars: m_stars then stays empty and the loops over it do nothing.
    if (!bug) {
        auto* ratingBlock = new QVBoxLayout();
        ratingBlock->setSpacing(4);
        ratingBlock->addWidget(framework::textLabel(QStringLiteral("supportRatingLabel"),
                                                    m_localisation.tr("support.report.rating_label"),
                                                    framework::TextStyles::label(), framework::Palette::ink));
        ratingBlock->addWidget(buildStars());
        layout->addLayout(ratingBlock);
    }

    m_input = new QPlainTextEdit();
    m_input->setObjectName(QStringLiteral("supportMessageInput"));
    m_input->setProperty("kind", QStringLiteral("field"));
    m_input->setPlaceholderText(m_localisation.tr("support.report.hint"));
    // Tab moves on to the next control instead of typing a tab character, so the form can be
    // worked by keyboard.
    m_input->setTabChangesFocus(true);
    m_input->setFont(framework::TextStyles::body());
    m_input->setAccessibleName(m_localisation.tr("support.report.hint"));
    // Frame and document margin count twice, for top and bottom. With a line spacing of 20, a
    // frame of 1 and a margin of 4 this is 10, and the field becomes 6 * 20 + 10 + 20 = 150 px
    // high.
    const int frame = 2 * (m_input->frameWidth() + int(m_input->document()->documentMargin()));
    // The theme pads the field by 10 px above and below.
    m_input->setFixedHeight(QFontMetrics(m_input->font()).lineSpacing() * kInputLines + frame + 20);
    // Unlike textChanged, this signal tells where the edit landed and how much it added, which
    // limitInput needs to cut the edit itself and not the end of the text.
    connect(m_input->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { limitInput(position, added); });
    connect(m_input, &QPlainTextEdit::textChanged, this, &SupportReportDialog::showCount);

    auto* inputBlock = new QVBoxLayout();
    inputBlock->setSpacing(4);
    inputBlock->addWidget(m_input);
    m_counter = framework::textLabel(QStringLiteral("supportCharacterCounter"), QString(),
                                     framework::TextStyles::caption(), framework::Palette::mutedText);
    m_counter->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // The field's own size hint is taller than its fixed height: the counter must not take the difference.
    m_counter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    inputBlock->addWidget(m_counter);
    layout->addLayout(inputBlock);

    layout->addWidget(framework::textLabel(
        QStringLiteral("supportAttachedInfo"),
        m_localisation.tr(
            "support.report.attached_info",
            {{QStringLiteral("version"), m_appVersion},
             {QStringLiteral("platform"), QString::fromLatin1(framework::settings::kPlatformName)},
             {QStringLiteral("language"), m_localisation.language()}}),
        framework::TextStyles::caption(), framework::Palette::mutedText));

    m_error = framework::textLabel(QStringLiteral("supportErrorText"), QString(),
                                   framework::TextStyles::body(), framework::AppTheme::error);
    m_error->hide();
    layout->addWidget(m_error);

    m_send = new framework::AppButton(QStringLiteral("supportSendButton"),
                                      m_localisation.tr("support.report.send"));
    m_send->setIconSize(QSize(18, 18));
    m_sendProgress = new framework::CircularProgressIndicator(kSendProgressSide, m_send);
    m_sendProgress->setObjectName(QStringLiteral("supportSendProgress"));
    m_sendProgress->setColor(framework::AppTheme::outline);
    // The button carries a layout of its own, in which the stretch holds the indicator at the
    // leading edge.
    auto* sendRow = new QHBoxLayout(m_send);
    sendRow->setContentsMargins(20, 0, 20, 0);
    sendRow->addWidget(m_sendProgress, 0, Qt::AlignVCenter);
    sendRow->addStretch();
    // Nothing can await the task from a signal, so it runs detached. setSending disables the
    // button while a report is on its way, so a further click starts nothing.
    connect(m_send, &QPushButton::clicked, this, [this] { framework::startDetached(sendSupportReport()); });
    layout->addWidget(m_send);
    layout->addStretch();
    return column;
}

// The stars are stored in ascending order, so index i holds star i + 1; chooseRating relies on
// this.
QWidget* SupportReportDialog::buildStars() {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("supportStars"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (int stars = 1; stars <= maxRating; ++stars) {
        auto* star = new QToolButton();
        const QString label = QStringLiteral("%1/%2").arg(stars).arg(maxRating);
        star->setObjectName(QStringLiteral("supportStar%1").arg(stars));
        star->setToolTip(label);
        star->setAccessibleName(label);
        star->setIcon(ratingStarIcon(false));
        star->setIconSize(QSize(kStarSide, kStarSide));
        star->setAutoRaise(true);
        star->setCursor(Qt::PointingHandCursor);
        // The number is captured by value, so each button keeps its own after the loop has moved
        // on.
        connect(star, &QToolButton::clicked, this, [this, stars] { chooseRating(stars); });
        layout->addWidget(star);
        m_stars.push_back(star);
    }
    layout->addStretch();
    return row;
}

// Both checks come before the form is locked, so a refused input changes nothing but the error
// text.
QCoro::Task<> SupportReportDialog::sendSupportReport() {
    if (m_kind == SupportReportKind::feedback && !m_rating) {
        setErrorText(m_localisation.tr("support.report.error_rating"));
        co_return;
    }
    const QString message = m_input->toPlainText();
    if (!isSupportMessageValid(message, m_kind)) {
        setErrorText(m_localisation.tr("support.report.error_too_short"));
        co_return;
    }
    // Locked before the first suspension, so that neither the text nor the rating can change while
    // the service is awaited.
    setSending(true);
    setErrorText(QString());
    // The values follow the declaration order of SupportReport's fields. The last three are all
    // strings, so swapping two of them would still compile.
    SupportReport report{m_kind,
                         message,
                         m_kind == SupportReportKind::bug ? std::nullopt : m_rating,
                         m_appVersion,
                         QString::fromLatin1(framework::settings::kPlatformName),
                         m_localisation.language()};
    // The page may be closed while the report travels: what it needs afterwards is checked first.
    const framework::MountedGuard guard(this);
    // This copy lives in the coroutine's frame and keeps the service alive even if the form, and
    // m_service with it, is destroyed during the wait.
    const std::shared_ptr<SupportService> service = m_service;
    const SupportSubmitResult result = co_await service->submitSupportReport(std::move(report));
    // From here on members may be used only if the form still exists; a closed form drops the
    // result without a message.
    if (!guard.mounted()) {
        co_return;
    }
    if (result == SupportSubmitResult::sent) {
        if (framework::Navigator* navigator = framework::Navigator::of(this)) {
            // Fetched while the form is certain to exist; after the pop neither its members nor
            // this are used.
            const QString sent = m_localisation.tr("support.report.sent");
            navigator->pop(true);
            // After the pop: the page that comes back is raised over the navigator's other children.
            framework::SnackBar::showOn(*navigator, sent, {});
        }
        co_return;
    }
    // Unlocked first, so the user can correct the text or try again while the error is shown.
    setSending(false);
    switch (result) {
    case SupportSubmitResult::invalid:
        setErrorText(m_localisation.tr("support.report.error_invalid"));
        break;
    case SupportSubmitResult::rateLimited:
        setErrorText(m_localisation.tr("support.report.error_rate_limited"));
        break;
    // Only failed gets here, since sent has already returned above.
    default:
        setErrorText(m_localisation.tr("support.report.error_failed"));
        break;
    }
}

// Fills the stars up to the chosen one: for 3, indices 0 to 2 are filled and 3 and 4 outlined. A
// rating can be changed but not taken back, and choosing one also clears an error such as the
// missing rating.
void SupportReportDialog::chooseRating(int stars) {
    m_rating = stars;
    for (std::size_t i = 0; i < m_stars.size(); ++i) {
        m_stars[i]->setIcon(ratingStarIcon(int(i) < stars));
    }
    setErrorText(QString());
}

void SupportReportDialog::setSending(bool sending) {
    m_sending = sending;
    for (QToolButton* star : m_stars) {
        star->setEnabled(!sending);
    }
    m_input->setEnabled(!sending);
    // Without a version the button stays disabled even when nothing is being sent.
    m_send->setEnabled(!sending && !m_appVersion.isEmpty());
    // The icon gives way to the progress indicator while sending, and the next line does the
    // reverse.
    m_send->setIcon(sending ? QIcon() : sendIcon());
    m_sendProgress->setVisible(sending);
}

// An empty text hides the label as well, so it takes no room in the layout.
void SupportReportDialog::setErrorText(const QString& text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// Works backwards from the end of the inserted text, so what stood before and after the insertion
// is kept, even when a long paste lands in the middle.
void SupportReportDialog::limitInput(int position, int added) {
    // The removal at the end changes the document and so calls this method again; the flag stops
    // that inner call. An edit that adds nothing has nothing to cut.
    if (m_limiting || added <= 0) {
        return;
    }
    // Positions in the document match indices in this string: both count UTF-16 units, with one
    // for a line break.
    const QString content = m_input->toPlainText();
    qsizetype excess = supportCharacterCount(content) - kSupportMessageMaxLength;
    // The signal can count the document's closing paragraph mark as added, so the end is held
    // within the text. With 5 characters added at 10 and an excess of 3, end is 15, start stops at
    // 12 and 12 to 15 is removed.
    const int end = std::min<int>(position + added, int(content.size()));
    int start = end;
    while (excess > 0 && start > position) {
        --start;
        // A surrogate pair goes as a whole and counts as one character, since half of it would be
        // broken text. The count above has to treat pairs the same way.
        if (start > position && content.at(start).isLowSurrogate() &&
            content.at(start - 1).isHighSurrogate()) {
            --start;
        }
        --excess;
    }
    // Also the way out for a text within the limit, where the excess is zero or negative and the
    // loop never runs.
    if (start == end) {
        return;
    }
    const QScopedValueRollback limiting(m_limiting, true);
    QTextCursor cursor(m_input->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Uses the same count and the same limit as limitInput, so the figure shown agrees with the rule
// enforced.
void SupportReportDialog::showCount() {
    m_counter->setText(QStringLiteral("%1/%2")
                           .arg(supportCharacterCount(m_input->toPlainText()))
                           .arg(kSupportMessageMaxLength));
}

} // namespace quorvantis::shell

#include "moc_support_report_dialog.cpp"
