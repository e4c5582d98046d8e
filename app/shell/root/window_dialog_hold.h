#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace quorvantis::shell {

// Keeps a window's dialogs out of sight while something covers the window: the top-level dialogs and
// bottom sheets open when the hold starts are hidden, those that open during it are hidden as they
// appear, and every one of them still open comes back when the hold ends. Whatever lies inside exempt
// (the cover itself) is left alone.
class WindowDialogHold : public QObject {
public:
    explicit WindowDialogHold(QWidget& exempt);
    ~WindowDialogHold() override;

    void hold();
    void release();
    bool holding() const { return m_holding; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        QPointer<QWidget> widget;
        QMetaObject::Connection closed;
    };

    static bool isDialog(const QWidget& widget);
    bool beneath(const QWidget& widget) const;
    void hideDialog(QWidget* widget);
    void forget(const QWidget* widget);

    QWidget& m_exempt;
    bool m_holding = false;
    std::vector<Held> m_held;
};

} // namespace quorvantis::shell
