#pragma once

#include "shell/help/faq_item.h"
#include "state/async_value.h"
#include "state/widget_ref.h"

#include <QList>
#include <QWidget>

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quorvantis::framework {
class CircularProgressIndicator;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::shell {

// The service's questions and answers in the interface's language, as faqProvider holds them: loading,
// failed (with a retry), empty, or the list. A desktop has no pull gesture: the bar's refresh button and
// F5 load the list again, and an indicator turns until the new list has arrived.
class FaqScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 760;

    FaqScreen(const framework::Localisation& localisation, framework::state::ProviderContainer& container,
              QWidget* parent = nullptr);

    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildList();
    void present(const framework::state::AsyncValue<QList<FaqItem>>& value);
    void fillList(const QList<FaqItem>& items);

    const framework::Localisation& m_localisation;
    QStackedWidget* m_states;
    QWidget* m_loading;
    QWidget* m_error;
    QWidget* m_empty;
    QWidget* m_list;
    QVBoxLayout* m_tiles = nullptr;
    QToolButton* m_refresh;
    framework::CircularProgressIndicator* m_refreshing;
    // Last: its subscriptions end before the widgets they update.
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::shell
