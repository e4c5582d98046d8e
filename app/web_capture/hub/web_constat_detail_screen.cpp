/*
 * Shows one capture and runs its actions: verification, PDF export, evidence package and the
 * re-anchoring of a draft. What it shows comes from m_state: change() edits it, render() restyles
 * the top bar and rebuilds the column below, then stateChanged() is emitted. The actions are
 * detached coroutines that turn away a second start by their own flag, await the service, and
 * touch the screen afterwards only if it is still mounted. The countdown runs beside this: its
 * timer rewrites one label and does not render.
 */
#include "web_capture/hub/web_constat_detail_screen.h"

#include "identity/widgets/notice_box.h"
#include "localisation/localisation_provider.h"
#include "navigation/modal_dialog.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "platform/file_selector_provider.h"
#include "settings/timestamp_qualification.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "web_capture/hub/detail_blocks.h"
#include "web_capture/hub/detail_text_dialog.h"
#include "web_capture/hub/web_capture_hub_providers.h"
#include "web_capture/hub/web_constat_detail_sections.h"
#include "web_capture/hub/web_constat_display_texts.h"
#include "web_capture/hub/web_constat_verify_panel.h"
#include "web_capture/web_capture_providers.h"
#include "widgets/busy_icon_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"
#include "widgets/scrollable_column.h"
#include "widgets/show_laid_out_widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::AppButton;
using framework::AppTheme;
using framework::Palette;

constexpr int kColumnWidth = 960;
constexpr int kColumnMargin = 24;
constexpr int kTopBarHeight = 72;
// Errors stay longer than confirmations, as there is more to read in them.
constexpr std::chrono::milliseconds kErrorDuration{5000};
constexpr std::chrono::milliseconds kInfoDuration{2000};

// A button of the screen whose symbol gives way to a spinner of the same ink while its action runs.
framework::BusyIconButton* busyButton(const QString& objectName, const QString& symbol, const QString& label,
                                      const QString& busyLabel, AppButton::Kind kind, const QColor& ink) {
    // Without a busy label the button keeps its words while it spins. Only the re-anchor button
    // passes one.
    auto* button = new framework::BusyIconButton(objectName, label, busyLabel.isEmpty() ? label : busyLabel,
                                                 glyphIcon(symbol, ink), kind);
    button->indicator()->setColor(ink);
    return button;
}

} // namespace

WebConstatDetailScreen::WebConstatDetailScreen(framework::state::ProviderContainer& container,
                                               WebConstat constat, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_clock(container.read(webConstatDetailClockProvider)) {
    setObjectName(QStringLiteral("webConstatDetailScreen"));
    // A plain QWidget subclass paints its style sheet's background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#webConstatDetailScreen { background: %1; }").arg(Palette::paper.name()));
    // The capture has to be in place before buildTopBar(), which reads its title and timestamp
    // provider.
    m_state.constat = std::move(constat);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("detailSections"));
    m_sections = new QVBoxLayout(content);
    m_sections->setContentsMargins(kColumnMargin, kColumnMargin, kColumnMargin, kColumnMargin + 8);
    m_sections->setSpacing(16);
    // The margins lie inside the column, so they are added to its width: 960 + 2 * 24 = 1008 px.
    m_scroll = framework::scrollableColumn(QStringLiteral("detailScroll"), content,
                                           kColumnWidth + 2 * kColumnMargin);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);

    // The time left is worked out before the first render, because a draft's card prints it. The
    // timer starts last, when there is a finished column to update.
    updateRemaining();
    render();
    scheduleTick();
}

WebConstatDetailScreen::~WebConstatDetailScreen() = default;

// Runs once, from the constructor. render() comes back only to the chip and the three action
// buttons, which is why these are members and the other parts are not.
QWidget* WebConstatDetailScreen::buildTopBar() {
    const framework::Localisation& l = m_localisation;
    auto* bar = new QFrame();
    bar->setObjectName(QStringLiteral("detailTopBar"));
    bar->setFixedHeight(kTopBarHeight);
    bar->setStyleSheet(QStringLiteral("#detailTopBar { background: %1; border-bottom: 1px solid %2; }")
                           .arg(Palette::white.name(), Palette::lightBorder.name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 20, 10);
    row->setSpacing(12);

    QPushButton* back = linkButton(QStringLiteral("detailBackButton"), QStringLiteral("←"),
                                   l.tr("web_constat.detail.back"), l.tr("web_constat.detail.back"));
    connect(back, &QPushButton::clicked, this, [this] {
        // Outside a navigator there is no page to go back to, and the click does nothing.
        if (framework::Navigator* navigator = framework::Navigator::of(this)) {
            navigator->pop();
        }
    });
    row->addWidget(back);

    auto* mark = new framework::PlainLabel(QStringLiteral("🌐"));
    mark->setObjectName(QStringLiteral("detailTopBarSymbol"));
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(36, 36);
    mark->setStyleSheet(
        QStringLiteral("#detailTopBarSymbol { background: %1; color: %2; border-radius: 8px; }")
            .arg(Palette::tint(Palette::gold, 0.16f).name(QColor::HexArgb), Palette::gold.name()));
    row->addWidget(mark);

    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    auto* title = new framework::ElidedLabel(m_state.constat.title);
    title->setObjectName(QStringLiteral("detailTitle"));
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    title->setFont(bold);
    titles->addWidget(title);
    auto* subtitle = new framework::PlainLabel(l.tr("web_constat.detail.subtitle"));
    subtitle->setObjectName(QStringLiteral("detailSubtitle"));
    subtitle->setFont(framework::TextStyles::caption());
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    titles->addWidget(subtitle);
    // The titles take the spare width, so a long title is cut with an ellipsis before it can push
    // the buttons out.
    row->addLayout(titles, 1);

    // Empty for now: the constructor's render() gives it its text and colour before the screen is
    // shown.
    m_statusChip = chip(QStringLiteral("detailStatusChip"), QString(), Palette::successGreen);
    row->addWidget(m_statusChip);

    m_verifyButton = busyButton(QStringLiteral("detailVerifyButton"), QStringLiteral("✓"),
                                l.tr("web_constat.detail.verify_button"), {}, AppButton::Kind::outlined,
                                AppTheme::primary);
    connect(m_verifyButton, &QPushButton::clicked, this,
            [this] { framework::startDetached(startVerification()); });
    row->addWidget(m_verifyButton);

    m_pdfButton =
        busyButton(QStringLiteral("detailPdfButton"), QStringLiteral("↓"),
                   l.tr("web_constat.detail.pdf_button"), {}, AppButton::Kind::filled, Palette::white);
    m_pdfButton->setStyleSheet(
        QStringLiteral("#detailPdfButton { background: %1; color: %2; }"
                       " #detailPdfButton:disabled { background: %3; }")
            .arg(Palette::ink.name(), Palette::white.name(), Palette::mutedText.name()));
    connect(m_pdfButton, &QPushButton::clicked, this,
            [this] { framework::startDetached(exportPdfReport()); });
    row->addWidget(m_pdfButton);

    const std::optional<QString>& provider = m_state.constat.tsaProvider;
    // A capture without a provider counts as not qualified. The test comes first, since an empty
    // optional must not be read.
    const bool qualified = provider && framework::settings::isQualifiedTimestampProvider(*provider);
    m_packageButton = busyButton(QStringLiteral("detailPackageButton"), QStringLiteral("⇩"),
                                 l.tr(qualified ? "ui.web_constat_detail_desktop_layout.package_eidas_zip"
                                                : "ui.web_constat_detail_desktop_layout.package_preuve_zip"),
                                 {}, AppButton::Kind::outlined, Palette::warningAmber);
    m_packageButton->setStyleSheet(QStringLiteral("#detailPackageButton { color: %1; border-color: %1; }")
                                       .arg(Palette::warningAmber.name()));
    connect(m_packageButton, &QPushButton::clicked, this,
            [this] { framework::startDetached(exportEvidencePackage()); });
    row->addWidget(m_packageButton);
    return bar;
}

// Called from render() for a capture that is not anchored. The card is new each time, so whatever
// has to outlast a render is read from m_state.
QWidget* WebConstatDetailScreen::buildDraftCard() {
    const framework::Localisation& l = m_localisation;
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("detailDraftCard"));
    card->setStyleSheet(
        QStringLiteral("#detailDraftCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(Palette::tint(Palette::warningAmber, 0.08f).name(QColor::HexArgb),
                 Palette::tint(Palette::warningAmber, 0.4f).name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* heading = new framework::PlainLabel(QStringLiteral("✎  ") + l.tr("web_constat.detail.draft_title"));
    heading->setObjectName(QStringLiteral("detailDraftTitle"));
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setStyleSheet(QStringLiteral("color: %1; border: none; background: transparent;")
                               .arg(Palette::warningAmber.name()));
    column->addWidget(heading);
    // The notice appears only for a capture that carries an error text.
    if (m_state.constat.anchorError) {
        column->addWidget(new identity::NoticeBox(QStringLiteral("detailAnchorError"),
                                                  identity::NoticeBox::Tone::alert,
                                                  l.tr("web_constat.detail.anchor_error_label") +
                                                      QStringLiteral(": ") + *m_state.constat.anchorError));
    }
    m_countdown = new framework::PlainLabel();
    m_countdown->setObjectName(QStringLiteral("detailCountdown"));
    m_countdown->setFont(framework::TextStyles::caption());
    m_countdown->setStyleSheet(
        QStringLiteral("color: %1; border: none; background: transparent;").arg(Palette::mutedText.name()));
    // Filled at once: the next tick may be almost a whole period away, and the label would stay
    // blank until then.
    m_countdown->setText(countdownText());
    column->addWidget(m_countdown);
    framework::BusyIconButton* reanchor =
        busyButton(QStringLiteral("detailReanchorButton"), QStringLiteral("⚓"),
                   l.tr("web_constat.detail.reanchor_button"), l.tr("web_constat.detail.reanchoring"),
                   AppButton::Kind::filled, Palette::white);
    reanchor->setStyleSheet(QStringLiteral("#detailReanchorButton { background: %1; color: %2; }"
                                           " #detailReanchorButton:disabled { background: %3; color: %2; }")
                                .arg(Palette::warningAmber.name(), Palette::white.name(),
                                     Palette::tint(Palette::warningAmber, 0.6f).name(QColor::HexArgb)));
    // This button is rebuilt with the card, so a render in the middle of re-anchoring has to put
    // the spinner back from the state.
    reanchor->setBusy(m_state.reanchoring);
    connect(reanchor, &QPushButton::clicked, this, [this] { framework::startDetached(reanchorDraft()); });
    column->addWidget(reanchor, 0, Qt::AlignLeft);
    return card;
}

// Brings the whole screen into line with m_state. Every widget of the column is replaced, so a
// pointer into it is stale after this call; the top bar's widgets stay.
void WebConstatDetailScreen::render() {
    const framework::Localisation& l = m_localisation;
    const bool anchored = m_state.anchored();
    restyleChip(*m_statusChip,
                l.tr(anchored ? "web_constat.detail.status_anchored" : "web_constat.detail.status_draft"),
                anchored ? Palette::successGreen : Palette::warningAmber);
    m_verifyButton->setBusy(m_state.verifying);
    m_pdfButton->setBusy(m_state.exportingPdf);
    m_packageButton->setBusy(m_state.exportingPackage);

    // Emptying the column shrinks the scroll range and would throw the reader back to the top. The
    // position is kept here and set again at the end.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    dropWidgets(*m_sections);
    // The label went with the old draft card, and a tick must not write to it. buildDraftCard()
    // sets the pointer again; for an anchored capture it stays null.
    m_countdown = nullptr;
    DetailSectionActions actions;
    actions.copy = [this](const QString& value) {
        copy(value);
    };
    // The dialog's copy handler holds its own copy of the value, so it still works after a render
    // has replaced the row that was clicked.
    actions.viewFull = [this](const QString& label, const QString& value) {
        openDialog(new DetailTextDialog(m_localisation,
                                        {QStringLiteral("detailValueDialog"), QStringLiteral("⤢"), label,
                                         value, DetailTextDialog::valueSize,
                                         [this, value] {
                                             copy(value);
                                         }},
                                        this));
    };
    // The source is looked up at the click, from the state of that moment. at() throws for an
    // index outside the captures, so the sections must pass a position in that same list.
    actions.viewSource = [this](int index) {
        openDialog(
            new DetailTextDialog(m_localisation,
                                 {QStringLiteral("detailSourceDialog"),
                                  QStringLiteral("</>"),
                                  m_localisation.tr("web_constat.detail.html_source_title"),
                                  m_state.constat.captures.at(static_cast<std::size_t>(index)).htmlSource,
                                  DetailTextDialog::sourceSize,
                                  {}},
                                 this));
    };
    // A reference into m_state, good for the whole render because nothing here edits the state.
    const WebConstat& constat = m_state.constat;
    m_sections->addWidget(buildHeaderSection(l, constat, actions));
    if (!anchored) {
        m_sections->addWidget(buildDraftCard());
    }
    m_sections->addWidget(buildAuditSection(l, constat));
    m_sections->addWidget(buildCapturesSection(l, constat, actions));
    m_sections->addWidget(buildCryptoSection(l, constat, actions));
    // The panel's own button starts the same coroutine as the one in the top bar, so the same flag
    // keeps both from running two verifications at once.
    m_sections->addWidget(buildVerifyPanel(l, constat, m_state.verifying, m_state.verification,
                                           [this] { framework::startDetached(startVerification()); }));
    // Takes up the height left over, so that a short column stays at the top instead of spreading
    // out.
    m_sections->addStretch();
    // Qt shows widgets added to a visible parent's layout through a queued call, and hidden ones
    // take no room in it. They are shown now, before the scroll position is set again.
    framework::showLaidOutWidgets(*m_sections);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// The one way the actions edit the state. The edit runs before this returns, so a lambda may
// capture locals by reference. The signal comes last, when state and widgets agree again.
void WebConstatDetailScreen::change(const std::function<void(WebConstatDetailState&)>& edit) {
    edit(m_state);
    render();
    emit stateChanged();
}

QString WebConstatDetailScreen::countdownText() const {
    return m_localisation.trPositional("web_constat.detail.expires_in",
                                       {draftCountdownText(m_state.remaining)});
}

void WebConstatDetailScreen::updateRemaining() {
    // A draft lasts 48 hours from the capture's timestamp. Taken on Monday at 10:00, it ends on
    // Wednesday at 10:00; on Tuesday at 22:00 there are 12 hours left, 43,200,000 ms. Past the end
    // the value stays at zero and does not go negative.
    const QDateTime expiresAt = m_state.constat.timestamp.addSecs(48 * 3600);
    const qint64 left = m_clock.now().msecsTo(expiresAt);
    m_state.remaining = std::chrono::milliseconds(std::max<qint64>(left, 0));
    // There is no label before the first render or for an anchored capture; the remaining time is
    // kept up to date all the same.
    if (m_countdown != nullptr) {
        m_countdown->setText(countdownText());
    }
}

void WebConstatDetailScreen::scheduleTick() {
    // Each tick starts the next one, after the label is updated. The timers come from m_clock, so
    // a test's own source can drive the countdown.
    m_tick = m_clock.timers->start(countdownPeriod, [this] {
        updateRemaining();
        scheduleTick();
    });
}

void WebConstatDetailScreen::showError(const QString& message) {
    framework::SnackBar::showOn(*this, QStringLiteral("⚠  ") + message,
                                {kErrorDuration, Palette::failedRed, Palette::white});
}

void WebConstatDetailScreen::showInfo(const QString& message) {
    framework::SnackBar::showOn(*this, message, {kInfoDuration, Palette::ink, Palette::white});
}

void WebConstatDetailScreen::copy(const QString& value) {
    // Copying is asynchronous, so this returns before it is done; the confirmation text goes along
    // with the value.
    framework::startDetached(
        shell::copyToClipboard(*this, value, m_localisation.tr("web_constat.detail.copied")));
}

void WebConstatDetailScreen::openDialog(DetailTextDialog* dialog) {
    // The dialog is a parameter and not a capture: a coroutine's frame keeps its parameters, while
    // captures would die with the temporary lambda at the end of this statement, before the dialog
    // closes.
    framework::startDetached([](DetailTextDialog* shown) -> QCoro::Task<> {
        co_await framework::showModalDialog(shown);
    }(dialog));
}

// Verifies the capture and shows the result in its panel. The panel is rebuilt when the run
// starts, when a result arrives and when the flag is lowered.
QCoro::Task<> WebConstatDetailScreen::startVerification() {
    if (m_state.verifying) {
        co_return;
    }
    // A draft is refused before the flag is raised, so there is nothing to undo on this way out.
    if (!m_state.anchored()) {
        showError(m_localisation.tr("web_constat.verify.draft_warning"));
        co_return;
    }
    // Made before the first wait. The page can be closed while the service works, and then no
    // member may be touched; the guard lives in the coroutine's frame and can still be asked.
    const framework::MountedGuard guard(this);
    // The earlier result is cleared together with raising the flag, so that an old verdict does
    // not stand beside the spinner. It also makes a result found at the end this run's own.
    change([](WebConstatDetailState& state) {
        state.verifying = true;
        state.verification.reset();
    });
    // The frame's shared_ptr keeps the service alive through the wait, even if the screen goes
    // first.
    const std::shared_ptr<WebConstatService> service = m_container.read(webConstatServiceProvider);
    try {
        WebConstatVerification result = co_await service->verifyWebConstat(m_state.constat);
        if (guard.mounted()) {
            change([&result](WebConstatDetailState& state) { state.verification = std::move(result); });
        }
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showError(detailErrorText(error));
        }
    }
    // Reached after a result and after a caught error alike, so the spinner stops in both cases.
    if (guard.mounted()) {
        change([](WebConstatDetailState& state) { state.verifying = false; });
        // Comes after the last change(), as a render would replace the panel just scrolled to.
        // After an error there is no result, and the view stays where it is.
        if (m_state.verification) {
            bringIntoView(QStringLiteral("detailVerifyPanel"));
        }
    }
}

void WebConstatDetailScreen::bringIntoView(const QString& objectName) {
    // Looked up by name each time, since a panel does not outlive a render.
    QWidget* target = m_scroll->widget()->findChild<QWidget*>(objectName);
    if (target == nullptr) {
        return;
    }
    // The rebuilt column gets its places when the event loop comes round to it: it takes them now, so
    // that the scroll is measured against where the target is.
    m_sections->activate();
    // sendEvent delivers the event before it returns, so the scroll area has its new range by the
    // next line; a posted event would come too late.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &relayout);
    // Leaves 24 px above or below the target, the same as the column's margin; a target already in
    // full view does not move.
    m_scroll->ensureWidgetVisible(target, 0, kColumnMargin);
}

// Exports the capture as a PDF in the interface's language. It takes drafts as well as anchored
// captures and says nothing on success; the button's spinner stops either way.
QCoro::Task<> WebConstatDetailScreen::exportPdfReport() {
    if (m_state.exportingPdf) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    change([](WebConstatDetailState& state) { state.exportingPdf = true; });
    const std::shared_ptr<WebConstatService> service = m_container.read(webConstatServiceProvider);
    // The interface language as the locale names it, a deprecated code in its current form.
    const QString languageCode = QLocale::languageToCode(m_localisation.locale().language());
    try {
        co_await service->exportWebConstatPdf(m_state.constat, languageCode);
    } catch (const std::exception& error) {
        // If the page has closed there is nowhere to show the message, and the error is dropped.
        if (guard.mounted()) {
            showError(detailErrorText(error));
        }
    }
    if (guard.mounted()) {
        change([](WebConstatDetailState& state) { state.exportingPdf = false; });
    }
}

// Saves the evidence package at a place chosen through the file selector. Its flag is its own, so
// a PDF export or a verification may run at the same time.
QCoro::Task<> WebConstatDetailScreen::exportEvidencePackage() {
    if (m_state.exportingPackage) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    const framework::Localisation& l = m_localisation;
    change([](WebConstatDetailState& state) { state.exportingPackage = true; });
    const std::shared_ptr<WebConstatService> service = m_container.read(webConstatServiceProvider);
    framework::FileSelector* files = m_container.read(framework::fileSelectorProvider);
    try {
        const std::optional<QString> path = co_await service->saveWebConstatPackage(m_state.constat, *files);
        // Without a path there is no confirmation, and no error either: the button just becomes
        // free again.
        if (path && guard.mounted()) {
            showInfo(l.tr("ui.web_constat_detail_desktop_layout.package_de_preuve_enregistre_contient"));
        }
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showError(detailErrorText(error));
        }
    }
    if (guard.mounted()) {
        change([](WebConstatDetailState& state) { state.exportingPackage = false; });
    }
}

// Tries again to anchor a draft. On success the returned capture replaces the one in the state,
// which turns the screen from draft to anchored; on failure the draft stays as it was and can be
// tried again.
QCoro::Task<> WebConstatDetailScreen::reanchorDraft() {
    if (m_state.reanchoring) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    const framework::Localisation& l = m_localisation;
    framework::state::ProviderContainer& container = m_container;
    change([](WebConstatDetailState& state) { state.reanchoring = true; });
    const std::shared_ptr<WebConstatService> service = container.read(webConstatServiceProvider);
    try {
        WebConstat anchored = co_await service->reanchorWebConstat(m_state.constat);
        if (guard.mounted()) {
            // The render inside this call changes the chip to anchored and leaves the draft card
            // out, while the flag is still up; the flag is lowered in a second change() below.
            change([&anchored](WebConstatDetailState& state) { state.constat = std::move(anchored); });
            // The local list holds captures of its own, so it is told to load them again now that
            // this one has changed.
            container.notifier(localWebConstatsProvider).reload();
            showInfo(l.tr("web_constat.detail.reanchor_success"));
        }
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showError(detailErrorText(error));
        }
    }
    if (guard.mounted()) {
        // After a failure this render brings the draft card back with its button ready for another
        // try.
        change([](WebConstatDetailState& state) { state.reanchoring = false; });
    }
}

} // namespace quorvantis::web_capture

#include "moc_web_constat_detail_screen.cpp"
