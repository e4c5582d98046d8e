#pragma once

#include "navigation/navigator.h"
#include "shell/root/design_frame.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::shell {

class RootGateLayer;

// The root of the application's widgets. From its own size it decides how large the application is
// drawn (computeDesignFrame), keeps adaptiveSizingProvider on that design and frame, and lays the
// application out over the whole window or in a 600-px column at the top centre on a neutral backdrop.
// The home screen sits at the root of a navigator; it is built anew from its factory when the language
// changes, so every text and the layout direction follow the new language. Over the navigator lies the
// gate layer, which covers every route while maintenance, a required update or the session lock says so.
class AppRoot : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* title = "Quorvantis";
    static constexpr QColor backdrop{0xF5, 0xF5, 0xF0};

    // container and localisation must outlive the root; both are attached to it so that every widget
    // below finds them. fontsFolder holds the theme's fonts (the bundle's data/assets/fonts).
    AppRoot(framework::state::ProviderContainer& container, framework::Localisation& localisation,
            const QString& fontsFolder, framework::Navigator::PageFactory home, QWidget* parent = nullptr);

    DesignFrame designFrame() const { return m_designFrame; }
    framework::Navigator* navigator() const { return m_navigator; }
    RootGateLayer* gateLayer() const { return m_gateLayer; }

    // Switches the interface to a supported language, remembers it and rebuilds the home screen; throws
    // an AppException for any other code or when the choice cannot be saved.
    void setLanguage(const QString& code);

    // The root that holds object (or one of its ancestors), or null.
    static AppRoot* of(const QObject* object);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resized(QSize windowSize);
    void buildApplication();
    void applyLanguage();
    void placeFrame();

    framework::state::ProviderContainer& m_container;
    framework::Localisation& m_localisation;
    framework::Navigator::PageFactory m_home;
    QWidget* m_frame;
    RootGateLayer* m_gateLayer = nullptr;
    QPointer<framework::Navigator> m_navigator;
    DesignFrame m_designFrame;
};

} // namespace quorvantis::shell
