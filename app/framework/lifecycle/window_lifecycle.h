#pragma once

#include "lifecycle/app_lifecycle.h"

namespace quorvantis::framework {

// The lifecycle of this process's windows: resumed while a main window is shown and the application has
// the focus, inactive while one is shown without it, paused (through hidden) while every main window is
// minimised or hidden. Detached until a main window is first shown.
class WindowLifecycle : public AppLifecycle {
    Q_OBJECT

public:
    explicit WindowLifecycle(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleUpdate();
    void update();

    bool m_updateScheduled = false;
};

} // namespace quorvantis::framework
