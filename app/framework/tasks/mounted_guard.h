#pragma once

#include <QObject>
#include <QPointer>

namespace quorvantis::framework {

// Taken before an await in a screen's handler: afterwards the handler changes the screen only while
// mounted() holds, since the screen may have been closed (and deleted) meanwhile.
class MountedGuard {
public:
    explicit MountedGuard(const QObject* screen)
        : m_screen(screen) {}

    bool mounted() const { return !m_screen.isNull(); }

private:
    QPointer<const QObject> m_screen;
};

} // namespace quorvantis::framework
