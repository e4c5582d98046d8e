#pragma once

#include "auth_checker_choice.h"
#include "auth_checker_inputs.h"
#include "auth_checker_pages.h"
#include "state/widget_ref.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace quorvantis::auth {

// The start screen, route "/": at every change of the providers it watches it shows the one screen their
// values choose (AuthCheckerChoice). Maintenance, the forced update and the unlock screen are drawn by the
// gate layer over every route; beneath them the gate keeps its waiting view.
class AuthChecker : public QWidget {
    Q_OBJECT

public:
    AuthChecker(framework::state::ProviderContainer& container, AuthCheckerPages pages,
                QWidget* parent = nullptr);

    const AuthCheckerChoice& choice() const { return m_choice; }
    QWidget* page() const { return m_page; }

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* build(const AuthCheckerChoice& choice);
    QWidget* waitingView();
    QWidget* errorView(const AuthCheckerChoice& choice);
    void retry(AuthCheckerChoice::Failed failed);

    framework::state::WidgetRef m_ref;
    AuthCheckerPages m_pages;
    QStackedLayout* m_stack;
    AuthCheckerInputs m_inputs;
    AuthCheckerChoice m_choice;
    QPointer<QWidget> m_page;
    bool m_rebuildScheduled = false;
};

} // namespace quorvantis::auth
