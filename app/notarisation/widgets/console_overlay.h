#pragma once

#include "notarisation/widgets/notarisation_console_panel.h"

#include <QObject>
#include <QPointer>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::notarisation {

// Lays a console panel over area (a part of layout) while a notarisation runs and layout is the layout
// shown: made when the run starts or the layout is shown again, removed when the run ends or the layout
// is hidden, so each showing starts with an empty console.
class ConsoleOverlay : public QObject {
public:
    ConsoleOverlay(QWidget& layout, QWidget& area, NotarisationConsolePanel::Form form,
                   framework::state::ProviderContainer& container, ConsoleLineStream& lines);

    void update(bool isProcessing, const QString& currentStep, double progress);
    NotarisationConsolePanel* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void place();

    QWidget& m_layout;
    QWidget& m_area;
    NotarisationConsolePanel::Form m_form;
    framework::state::ProviderContainer& m_container;
    ConsoleLineStream& m_lines;
    bool m_processing = false;
    QString m_step;
    double m_progress = 0.0;
    QPointer<NotarisationConsolePanel> m_panel;
};

} // namespace quorvantis::notarisation
