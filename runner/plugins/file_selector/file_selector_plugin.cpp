/*
 * Shows a file dialog for a channel call and answers the call when the dialog finishes. open,
 * chooseFolder and saveFile each get their dialog from newDialog, set it up, connect its finished
 * signal and return without waiting. The responder is copied into that signal's handler, so the
 * answer can come long after the channel handler has returned. m_dialog is the state they share:
 * while it is set, a further dialog is refused.
 */
#include "file_selector_plugin.h"

#include "new_file_dialog.h"
#include "whole_file_writer.h"

#include <QCborArray>
#include <QCborMap>

namespace quorvantis::runner {

namespace {

// The order is kept because saveFile takes the first extension as the default suffix. Entries that
// are not text or hold only spaces are dropped, and a missing list gives an empty one.
QStringList extensionsOf(const QCborMap& arguments) {
    QStringList extensions;
    for (const QCborValue& extension : arguments.value(QStringLiteral("extensions")).toArray()) {
        const QString text = extension.toString().trimmed();
        if (!text.isEmpty()) {
            extensions.append(text);
        }
    }
    return extensions;
}

} // namespace

void FileSelectorPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new FileSelectorPlugin(QvPluginRegistrarGetMessenger(registrar));
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<FileSelectorPlugin*>(instance); });
}

FileSelectorPlugin::FileSelectorPlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/file_selector")) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            if (call.method == QLatin1String("openFiles")) {
                open(QFileDialog::ExistingFiles, responder);
            } else if (call.method == QLatin1String("openFile")) {
                open(QFileDialog::ExistingFile, responder);
            } else if (call.method == QLatin1String("getDirectoryPath")) {
                chooseFolder(call.arguments, responder);
            } else if (call.method == QLatin1String("saveFile")) {
                saveFile(call.arguments, responder);
            } else {
                responder.notImplemented();
            }
        });
}

FileSelectorPlugin::~FileSelectorPlugin() {
    // A dialog may still be open when the plugin goes. With none left the pointer is null and
    // delete does nothing.
    delete m_dialog;
}

QFileDialog* FileSelectorPlugin::newDialog(const channels::MethodResponder& responder) {
    // m_dialog is a QPointer and turns null when the dialog object is destroyed, so the busy state
    // lasts until then and not just until the dialog is hidden. After a null return the call has
    // already been answered, and the caller must not answer it again.
    if (m_dialog) {
        responder.error(QStringLiteral("busy"), QStringLiteral("A file dialog is already open."));
        return nullptr;
    }
    QFileDialog* dialog = newFileDialog(kDialogName);
    m_dialog = dialog;
    return dialog;
}

void FileSelectorPlugin::open(QFileDialog::FileMode mode, const channels::MethodResponder& responder) {
    QFileDialog* dialog = newDialog(responder);
    if (dialog == nullptr) {
        return;
    }
    dialog->setFileMode(mode);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, mode, responder](int result) {
        const QStringList chosen = dialog->selectedFiles();
        // The result is checked as well as the list, because selectedFiles can name the current
        // folder when nothing was chosen.
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            responder.success(QCborValue(nullptr));
        } else if (mode == QFileDialog::ExistingFile) {
            responder.success(chosen.first());
        } else {
            responder.success(QCborArray::fromStringList(chosen));
        }
    });
    dialog->open();
}

void FileSelectorPlugin::chooseFolder(const QCborValue& arguments,
                                      const channels::MethodResponder& responder) {
    QFileDialog* dialog = newDialog(responder);
    if (dialog == nullptr) {
        return;
    }
    dialog->setFileMode(QFileDialog::Directory);
    // This option takes effect only in the Directory mode set above.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowTitle(arguments.toMap().value(QStringLiteral("title")).toString());
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, responder](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            responder.success(QCborValue(nullptr));
        } else {
            responder.success(chosen.first());
        }
    });
    dialog->open();
}

void FileSelectorPlugin::saveFile(const QCborValue& arguments, const channels::MethodResponder& responder) {
    const QCborMap map = arguments.toMap();
    const QCborValue bytes = map.value(QStringLiteral("bytes"));
    // Checked before newDialog, so a bad call neither opens a dialog nor blocks the next one. An
    // empty byte array passes the check.
    if (!bytes.isByteArray()) {
        responder.error(QStringLiteral("bad_arguments"),
                        QStringLiteral("saveFile needs the bytes to write."));
        return;
    }
    QFileDialog* dialog = newDialog(responder);
    if (dialog == nullptr) {
        return;
    }
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setWindowTitle(map.value(QStringLiteral("title")).toString());
    const QStringList extensions = extensionsOf(map);
    if (!extensions.isEmpty()) {
        QStringList patterns;
        for (const QString& extension : extensions) {
            patterns.append(QStringLiteral("*.") + extension);
        }
        // The extensions jpg and jpeg give the filter "JPG (*.jpg *.jpeg)" and the default suffix
        // jpg. With an empty list neither is set.
        dialog->setNameFilter(extensions.first().toUpper() + QStringLiteral(" (") + patterns.join(u' ') +
                              QStringLiteral(")"));
        dialog->setDefaultSuffix(extensions.first());
    }
    dialog->selectFile(map.value(QStringLiteral("suggestedName")).toString());
    // The handler keeps its own copy of the bytes, since it runs after this method and its
    // arguments are gone.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, content = bytes.toByteArray(), responder](int result) {
                         const QStringList chosen = dialog->selectedFiles();
                         if (result != QDialog::Accepted || chosen.isEmpty()) {
                             responder.success(QCborValue(nullptr));
                             return;
                         }
                         const QString failure = writeWholeFile(chosen.first(), content);
                         // Only a null text means success; an empty text that is not null would be
                         // reported as a failed write.
                         if (failure.isNull()) {
                             responder.success(chosen.first());
                         } else {
                             responder.error(QStringLiteral("write_failed"), failure);
                         }
                     });
    dialog->open();
}

} // namespace quorvantis::runner
