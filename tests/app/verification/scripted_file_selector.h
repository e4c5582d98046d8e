#pragma once

#include "platform/file_selector.h"
#include "platform/platform_exception.h"

#include <QFile>
#include <deque>
#include <optional>

namespace quorvantis::testing {

// The file dialog as a test scripts it: each open gives the next answer (none: cancelled), each folder
// choice the next folder, each save writes its bytes to the next path (none: cancelled) or fails when
// told to; the requests are kept.
class ScriptedFileSelector : public framework::FileSelector {
public:
    using FileSelector::FileSelector;

    QCoro::Task<std::optional<QString>> openFile() override {
        std::optional<QString> answer;
        if (!opens.empty()) {
            answer = opens.front();
            opens.pop_front();
        }
        co_return answer;
    }

    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override {
        folderTitles.push_back(title);
        std::optional<QString> answer;
        if (!folders.empty()) {
            answer = folders.front();
            folders.pop_front();
        }
        co_return answer;
    }

    QCoro::Task<std::optional<QString>> saveFile(framework::SaveFileRequest request) override {
        saved.push_back(request);
        if (saveFailure) {
            throw framework::PlatformException(QStringLiteral("write_failed"), *saveFailure);
        }
        std::optional<QString> answer;
        if (!saves.empty()) {
            answer = saves.front();
            saves.pop_front();
        }
        if (answer) {
            QFile file(*answer);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(request.bytes);
            }
        }
        co_return answer;
    }

    std::deque<std::optional<QString>> opens;
    std::deque<std::optional<QString>> saves;
    std::deque<std::optional<QString>> folders;
    std::vector<QString> folderTitles;
    std::optional<QString> saveFailure;
    std::vector<framework::SaveFileRequest> saved;
};

} // namespace quorvantis::testing
