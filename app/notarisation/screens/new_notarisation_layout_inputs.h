#pragma once

#include "notarisation/models/anchoring_type.h"

#include <QCoroTask>
#include <functional>

namespace quorvantis::framework {
class TextController;
}

namespace quorvantis::notarisation {

class ConsoleLineStream;

// What the new-notarisation screen gives both layouts once: the texts of the form, the console and the
// operations that change the screen's state.
struct NewNotarisationLayoutInputs {
    framework::TextController* titleController = nullptr;
    framework::TextController* descriptionController = nullptr;
    framework::TextController* passwordController = nullptr;
    ConsoleLineStream* consoleLines = nullptr;
    std::function<QCoro::Task<>()> onPickFiles;
    // Only the desktop layout removes a picked file.
    std::function<void(int index)> onRemoveFile;
    std::function<QCoro::Task<>(bool saveAsDraft)> onStart;
    std::function<void(AnchoringType)> onAnchoringTypeChanged;
};

} // namespace quorvantis::notarisation
