#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvantis::framework {
class CircularProgressIndicator;
class Localisation;
class PageAppBar;
} // namespace quorvantis::framework

namespace quorvantis::dashboards {

// The administrator's second factor: a masked code field, the confirm button and the backup-code
// request. It holds no state of its own: the screen tells it what to show.
class AdminReverificationPage : public QWidget {
    Q_OBJECT

public:
    struct View {
        // The localisation key under the field, or empty.
        QString validationKey;
        bool codeRejected = false;
        // A red line of the backend's answer (locked, unavailable), or empty.
        QString status;
        bool busy = false;
        // Confirming is possible (not while locked).
        bool confirmEnabled = true;
    };

    AdminReverificationPage(const framework::Localisation& localisation, const QString& email,
                            QWidget* parent = nullptr);

    void showView(const View& view);
    QLineEdit* codeField() const { return m_code; }
    QString email() const { return m_email; }

signals:
    void confirmRequested();
    void backupCodeRequested();
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* body(const framework::Localisation& localisation);

    const framework::Localisation& m_localisation;
    QString m_email;
    QLineEdit* m_code = nullptr;
    QLabel* m_validation = nullptr;
    QLabel* m_rejected = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_backup = nullptr;
    framework::CircularProgressIndicator* m_busy = nullptr;
};

} // namespace quorvantis::dashboards
