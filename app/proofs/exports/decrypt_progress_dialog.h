#pragma once

#include "proofs/exports/certificate_progress.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <array>

class QLabel;
class QListWidget;
class QProgressBar;
class QPropertyAnimation;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// The modal view of a certificate run: the phase rows, the overall percentage, the current step and a
// live console of the run's log lines. It starts listening once it is laid out, so what the run added
// before (the opening of phase 1) is not shown.
class DecryptProgressDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int kPhaseCount = 6;
    static constexpr int kConsoleHeight = 120;

    DecryptProgressDialog(const framework::Localisation& localisation, CertificateProgress& progress,
                          QWidget* parent = nullptr);

    // Never higher than limit: the content scrolls inside.
    void setHeightLimit(int limit);
    QSize sizeHint() const override;

    const QStringList& lines() const { return m_lines; }
    int phase() const { return m_phase; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void listen();
    void showPhase(int phase);
    void showProgress(double progress);
    void appendLine(const QString& line);
    // Slides the console to position, from wherever it is.
    void scrollConsoleTo(int position);

    const framework::Localisation& m_localisation;
    QWidget* m_content;
    int m_heightLimit = QWIDGETSIZE_MAX;
    QPointer<CertificateProgress> m_progress;
    bool m_listening = false;
    QStringList m_lines;
    int m_phase = 1;
    QProgressBar* m_bar;
    QPropertyAnimation* m_barAnimation;
    QLabel* m_percent;
    QLabel* m_step;
    std::array<QLabel*, kPhaseCount> m_phaseIcons{};
    std::array<QLabel*, kPhaseCount> m_phaseLabels{};
    QListWidget* m_console;
    QPropertyAnimation* m_scrollAnimation;
};

} // namespace quorvantis::proofs
