#pragma once

#include "shell/storage_error/reset_storage.h"
#include "theme/palette.h"

#include <QColor>
#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {

// The only screen of the application that starts when the local store cannot be opened: what failed,
// the technical details, and its one remedy. It runs outside the application's localisation, so it is
// given one (French) to translate with; localisation and the reset's secure storage and hosted
// authentication must outlive the screen.
class StorageErrorScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr QColor background = framework::Palette::paper;

    // The store is damaged or its key is lost: the remedy resets the store and quits.
    StorageErrorScreen(const QString& error, const QString& stackTrace,
                       const framework::Localisation& localisation, ResetStorageContext reset,
                       QWidget* parent = nullptr);
    // The system keyring is locked or missing and the data is intact: the remedy runs the key step again
    // once the user has opened the keyring. retry replaces this screen with whatever comes next.
    StorageErrorScreen(const QString& error, const QString& stackTrace,
                       const framework::Localisation& localisation, std::function<QCoro::Task<>()> retry,
                       QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build(const QString& headline, const QString& explanation, const QString& details,
               QPushButton* remedy);
    QWidget* detailsBox(const QString& details);
    QPushButton* resetButton();
    QPushButton* retryButton();

    const framework::Localisation& m_localisation;
    std::optional<ResetStorageContext> m_reset;
    std::function<QCoro::Task<>()> m_retry;
};

} // namespace quorvantis::shell
