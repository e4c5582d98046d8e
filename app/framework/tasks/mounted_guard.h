#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

namespace quorvantis::framework {

// Taken before an await in a screen's handler: afterwards the handler changes the screen only while
// mounted() holds, since the screen may have been closed (or deleted) meanwhile.
class MountedGuard {
public:
    explicit MountedGuard(const QObject* screen)
        : m_screen(screen) {}

    bool mounted() const {
        for (const QObject* object = m_screen.data(); object != nullptr; object = object->parent()) {
            if (object->property(kRemoved).toBool()) {
                return false;
            }
        }
        return !m_screen.isNull();
    }

    // Called by whatever closes a screen before deleting it later (the navigator, a sheet).
    static void markRemoved(QObject& screen) { screen.setProperty(kRemoved, true); }

private:
    static constexpr const char* kRemoved = "_qv_removed";

    QPointer<const QObject> m_screen;
};

} // namespace quorvantis::framework
