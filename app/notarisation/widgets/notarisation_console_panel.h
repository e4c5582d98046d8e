#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QStackedLayout;

namespace quorvantis::framework {
class AdaptiveSizing;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::notarisation {

class ConsoleLineStream;
class ConsoleLineView;

// The live console that a new-notarisation layout lays over its page while a notarisation runs: a veil,
// and on it a dark card with the running step, a progress bar, the console lines coloured by their tag
// and a note. It offers no control; it listens to the lines sent after its set-up and loses them when it
// is removed.
class NotarisationConsolePanel : public QWidget {
    Q_OBJECT

public:
    enum class Form { desktop, mobile };

    static constexpr double veilOpacity = 0.45;
    static constexpr int desktopCardMaxWidth = 520;
    static constexpr int desktopConsoleHeight = 220;
    static constexpr double mobileConsoleDesignHeight = 200;
    static constexpr double mobileSideDesignMargin = 20;
    static constexpr double lineHeightFactor = 1.4;
    static constexpr int scrollDurationMs = 200;

    // The mobile form takes its measures from sizing; the desktop form ignores it.
    NotarisationConsolePanel(Form form, const framework::Localisation& localisation, ConsoleLineStream& lines,
                             const framework::AdaptiveSizing& sizing, QWidget* parent = nullptr);

    void setStep(const QString& currentStep, double progress);

    // The colour of a console line by the tag it begins with.
    static QColor lineColor(const QString& line);

    const std::vector<QString>& shownLines() const;
    ConsoleLineView* lineView() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* card(const framework::Localisation& localisation, const framework::AdaptiveSizing& sizing);
    void receive(const QString& line);
    void scrollToEnd();

    Form m_form;
    QLabel* m_step = nullptr;
    QProgressBar* m_progress = nullptr;
    QStackedLayout* m_consoleStack = nullptr;
    ConsoleLineView* m_view = nullptr;
    QPointer<QPropertyAnimation> m_scroll;
};

} // namespace quorvantis::notarisation
