#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// Shown while a finalisation runs, with no control: a gold spinner, the current step's text and a bar
// kBarWidth x kBarHeight filled to the progress.
class FinalizeProgressPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBarWidth = 320;
    static constexpr int kBarHeight = 8;
    // The bar's steps: progress is a fraction, the bar counts whole steps.
    static constexpr int kBarSteps = 1000;

    explicit FinalizeProgressPanel(const framework::Localisation& localisation, QWidget* parent = nullptr);

    // statusKey is the localisation key of the step; progress runs from 0.0 to 1.0.
    void render(const QString& statusKey, double progress);

private:
    const framework::Localisation& m_localisation;
    QLabel* m_status;
    QProgressBar* m_bar;
};

} // namespace quorvantis::web_capture
