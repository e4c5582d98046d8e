/*
 * Decides which page, if any, lies over the routes. Watched providers update two flags and a page
 * factory, then call follow(), which compares the cover wanted() picks with the one in place and
 * calls setCover() only when something must change. setCover() swaps the page inside a fixed slot
 * of the stack and, on the first cover and the last uncover, also moves the focus and holds or
 * releases the window's dialogs.
 */
#include "shell/root/root_gate_layer.h"

#include "lifecycle/app_lifecycle_provider.h"
#include "localisation/localisation.h"
#include "platform/url_launcher_provider.h"
#include "shell/remote_config/force_update_screen.h"
#include "shell/remote_config/maintenance_screen.h"
#include "shell/remote_config/remote_config_providers.h"
#include "shell/root/session_cover_provider.h"
#include "shell/root/window_dialog_hold.h"
#include "tasks/mounted_guard.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

// Only a value that is there counts: while loading without one, or failed, the next condition decides.
bool isTrue(const framework::state::AsyncValue<bool>& value) {
    const bool* current = value.valueOrNull();
    return current != nullptr && *current;
}

} // namespace

RootGateLayer::RootGateLayer(framework::state::ProviderContainer& container,
                             const framework::Localisation& localisation, QWidget* parent)
    : QWidget(parent)
    , m_ref(container)
    , m_localisation(localisation)
    , m_stack(new QStackedLayout(this))
    , m_coverSlot(new QWidget(this))
    , m_dialogs(new WindowDialogHold(*m_coverSlot)) {
    setObjectName(QStringLiteral("rootGateLayer"));
    m_coverSlot->setObjectName(QStringLiteral("rootGateCover"));
    auto* slotLayout = new QVBoxLayout(m_coverSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_coverSlot);
    // The watches start last because a callback may build a cover at once, which needs the stack,
    // the slot and the dialog hold.
    m_ref.watch(maintenanceModeProvider, [this](const framework::state::AsyncValue<bool>& value) {
        m_maintenance = isTrue(value);
        follow(false);
    });
    m_ref.watch(updateRequiredProvider, [this](const framework::state::AsyncValue<bool>& value) {
        m_updateRequired = isTrue(value);
        follow(false);
    });
    m_ref.watch(sessionCoverProvider, [this](const framework::Navigator::PageFactory& cover) {
        // While maintenance or a forced update is showing, the new factory is only stored; it is
        // used once wanted() comes down to the session cover.
        m_sessionCover = cover;
        // Another page for the session cover replaces the one shown.
        follow(m_cover == Cover::session);
    });
}

void RootGateLayer::setContent(QWidget* content) {
    if (m_content) {
        m_stack->removeWidget(m_content);
    }
    m_content = content;
    m_stack->insertWidget(0, content);
    // Chosen explicitly so that content replaced while covered, as on a language change, stays
    // beneath the cover.
    m_stack->setCurrentWidget(m_cover == Cover::none ? content : m_coverSlot);
}

void RootGateLayer::rebuildCover() {
    follow(true);
}

void RootGateLayer::follow(bool rebuild) {
    const Cover next = wanted();
    // The same cover wanted again leaves the page and its state alone unless a rebuild is asked
    // for; with nothing to cover, a rebuild does nothing.
    if (next != m_cover || (rebuild && next != Cover::none)) {
        setCover(next);
    }
}

RootGateLayer::Cover RootGateLayer::wanted() const {
    // The order is the priority. If maintenance ends while an update is still required, the next
    // call gives forceUpdate, so one cover follows the other without the routes showing between
    // them.
    if (m_maintenance) {
        return Cover::maintenance;
    }
    if (m_updateRequired) {
        return Cover::forceUpdate;
    }
    return m_sessionCover ? Cover::session : Cover::none;
}

QWidget* RootGateLayer::buildPage(Cover cover) {
    switch (cover) {
    case Cover::maintenance:
        return new MaintenanceScreen(m_localisation, m_ref.read(remoteConfigRefreshProvider),
                                     *m_ref.read(framework::appLifecycleProvider));
    case Cover::forceUpdate: {
        // The callback holds the container, not this layer, and looks up the launcher only when a
        // link is opened, so the container must outlive the page.
        framework::state::ProviderContainer& container = m_ref.container();
        return new ForceUpdateScreen(m_localisation, m_ref.read(updateUrlProvider),
                                     [&container](QString url) {
                                         return container.read(framework::urlLauncherProvider)->launch(url);
                                     });
    }
    case Cover::session:
        // The factory is not empty here: wanted() picks the session cover only when one is set.
        return m_sessionCover();
    case Cover::none:
        break;
    }
    return nullptr;
}

void RootGateLayer::setCover(Cover cover) {
    // Read before m_cover changes, to tell a first cover from a swap of one cover for another.
    const bool wasCovered = m_cover != Cover::none;
    if (m_coverPage) {
        // Deleted later: the page may be the one whose handler uncovered the routes.
        framework::MountedGuard::markRemoved(*m_coverPage);
        m_coverPage->hide();
        m_coverPage->deleteLater();
    }
    m_cover = cover;
    m_coverPage = buildPage(cover);
    if (m_coverPage) {
        m_coverSlot->layout()->addWidget(m_coverPage);
        // At once: a layout shows a widget added to a visible parent only later.
        m_coverPage->show();
        // Only the first cover records the focus and holds the dialogs. On a swap the routes are
        // already hidden, and recording again would replace the saved widget with null.
        if (!wasCovered) {
            // Taken before the dialogs and routes are hidden, since hiding can move the focus. A
            // focus outside the content is not remembered.
            QWidget* focus = window()->focusWidget();
            m_focusBeneath = m_content && m_content->isAncestorOf(focus) ? focus : nullptr;
            m_dialogs->hold();
            m_stack->setCurrentWidget(m_coverSlot);
        }
        m_coverPage->setFocus();
    } else if (wasCovered) {
        if (m_content) {
            m_stack->setCurrentWidget(m_content);
        }
        // The routes are back in view before their dialogs return above them, and the focus goes
        // back last; a widget deleted in the meantime is skipped.
        m_dialogs->release();
        if (m_focusBeneath) {
            m_focusBeneath->setFocus();
        }
    }
}

} // namespace quorvantis::shell

#include "moc_root_gate_layer.cpp"
