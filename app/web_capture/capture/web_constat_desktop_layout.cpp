/*
 * Drives a capture from audit to finished record by turning provider state into widgets and widget
 * signals into operations. A change of webConstatProvider runs render, which picks the panel for
 * the phase and hands the state to whichever panel pointer is set. The panels' signals lead back
 * to the notifier or to the coroutines here, which are started detached. Capturing and finalising
 * therefore check after their waits that the layout still exists. WebConstatScreenState carries
 * what the panels and these operations share: the address and title fields, the browser's
 * controller and the loading flags.
 */
#include "web_capture/capture/web_constat_desktop_layout.h"

#include "errors/app_exception.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/modal_dialog.h"
#include "navigation/snack_bar.h"
#include "platform/web_view_controller.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "web_capture/capture/capture_address.h"
#include "web_capture/capture/capture_audit_panel.h"
#include "web_capture/capture/capture_browser_panel.h"
#include "web_capture/capture/capture_error_panel.h"
#include "web_capture/capture/capture_sidebar.h"
#include "web_capture/capture/finalize_password_dialog.h"
#include "web_capture/capture/finalize_progress_panel.h"
#include "web_capture/capture/finalize_success_dialog.h"
#include "web_capture/capture/web_constat_screen_state.h"
#include "web_capture/capture_session_providers.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

const framework::SnackBar::Options kCaptureErrorSnack{std::chrono::milliseconds(4000), Palette::draftRed,
                                                      Palette::white};

} // namespace

WebConstatDesktopLayout::WebConstatDesktopLayout(framework::state::ProviderContainer& container,
                                                 QString mnemonic, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_mnemonic(std::move(mnemonic))
    , m_screen(new WebConstatScreenState(this))
    , m_sidebar(new CaptureSidebar(m_localisation))
    , m_panelArea(new QWidget())
    , m_ref(container) {
    setObjectName(QStringLiteral("webConstatDesktopLayout"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#webConstatDesktopLayout { background: %1; }").arg(Palette::paper.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    m_panelArea->setObjectName(QStringLiteral("webConstatPanelArea"));
    auto* area = new QVBoxLayout(m_panelArea);
    area->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_panelArea, 1);
    connect(m_sidebar, &CaptureSidebar::backRequested, this, &WebConstatDesktopLayout::backRequested);
    // Subscribed only once the sidebar and the panel area with its layout are in place, since
    // render writes to both.
    m_ref.watch(webConstatProvider, [this](const WebConstatState& state) { render(state); });
    // A second subscription, because the success dialog depends on the step from the previous
    // state to the next, while render needs just the current one.
    m_ref.listen(webConstatProvider, [this](const WebConstatState* previous, const WebConstatState& next) {
        onStateChange(previous, next);
    });
}

void WebConstatDesktopLayout::render(const WebConstatState& state) {
    m_sidebar->render(state);
    // Comes before the pointer tests below: it may replace the panel and reset all four pointers,
    // and a panel built here then gets its first values in the same pass.
    showPanel(capturePanelFor(state.phase));
    if (m_audit != nullptr) {
        m_audit->render(state.phase);
    }
    if (m_browser != nullptr) {
        m_browser->render(state);
    }
    if (m_progress != nullptr) {
        m_progress->render(state.statusText, state.progress);
    }
    if (m_error != nullptr) {
        m_error->setMessage(state.errorMessage);
    }
}

void WebConstatDesktopLayout::showPanel(CapturePanel kind) {
    // A state change that keeps the kind leaves the panel alone, so the browser keeps its loaded
    // page from one capture to the next. The null test lets the first call through, although
    // m_panelKind already starts as audit.
    if (m_panel != nullptr && kind == m_panelKind) {
        return;
    }
    if (m_panel != nullptr) {
        // Out of the tree at once; deleted once the event that led here (often a click in it) is done.
        m_panelArea->layout()->removeWidget(m_panel);
        m_panel->hide();
        framework::MountedGuard::markRemoved(*m_panel);
        m_panel->setParent(nullptr);
        m_panel->deleteLater();
    }
    if (m_browser != nullptr) {
        // Its browser goes with it: the next one starts blank and reports its own controller.
        m_screen->webViewController = nullptr;
        m_screen->isPageLoading = false;
        m_screen->pageLoadFailed = false;
        m_screen->httpsTriedAddress.clear();
    }
    // These are typed aliases of m_panel. They are cleared before buildPanel sets the one for the
    // new kind, so at most one is set and render cannot reach a panel that is due for deletion.
    m_audit = nullptr;
    m_browser = nullptr;
    m_progress = nullptr;
    m_error = nullptr;
    m_panelKind = kind;
    m_panel = buildPanel(kind);
    m_panelArea->layout()->addWidget(m_panel);
    // At once, not when the layout gets round to it: what the state says is on screen when it says it.
    if (m_panelArea->isVisible()) {
        m_panel->show();
    }
}

// Creates the panel without a parent, stores it in its typed pointer and wires its signals;
// showPanel's layout then adopts it. The audit's lambda keeps a reference to the notifier, which
// must outlive that connection.
QWidget* WebConstatDesktopLayout::buildPanel(CapturePanel kind) {
    WebConstatNotifier& notifier = m_container.notifier(webConstatProvider);
    switch (kind) {
    case CapturePanel::audit:
        m_audit = new CaptureAuditPanel(m_localisation);
        connect(m_audit, &CaptureAuditPanel::startRequested, this,
                [&notifier] { framework::startDetached(notifier.runAudit()); });
        return m_audit;
    case CapturePanel::browser:
        m_browser = new CaptureBrowserPanel(m_container, m_localisation, *m_screen);
        connect(m_browser, &CaptureBrowserPanel::addressSubmitted, this,
                &WebConstatDesktopLayout::normaliseCaptureUrl);
        connect(m_browser, &CaptureBrowserPanel::captureRequested, this,
                [this] { framework::startDetached(captureCurrentPage()); });
        connect(m_browser, &CaptureBrowserPanel::finalizeRequested, this,
                [this] { framework::startDetached(startFinalize()); });
        connect(m_browser, &CaptureBrowserPanel::loadFailed, this,
                [this](const QString&, const QString& httpsTried) {
                    // Only a failure that names an address tried over https brings a message here;
                    // with an empty one this handler stays silent.
                    if (!httpsTried.isEmpty()) {
                        showError(m_localisation.tr("web_constat.navigation.https_failed",
                                                    {{QStringLiteral("address"), httpsTried}}));
                    }
                });
        return m_browser;
    case CapturePanel::progress:
        m_progress = new FinalizeProgressPanel(m_localisation);
        return m_progress;
    case CapturePanel::error:
        m_error = new CaptureErrorPanel(m_localisation);
        connect(m_error, &CaptureErrorPanel::retryRequested, this, &WebConstatDesktopLayout::retry);
        return m_error;
    }
    return nullptr;
}

void WebConstatDesktopLayout::onStateChange(const WebConstatState* previous, const WebConstatState& next) {
    // Only the move into done counts. From finalizing to done this is true; a further change
    // within done gives false, so the dialog is not opened twice for one result. A missing
    // previous state counts as not done.
    const bool intoDone = next.phase == WebConstatPhase::done &&
                          (previous == nullptr || previous->phase != WebConstatPhase::done);
    // Behind the desktop-only notice the finish is not shown: the page stays as it is.
    if (intoDone && next.result && isVisible()) {
        // The result is copied into the coroutine's own parameter, so next need not live as long
        // as the dialog.
        framework::startDetached(showFinalizeSuccessDialog(*this, m_localisation, *next.result));
    }
}

void WebConstatDesktopLayout::showError(const QString& message) {
    framework::SnackBar::showOn(*this, message, kCaptureErrorSnack);
}

void WebConstatDesktopLayout::retry() {
    WebConstatNotifier& notifier = m_container.notifier(webConstatProvider);
    // A failed audit left no report, and finalize does nothing without one: the pages captured after a
    // plain return to navigation could never be finalised.
    if (!m_container.read(webConstatProvider).auditReport) {
        framework::startDetached(notifier.runAudit());
        return;
    }
    notifier.continueToNavigation();
}

void WebConstatDesktopLayout::normaliseCaptureUrl() {
    // Without a usable address both the field and the browser stay as they are.
    const std::optional<CaptureAddress> next = normaliseCaptureAddress(m_screen->urlController->text());
    if (!next) {
        return;
    }
    m_screen->urlController->setText(next->fieldText);
    if (m_screen->webViewController != nullptr) {
        // Set before the load starts, so that a failure can be matched to it. When the user typed
        // the scheme it is emptied, and an address left from an earlier attempt is not blamed.
        m_screen->httpsTriedAddress = next->schemeAdded ? next->address : QString();
        m_screen->webViewController->loadUrl(next->address);
    }
}

// Three separate waits read the screenshot, the source and the address, and the view is checked
// after each, so one record never combines two browsers. Without a screenshot nothing is recorded.
// A missing source becomes an empty string, and a missing address falls back to the screen's
// currentUrl.
QCoro::Task<> WebConstatDesktopLayout::captureCurrentPage() {
    WebConstatScreenState& screen = *m_screen;
    framework::WebViewController* controller = screen.webViewController;
    // isCapturing is set below before the first wait, so a second request made during a capture
    // ends here.
    if (controller == nullptr || screen.isCapturing) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    // A browser replaced or gone since the capture started ends it without a record.
    const auto viewKept = [&guard, &screen, controller] {
        return guard.mounted() && screen.webViewController == controller;
    };
    WebConstatNotifier& notifier = m_container.notifier(webConstatProvider);
    const framework::Localisation& localisation = m_localisation;
    screen.isCapturing = true;
    emit screen.changed();
    // Checked before and after the page is read: a load may fail while the capture runs.
    const auto refuseErrorPage = [&screen, &localisation] {
        if (screen.pageLoadFailed) {
            throw framework::AppException(localisation.tr("web_constat.capture.load_failed"));
        }
    };
    try {
        // Throws into the handler below, so a refused page shows its message the same way as a
        // failed read and the capturing flag is still released.
        refuseErrorPage();
        const std::optional<QByteArray> png = co_await controller->takeScreenshot(kScreenshotQuality);
        if (viewKept()) {
            const std::optional<QString> html =
                co_await controller->runScript(QString::fromLatin1(kPageSourceScript));
            if (viewKept()) {
                const std::optional<QString> reported = co_await controller->currentUrl();
                if (viewKept() && png) {
                    refuseErrorPage();
                    QString source = html.value_or(QString());
                    QString address = reported.value_or(screen.currentUrl);
                    QByteArray bytes = *png;
                    co_await notifier.addCapture(std::move(source), std::move(bytes), std::move(address));
                }
            }
        }
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showError(localisation.tr("ui.web_constat_desktop_layout.erreur_de_capture",
                                      {{QStringLiteral("e"), localisation.displayText(error)}}));
        }
    }
    // Reached after a recorded, dropped, refused or failed capture alike. If the flag stayed set,
    // the next requests would be turned away at the top.
    if (guard.mounted()) {
        screen.isCapturing = false;
        emit screen.changed();
    }
}

QCoro::Task<> WebConstatDesktopLayout::startFinalize() {
    const framework::MountedGuard guard(this);
    // Trimmed before the test, so a title of three spaces counts as missing and " Site " is
    // finalised as "Site". It is checked before the password is asked, to spare the user typing
    // one in vain.
    QString title = m_screen->titleController->text().trimmed();
    if (title.isEmpty()) {
        showError(m_localisation.tr("web_constat.finalize.title_required"));
        co_return;
    }
    WebConstatNotifier& notifier = m_container.notifier(webConstatProvider);
    QString mnemonic = m_mnemonic;
    const std::optional<QString> password = co_await askFinalizePassword();
    // Either the user cancelled or the layout went while the dialog was open; in both cases
    // nothing is finalised.
    if (!password || !guard.mounted()) {
        co_return;
    }
    QString chosen = *password;
    // The finalisation goes on when the screen goes; nothing of the screen is touched after this.
    co_await notifier.finalize(std::move(chosen), std::move(mnemonic), std::move(title));
}

QCoro::Task<std::optional<QString>> WebConstatDesktopLayout::askFinalizePassword() {
    // Both flags are reset before the dialog is built, so a password made visible in an earlier
    // dialog is not visible from the start in this one.
    m_screen->showPassword = false;
    m_screen->showConfirmPassword = false;
    emit m_screen->changed();
    auto* dialog = new FinalizePasswordDialog(m_localisation, *m_screen, *this, this);
    // Shared by the coroutine and the connection, so neither relies on the other still being
    // there. The password is copied out while the dialog is accepting, and the dialog is not
    // touched after the wait. On a cancel the optional stays empty.
    auto accepted = std::make_shared<std::optional<QString>>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, accepted] { *accepted = dialog->password(); });
    co_await framework::showModalDialog(dialog);
    co_return *accepted;
}

} // namespace quorvantis::web_capture

#include "moc_web_constat_desktop_layout.cpp"
