#pragma once

#include <QWidget>

class QToolButton;

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::dashboards {

// The home of a window narrower than 1024 px: the product's name, the help page, the language menu and
// the shortcuts to other pages.
// Runs the start-of-home tasks after its first frame.
class HomeMobileLayout : public QWidget {
    Q_OBJECT

public:
    explicit HomeMobileLayout(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    QToolButton* languageButton() const { return m_languageButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* topBar();
    // The explorer's shortcuts; the two verifiers' for now.
    QWidget* shortcuts(framework::state::ProviderContainer& container);

    const framework::Localisation& m_localisation;
    QToolButton* m_languageButton = nullptr;
};

} // namespace quorvantis::dashboards
