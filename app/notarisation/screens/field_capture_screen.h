#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::shell {
class HardwareLimitationsGuard;
}

namespace quorvantis::notarisation {

class ArweaveBlockFetcher;

// What the three field-capture screens share on a desktop: the hardware guard page with their own title,
// description and icon, whose button opens the new notarisation, and the start of their capture context
// (the seal service read, the ledger block fetched once, the position asked once where they need it),
// whose results nothing shows here. The audio screen also holds a recorder of the default input, made
// before the set-up and released with the screen; it never records.
class FieldCaptureScreen : public QWidget {
    Q_OBJECT

public:
    enum class Icon { camera, microphone };
    struct Page {
        const char* titleKey;
        const char* descriptionKey;
        Icon icon;
        bool asksPosition;
        bool holdsRecorder;
    };

    ~FieldCaptureScreen() override;

    shell::HardwareLimitationsGuard* guard() const { return m_guard; }
    const ArweaveBlockFetcher& blockFetcher() const { return *m_fetcher; }
    // How often the screen was redrawn by its position request (at its start and at its end).
    int locationRedraws() const { return m_locationRedraws; }

protected:
    FieldCaptureScreen(framework::state::ProviderContainer& container, const Page& page, QWidget* parent);

private:
    struct Recorder;

    void setUp(framework::state::ProviderContainer& container, const Page& page);
    QCoro::Task<> captureLocationForScreen(framework::state::ProviderContainer& container);
    void redrawForLocation();

    shell::HardwareLimitationsGuard* m_guard = nullptr;
    std::unique_ptr<ArweaveBlockFetcher> m_fetcher;
    std::shared_ptr<Recorder> m_recorder;
    int m_locationRedraws = 0;
};

} // namespace quorvantis::notarisation
