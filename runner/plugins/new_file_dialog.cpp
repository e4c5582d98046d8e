#include "new_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

namespace quorvantis::runner {

namespace {

// Qt's own size for the widget dialog cuts its side bar and its date column.
constexpr QSize kPreferredSize(880, 560);

QSize fittedSize(const QWidget* over, const QScreen* screen) {
    const QSize room = over != nullptr ? over->size() : screen->availableSize();
    return kPreferredSize.boundedTo(room * 0.9);
}

} // namespace

QFileDialog* newFileDialog(const char* objectName) {
    QWidget* front = QApplication::activeWindow();
    auto* dialog = new QFileDialog(front);
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Not the process's working folder, which means nothing to the user.
    dialog->setDirectory(QDir::homePath());
    dialog->resize(fittedSize(front, dialog->screen()));
    return dialog;
}

} // namespace quorvantis::runner
