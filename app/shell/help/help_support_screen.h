#pragma once

#include "navigation/navigator.h"

#include <QWidget>

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::shell {

// The three ways to get help, each opening its own page on the navigator: the service's questions and
// answers, a bug report and a piece of feedback.
class HelpSupportScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 640;

    // localisation and container must outlive the screen and the pages it opens.
    HelpSupportScreen(const framework::Localisation& localisation,
                      framework::state::ProviderContainer& container, QWidget* parent = nullptr);

private:
    void open(const framework::Navigator::PageFactory& page);

    const framework::Localisation& m_localisation;
    framework::state::ProviderContainer& m_container;
};

} // namespace quorvantis::shell
