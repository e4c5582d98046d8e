#pragma once

#include <QObject>
#include <QString>

namespace quorvantis::framework {

// The application's lifecycle as screens follow it: resumed (shown and in front), inactive (shown, without
// the focus), hidden and paused (no window shown), detached (no window yet). A move between resumed and
// paused passes through the states between, one signal each.
class AppLifecycle : public QObject {
    Q_OBJECT

public:
    enum class State { detached, resumed, inactive, hidden, paused };
    Q_ENUM(State)

    static QString nameOf(State state);

    State state() const { return m_state; }

signals:
    void stateChanged(quorvantis::framework::AppLifecycle::State state);

protected:
    explicit AppLifecycle(QObject* parent = nullptr);

    // Steps towards next through every state between, reporting each.
    void moveTo(State next);
    // Reports exactly next, whatever the state was.
    void report(State next);

private:
    State m_state = State::detached;
};

} // namespace quorvantis::framework
