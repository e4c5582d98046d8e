#pragma once

#include <QWebEnginePage>

namespace quorvantis::runner {

// What a page gets when it opens a new window: an invisible page that hands its first address to the page
// that opened it, which loads it (when NavigationPolicy allows it), and then goes away. So a target=_blank
// link or window.open shows in the same view, with the view's history.
class NewWindowPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit NewWindowPage(QWebEnginePage& opener);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QWebEnginePage& m_opener;
};

} // namespace quorvantis::runner
