// What one console line costs the notarisation console as the list grows: the append, the new scroll
// range and a paint of the rows in view. The cost must not grow with the lines already shown.
#include "notarisation/widgets/console_line_view.h"
#include "notarisation/widgets/notarisation_console_panel.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using quorvantis::notarisation::ConsoleLineView;
using quorvantis::notarisation::NotarisationConsolePanel;

namespace {

void appendLine(benchmark::State& state) {
    ConsoleLineView view(quorvantis::framework::TextStyles::console(),
                         NotarisationConsolePanel::lineHeightFactor, &NotarisationConsolePanel::lineColor);
    view.resize(472, 220);
    for (int i = 0; i < state.range(0); ++i) {
        view.append(QStringLiteral("[CRYPTO] ligne déjà affichée %1").arg(i));
    }
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int next = 0;
    for (auto _ : state) {
        view.append(QStringLiteral("[PQC] Signature ML-DSA-87... %1").arg(next++));
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        view.viewport()->render(&frame);
    }
}
// A fixed count of appends, so the case that starts empty stays near its start.
BENCHMARK(appendLine)->Arg(0)->Arg(10000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
