/*
 * Turns a target state into a run of stateChanged signals, so that listeners see neighbouring
 * states one after another. moveTo() finds both ends with rung(), walks kLadder between them and
 * hands each state to report(), which stores and emits it. Detached has no rung, so a move to or
 * from it is a single jump.
 */
#include "lifecycle/app_lifecycle.h"

namespace quorvantis::framework {

namespace {

// The ladder from the front to the background; detached stands outside it.
int rung(AppLifecycle::State state) {
    switch (state) {
    case AppLifecycle::State::resumed:
        return 0;
    case AppLifecycle::State::inactive:
        return 1;
    case AppLifecycle::State::hidden:
        return 2;
    case AppLifecycle::State::paused:
        return 3;
    case AppLifecycle::State::detached:
        break;
    }
    return -1;
}

// Indexed by the numbers rung() returns, so the two must keep the same order.
constexpr AppLifecycle::State kLadder[] = {AppLifecycle::State::resumed, AppLifecycle::State::inactive,
                                           AppLifecycle::State::hidden, AppLifecycle::State::paused};

} // namespace

AppLifecycle::AppLifecycle(QObject* parent)
    : QObject(parent) {}

QString AppLifecycle::nameOf(State state) {
    switch (state) {
    case State::detached:
        return QStringLiteral("detached");
    case State::resumed:
        return QStringLiteral("resumed");
    case State::inactive:
        return QStringLiteral("inactive");
    case State::hidden:
        return QStringLiteral("hidden");
    case State::paused:
        return QStringLiteral("paused");
    }
    return QString();
}

void AppLifecycle::moveTo(State next) {
    const int from = rung(m_state);
    const int to = rung(next);
    if (from < 0 || to < 0) {
        if (next != m_state) {
            report(next);
        }
        return;
    }
    const int step = to > from ? 1 : -1;
    // From resumed (0) to paused (3) this reports inactive, hidden and paused; with equal rungs it
    // reports nothing.
    for (int at = from; at != to;) {
        at += step;
        report(kLadder[at]);
    }
}

void AppLifecycle::report(State next) {
    // Stored before the signal, so a slot that calls state() gets the new value.
    m_state = next;
    emit stateChanged(next);
}

} // namespace quorvantis::framework

#include "moc_app_lifecycle.cpp"
