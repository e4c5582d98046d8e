// What the folder chooser costs with 5,000 folders: the sheet's set-up (tree, expansion of the current
// folder's ancestors, rows, first drawing) and one keystroke of a search (rows recomputed, list drawn).
// Both must stay under 20 ms.
#include "localisation/localisation.h"
#include "proofs/folders/move_to_folder_dialog.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <benchmark/benchmark.h>

using quorvantis::notarisation::LocalDirectory;
using quorvantis::proofs::MoveToFolderDialog;

namespace {

constexpr int kFolders = 5000;

// 50 top-level folders, 10 under each, 9 under each of those: 5,000 folders three levels deep, with
// names that many searches match.
std::vector<LocalDirectory> folders() {
    std::vector<LocalDirectory> list;
    list.reserve(kFolders);
    const auto add = [&](const QString& name, std::optional<QString> parent) {
        LocalDirectory folder;
        folder.id = QString::number(1765800000000 + qint64(list.size()));
        folder.name = name;
        folder.parentId = std::move(parent);
        folder.timestamp = 1765800000000;
        list.push_back(folder);
        return list.back().id;
    };
    for (int a = 0; a < 50 && int(list.size()) < kFolders; ++a) {
        const QString top = add(QStringLiteral("Dossier client %1").arg(a), std::nullopt);
        for (int b = 0; b < 10; ++b) {
            const QString middle = add(QStringLiteral("Année %1").arg(2000 + b), top);
            for (int c = 0; c < 9; ++c) {
                add(QStringLiteral("Pièces %1-%2-%3").arg(a).arg(b).arg(c), middle);
            }
        }
    }
    return list;
}

quorvantis::framework::Localisation& localisation() {
    static quorvantis::framework::Localisation texts(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     QString());
    static const bool ready = (texts.initialise(), true);
    (void)ready;
    return texts;
}

// The rows in view, drawn as the list's next frame would draw them.
void render(MoveToFolderDialog& dialog, QImage& frame) {
    dialog.findChild<QListView*>(QStringLiteral("moveToFolderList"))->viewport()->render(&frame);
}

void setUp(benchmark::State& state) {
    const std::vector<LocalDirectory> list = folders();
    QImage frame(QSize(1248, 320), QImage::Format_ARGB32_Premultiplied);
    // The current folder is the deepest of the last client, so its ancestors start expanded.
    const QString current = list.back().id;
    for (auto _ : state) {
        MoveToFolderDialog dialog(localisation(), list, current);
        dialog.resize(1280, 540);
        dialog.show();
        render(dialog, frame);
        benchmark::DoNotOptimize(dialog.rows().size());
    }
}
BENCHMARK(setUp)->Unit(benchmark::kMillisecond);

void searchKeystroke(benchmark::State& state) {
    MoveToFolderDialog dialog(localisation(), folders(), std::nullopt);
    dialog.resize(1280, 540);
    dialog.show();
    QImage frame(QSize(1248, 320), QImage::Format_ARGB32_Premultiplied);
    QLineEdit* search = dialog.findChild<QLineEdit*>(QStringLiteral("moveToFolderSearch"));
    // Typed one character at a time, then erased: every step is one keystroke, short queries match most.
    const QString word = QStringLiteral("pièces 1");
    int step = 0;
    for (auto _ : state) {
        const int length = step % (2 * word.size());
        search->setText(word.left(length < word.size() ? length + 1 : 2 * word.size() - length - 1));
        render(dialog, frame);
        benchmark::DoNotOptimize(dialog.rows().size());
        ++step;
    }
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
