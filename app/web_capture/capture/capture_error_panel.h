#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// What a failed audit or finalisation leaves: a red mark, the message (or an unknown-error text when the
// state holds none) and the retry button.
class CaptureErrorPanel : public QWidget {
    Q_OBJECT

public:
    explicit CaptureErrorPanel(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void setMessage(const std::optional<QString>& message);

signals:
    void retryRequested();

private:
    const framework::Localisation& m_localisation;
    QLabel* m_message;
};

} // namespace quorvantis::web_capture
