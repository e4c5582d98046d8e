// The workspace administration page over 300 members and 5,000 audit rows. Goal: the page set up and its
// first frame drawn, and a new delivery of 5,000 audit rows shown, each within twice the time of working out
// the 5,000 sentences alone (sentencesAlone) in the same run. The audit rows are drawn from a model, not a
// widget per row, and only the member rows the page can show are made.
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "preset_workspaces.h"
#include "scripted_session.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/provider_container.h"
#include "workspaces/audit/workspace_audit_event.h"
#include "workspaces/screens/workspace_admin_screen.h"
#include "workspaces/widgets/workspace_audit_model.h"
#include "workspaces/workspace_providers.h"

#include <QApplication>
#include <QImage>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

namespace ws = quorvantis::workspaces;
namespace fw = quorvantis::framework;
using quorvantis::testing::PresetWorkspaces;

constexpr int kMembers = 300;
constexpr int kAuditRows = 5000;
const QString kWorkspaceId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

std::vector<ws::DecryptedAuditRow> auditRows(int count, int offset) {
    std::vector<ws::DecryptedAuditRow> rows;
    const QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        ws::WorkspaceAuditEvent event;
        // Alternates two event types, so more than one form of sentence is worked out.
        event.type =
            i % 2 == 0 ? ws::WorkspaceAuditEventType::memberJoined : ws::WorkspaceAuditEventType::roleChanged;
        event.params = {{QStringLiteral("email"), QStringLiteral("membre%1@example.org").arg(i + offset)},
                        {QStringLiteral("uid"), QStringLiteral("uid-%1").arg(i)},
                        {QStringLiteral("role"), QStringLiteral("ADMIN")}};
        // Row 301 has the actor uid-1 again, so 5,000 rows share 300 actors. The text is stored
        // already readable and marked as decrypted, which keeps decryption out of these timings.
        // Each row is a minute older than the one before, so the first is the newest.
        rows.push_back({QStringLiteral("uid-%1").arg(i % kMembers), ws::auditEventToJson(event), true,
                        start.addSecs(-60 * (i + offset))});
    }
    return rows;
}

struct Rig {
    // Declared before the localisation, whose initialiser builds a path inside it, and removed
    // only after the localisation is gone.
    QTemporaryDir folder;
    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  folder.filePath(QStringLiteral("language.json"))};
    ws::WorkspaceState state;

    Rig() {
        localisation.initialise();
        ws::WorkspaceModel workspace;
        workspace.id = kWorkspaceId;
        workspace.decryptedName = QStringLiteral("Cabinet Martin");
        workspace.memberCount = kMembers;
        state.workspaces = {workspace};
        state.selectedWorkspaceId = kWorkspaceId;
        for (int i = 0; i < kMembers; ++i) {
            ws::WorkspaceMember member;
            // The first member is the scripted signed-in user and the workspace's owner; the other
            // 299 are plain members.
            member.uid = i == 0 ? quorvantis::testing::kScriptedUser.uid : QStringLiteral("uid-%1").arg(i);
            member.email = QStringLiteral("membre%1@example.org").arg(i);
            member.role = i == 0 ? ws::WorkspaceRole::owner : ws::WorkspaceRole::member;
            state.members.push_back(member);
        }
        state.auditRows = auditRows(kAuditRows, 0);
        state.workspaceKey = QByteArray(32, 'k');
    }

    // Gives a new container on each call, so every page starts from nothing. Its overrides point
    // back into this rig, for its localisation and its state, so the rig has to outlive every
    // container.
    std::unique_ptr<fw::state::ProviderContainer> scope() {
        std::vector<fw::state::ProviderOverride> overrides;
        overrides.push_back(fw::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(quorvantis::testing::scriptedSignedInUser(quorvantis::testing::Scripted::yes));
        overrides.push_back(quorvantis::shell::destinationPagesProvider.overrideWithValue(
            quorvantis::shell::DestinationPages::placeholders(localisation, [] { return QString(); })));
        overrides.push_back(
            ws::workspaceProvider.overrideWith([this] { return std::make_shared<PresetWorkspaces>(state); }));
        return std::make_unique<fw::state::ProviderContainer>(std::move(overrides));
    }
};

// Built at the first call, which comes from inside a benchmark and so after main has made the
// QApplication. All the benchmarks share its state and must leave it unchanged.
Rig& rig() {
    static Rig shared;
    return shared;
}

// Until the page shows its panels.
void settle(ws::WorkspaceAdminScreen& screen) {
    // The stack is looked up by object name and used without a test, so renaming it in the screen
    // breaks this helper. The loop has no time limit and ends only when the page named
    // workspaceAdminScroll is the current one.
    auto* states = screen.findChild<QStackedWidget*>(QStringLiteral("workspaceAdminStates"));
    while (states->currentWidget()->objectName() != QLatin1String("workspaceAdminScroll")) {
        QCoreApplication::processEvents();
    }
}

void draw(QWidget& widget, QImage& frame) {
    // Pending layout requests are sent first, otherwise the frame could be drawn with the old
    // geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Renders straight into the image within this call, so the time does not depend on when the
    // window system would ask for a repaint.
    widget.render(&frame);
}

// The page opened at 1280 x 720 on the scope, with its panels shown and a first frame drawn.
std::unique_ptr<ws::WorkspaceAdminScreen> openPage(fw::state::ProviderContainer& scope, QImage& frame) {
    auto screen = std::make_unique<ws::WorkspaceAdminScreen>(scope, kWorkspaceId);
    screen->resize(1280, 720);
    screen->show();
    settle(*screen);
    draw(*screen, frame);
    return screen;
}

void sentencesAlone(benchmark::State& state) {
    for (auto _ : state) {
        for (const ws::DecryptedAuditRow& row : rig().state.auditRows) {
            // The sentence is used for nothing else, so this keeps the compiler from dropping the
            // work that is being measured.
            benchmark::DoNotOptimize(ws::WorkspaceAuditModel::sentenceOf(rig().localisation, row));
        }
    }
}
BENCHMARK(sentencesAlone)->Unit(benchmark::kMillisecond);

void firstFrame(benchmark::State& state) {
    // Allocated once, at the size openPage gives the screen, so the loop times the drawing and not
    // the image.
    QImage frame(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<fw::state::ProviderContainer> scope = rig().scope();
        std::unique_ptr<ws::WorkspaceAdminScreen> screen = openPage(*scope, frame);
        state.PauseTiming();
        // The screen goes before the scope it was built on. Deferred deletions are then sent by
        // hand, while the scope still exists, because control does not return to an event loop
        // between iterations. The timer is paused, so none of this counts.
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond);

// A new delivery of the audit log on the open page: every sentence differs from the rows shown before.
void newAuditDelivery(benchmark::State& state) {
    QImage frame(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
    std::unique_ptr<fw::state::ProviderContainer> scope = rig().scope();
    std::unique_ptr<ws::WorkspaceAdminScreen> screen = openPage(*scope, frame);
    const auto* model = screen->findChild<ws::WorkspaceAuditModel*>();
    int delivery = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A full copy, so that only this delivery gets the new rows and the shared state keeps the
        // ones sentencesAlone measures.
        ws::WorkspaceState next = rig().state;
        // The counter rises first: the first delivery has offset 5,000 and the second 10,000,
        // while the page opened with offset 0.
        next.auditRows = auditRows(kAuditRows, ++delivery * kAuditRows);
        // The first row's sentence serves as the sign that the delivery has arrived. It works
        // because no earlier delivery contained that address.
        const QString expected =
            ws::WorkspaceAuditModel::sentenceOf(rig().localisation, next.auditRows.front());
        state.ResumeTiming();
        // The cast holds because scope() overrides this provider with a PresetWorkspaces.
        static_cast<PresetWorkspaces&>(scope->notifier(ws::workspaceProvider)).deliver(std::move(next));
        // Events are processed until the model itself shows the new first sentence, so work
        // finished after deliver() returns is still timed.
        while (model->shownRows().front().sentence != expected) {
            QCoreApplication::processEvents();
        }
        draw(*screen, frame);
    }
    // The screen is destroyed explicitly so that its deferred deletions run before the scope goes
    // at the end of the function.
    screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(newAuditDelivery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The screens are widgets, so this must exist before the benchmarks, which the macros above
    // have registered before main begins.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
