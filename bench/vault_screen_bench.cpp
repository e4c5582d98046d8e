// The vault's archives tab with 2,000 local proofs: built and drawn once (goal: under 150 ms), and one
// keystroke of its search, filtered, laid out and drawn (goal: under 16 ms). Closed cards are cheap
// because a card builds its open part only when it is opened.
#include "localisation/localisation.h"
#include "vault/screens/vault_archives_tab.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using quorvantis::notarisation::NotarisationRecord;
using quorvantis::vault::VaultArchivesTab;
using quorvantis::vault::VaultForm;

namespace {

constexpr int kProofs = 2000;

// Loaded on the first call and kept until the process ends, so the tabs can share one set of texts
// and loading is not repeated for each tab.
const quorvantis::framework::Localisation& texts() {
    static quorvantis::framework::Localisation localisation = [] {
        quorvantis::framework::Localisation loaded(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                   QString());
        loaded.initialise();
        return loaded;
    }();
    return localisation;
}

// Even records are titled Facture and odd ones Contrat, so 1,000 of the 2,000 titles contain the
// letter f that the search benchmark types.
std::vector<NotarisationRecord> proofs() {
    std::vector<NotarisationRecord> records;
    records.reserve(kProofs);
    for (int i = 0; i < kProofs; ++i) {
        NotarisationRecord record;
        record.fileHash = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'));
        record.id = record.fileHash;
        record.title =
            (i % 2 == 0 ? QStringLiteral("Facture ") : QStringLiteral("Contrat ")) + QString::number(i);
        // Cycles through 37 descriptions, so each is shared by about 54 records.
        record.description = QStringLiteral("Pièce du dossier %1").arg(i % 37);
        // One minute apart: the last record is 1,999 minutes, or 33 hours and 19 minutes, after
        // the first.
        record.timestamp = 1714572180000 + i * 60000LL;
        record.signature = QStringLiteral("ab").repeated(40);
        records.push_back(std::move(record));
    }
    return records;
}

std::unique_ptr<VaultArchivesTab> tab(VaultForm form) {
    auto archives = std::make_unique<VaultArchivesTab>(form, texts(),
                                                       quorvantis::vault::VaultProofCard::Actions{}, [] {});
    archives->resize(form == VaultForm::desktop ? 1000 : 600, 700);
    return archives;
}

// A changed layout posts a LayoutRequest that an event loop would deliver later. No loop runs
// between iterations, so the requests of all widgets are delivered here; otherwise the time of the
// layout could be missed.
void draw(QWidget& widget, QImage& frame) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.render(&frame);
}

void archivesTabShown(benchmark::State& state) {
    const auto form = VaultForm(state.range(0));
    const std::vector<NotarisationRecord> records = proofs();
    // Wide enough for the desktop form; the mobile tab, 600 wide, covers only part of it.
    QImage frame(QSize(1000, 700), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new tab each time, so construction, filling and destruction are all within the
        // measured time.
        auto archives = tab(form);
        archives->setRecords(records);
        archives->show();
        draw(*archives, frame);
    }
}
BENCHMARK(archivesTabShown)
    ->Arg(int(VaultForm::mobile))
    ->Arg(int(VaultForm::desktop))
    ->Unit(benchmark::kMillisecond);

void searchKeystroke(benchmark::State& state) {
    const auto form = VaultForm(state.range(0));
    auto archives = tab(form);
    // The tab is filled and drawn once before the loop, so its first build does not count as a
    // keystroke.
    archives->setRecords(proofs());
    archives->show();
    QImage frame(QSize(1000, 700), QImage::Format_ARGB32_Premultiplied);
    draw(*archives, frame);
    // Typing a first letter that keeps half the list, and taking it back.
    bool longer = false;
    for (auto _ : state) {
        // Starts with the empty text and then alternates, so the result is the mean of narrowing
        // the list and widening it again.
        archives->searchField()->setText(longer ? QStringLiteral("f") : QString());
        longer = !longer;
        draw(*archives, frame);
    }
}
BENCHMARK(searchKeystroke)
    ->Arg(int(VaultForm::mobile))
    ->Arg(int(VaultForm::desktop))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which chooses its platform plugin when constructed; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
