#pragma once

#include <QObject>
#include <QVariant>
#include <type_traits>

namespace quorvantis::framework {

// Hangs an object on a widget tree's root so that any widget below finds it by walking up its
// parents: how screens reach the localisation and the root scope without globals.
template <typename T> class TreeAttachment {
public:
    explicit constexpr TreeAttachment(const char* property)
        : m_property(property) {}

    void attach(QObject& root, T* value) const {
        root.setProperty(m_property,
                         QVariant::fromValue(static_cast<void*>(const_cast<std::remove_const_t<T>*>(value))));
    }

    T* find(const QObject* object) const {
        for (; object != nullptr; object = object->parent()) {
            const QVariant attached = object->property(m_property);
            if (attached.isValid()) {
                return static_cast<T*>(attached.value<void*>());
            }
        }
        return nullptr;
    }

private:
    const char* m_property;
};

} // namespace quorvantis::framework
