/*
 * Builds a page filled by the hardware guard and starts the background work of a capture beside
 * it. The constructor launches the recorder creation where asked, lays out the guard, then lets
 * setUp start the block fetch and the position request. The detached tasks can end after the
 * screen is gone: the recorder state is therefore shared with its coroutine, and the location
 * coroutine asks a mounted guard before it touches the widget again.
 */
#include "notarisation/screens/field_capture_screen.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "notarisation/capture/arweave_block_fetcher.h"
#include "notarisation/capture/capture_location.h"
#include "notarisation/capture/capture_providers.h"
#include "platform/audio_recorder_provider.h"
#include "platform/geolocator_provider.h"
#include "shell/sidebar/sidebar_providers.h"
#include "shell/widgets/hardware_limitations_guard.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

namespace {

constexpr int kIconSide = 48;

// Draws on a square of 48 by 48 pixels, the space in which the icon functions below give their
// coordinates. The pen and the empty brush are set before draw runs, so shapes come out as
// outlines.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(kIconSide, kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return QIcon(pixmap);
}

QIcon cameraIcon() {
    return drawnIcon([](QPainter& painter) {
        QPainterPath body;
        body.addRoundedRect(QRectF(5, 14, 38, 26), 5, 5);
        painter.drawPath(body);
        painter.drawPolyline(QPolygonF({QPointF(16, 14), QPointF(19, 8), QPointF(29, 8), QPointF(32, 14)}));
        painter.drawEllipse(QPointF(24, 27), 7.5, 7.5);
    });
}

QIcon microphoneIcon() {
    return drawnIcon([](QPainter& painter) {
        painter.drawRoundedRect(QRectF(17, 5, 14, 24), 7, 7);
        QPainterPath cradle;
        cradle.moveTo(11, 22);
        // With its control points at y 39 the curve sinks only to 22 + 0.75 * 17 = 34.75 in the
        // middle, which is why the stem starts at y 35.
        cradle.cubicTo(11, 39, 37, 39, 37, 22);
        painter.drawPath(cradle);
        painter.drawLine(QPointF(24, 35), QPointF(24, 43));
        painter.drawLine(QPointF(17, 43), QPointF(31, 43));
    });
}

} // namespace

// A recorder made on the default input; a release asked before the recorder exists happens when it does.
struct FieldCaptureScreen::Recorder {
    framework::AudioRecorder* facility = nullptr;
    std::optional<qint64> id;
    bool released = false;

    // The shared pointer is taken by value: the coroutine's own copy keeps this state alive when
    // the screen is destroyed during the wait.
    static QCoro::Task<> create(std::shared_ptr<Recorder> self) {
        try {
            const qint64 id = co_await self->facility->create();
            // Read after the wait, because the destructor may have run meanwhile; it found no id
            // then and left the disposal to this branch.
            if (self->released) {
                co_await self->facility->dispose(id);
            } else {
                self->id = id;
            }
        } catch (const std::exception&) {
            // No input device: the guard page needs none.
            self->id.reset();
        }
    }
};

FieldCaptureScreen::FieldCaptureScreen(framework::state::ProviderContainer& container, const Page& page,
                                       QWidget* parent)
    : QWidget(parent) {
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    if (page.holdsRecorder) {
        m_recorder = std::make_shared<Recorder>();
        // Filled in before create is started, as create uses the facility straight away.
        m_recorder->facility = container.read(framework::audioRecorderProvider);
        framework::startDetached(Recorder::create(m_recorder));
    }
    m_guard = new shell::HardwareLimitationsGuard(
        localisation, container, localisation.tr(page.titleKey), localisation.tr(page.descriptionKey),
        page.icon == Icon::camera ? cameraIcon() : microphoneIcon(),
        container.read(shell::destinationPagesProvider).newNotarisation);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_guard);
    setUp(container, page);
}

FieldCaptureScreen::~FieldCaptureScreen() {
    if (m_recorder != nullptr) {
        // Set in both cases, so a created recorder is disposed by one side only: here when its id
        // is known, in create when that is still waiting. After a failed creation there is no id
        // and nothing to dispose.
        m_recorder->released = true;
        if (m_recorder->id) {
            framework::startDetached(m_recorder->facility->dispose(*m_recorder->id));
            m_recorder->id.reset();
        }
    }
}

void FieldCaptureScreen::setUp(framework::state::ProviderContainer& container, const Page& page) {
    // Read as the capture would; the desktop seals nothing.
    container.read(captureSealServiceProvider);
    m_fetcher = std::make_unique<ArweaveBlockFetcher>(container.read(arweaveGatewayProvider));
    m_fetcher->startBlockFetch();
    if (page.asksPosition) {
        framework::startDetached(captureLocationForScreen(container));
    }
}

QCoro::Task<> FieldCaptureScreen::captureLocationForScreen(framework::state::ProviderContainer& container) {
    // Taken before the first wait, while the screen still exists.
    const framework::MountedGuard guard(this);
    redrawForLocation();
    // Read before the wait as well, so that the container is not used after it.
    framework::Geolocator* geolocator = container.read(framework::geolocatorProvider);
    try {
        co_await captureLocation(*geolocator);
    } catch (const std::exception&) {
        // Neither a position nor its failure is shown on this platform.
    }
    // Reached after success and failure alike, so a screen that outlives its request ends with two
    // counted redraws and one destroyed earlier is left alone.
    if (guard.mounted()) {
        redrawForLocation();
    }
}

void FieldCaptureScreen::redrawForLocation() {
    ++m_locationRedraws;
    update();
}

} // namespace quorvantis::notarisation

#include "moc_field_capture_screen.cpp"
