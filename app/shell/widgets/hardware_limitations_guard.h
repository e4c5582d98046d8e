#pragma once

#include "navigation/navigator.h"
#include "state/widget_ref.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;

namespace quorvantis::framework {
class Localisation;
class AppButton;
} // namespace quorvantis::framework

namespace quorvantis::shell {

// The page a desktop shows in place of a field-capture screen: what the screen would do, why it needs
// a phone, and a button that opens the new notarisation of an existing document instead.
class HardwareLimitationsGuard : public QWidget {
    Q_OBJECT

public:
    static constexpr double maxDesignWidth = 540;

    // newNotarisation builds the page the button pushes. The width of the card follows
    // adaptiveSizingProvider of container.
    HardwareLimitationsGuard(const framework::Localisation& localisation,
                             framework::state::ProviderContainer& container, const QString& title,
                             const QString& description, const QIcon& icon,
                             framework::Navigator::PageFactory newNotarisation, QWidget* parent = nullptr);

    // The translation of key, or of fallbackKey when key has none.
    static QString translatedOr(const framework::Localisation& localisation, const char* key,
                                const char* fallbackKey);

private:
    QWidget* topBar();
    QWidget* card(const QString& title, const QString& description, const QIcon& icon);
    void openNewNotarisation();

    const framework::Localisation& m_localisation;
    framework::Navigator::PageFactory m_newNotarisation;
    QWidget* m_column = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::shell
