#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace quorvantis::framework {
class AppButton;
class Localisation;
class TextController;
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

// The row under the browser: the capture's title, the count of pages captured and the finalize button,
// which needs at least one capture.
class FinalizeBar : public QFrame {
    Q_OBJECT

public:
    FinalizeBar(const framework::Localisation& localisation, framework::TextController& titleController,
                QWidget* parent = nullptr);

    void render(int captureCount);

signals:
    void finalizeRequested();

private:
    const framework::Localisation& m_localisation;
    QLineEdit* m_title;
    QLabel* m_count;
    framework::AppButton* m_finalize;
};

} // namespace quorvantis::web_capture
