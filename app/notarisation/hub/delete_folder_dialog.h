#pragma once

#include <QCoroTask>
#include <QFrame>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// The desktop explorer's confirmation before a folder is deleted.
class DeleteFolderDialog : public QFrame {
    Q_OBJECT

public:
    DeleteFolderDialog(const framework::Localisation& localisation, const QString& folderName,
                       QWidget* parent = nullptr);

    // True only for the delete button; a cancel or a tap outside is no.
    static QCoro::Task<bool> ask(QWidget& host, const framework::Localisation& localisation,
                                 const QString& folderName);
};

} // namespace quorvantis::notarisation
