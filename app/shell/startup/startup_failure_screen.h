#pragma once

#include "shell/startup/startup_steps.h"

#include <QString>
#include <QWidget>

namespace quorvantis::shell {

// The only screen of a start abandoned at a fatal step: the product's icon, what failed and what to do,
// the technical detail, and a button that closes the window, which ends the process. Its texts are built
// in, in French with an English line under each, since the translation files may be what failed.
class StartupFailureScreen : public QWidget {
    Q_OBJECT

public:
    StartupFailureScreen(StartupSteps::FatalStep step, const QString& error, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvantis::shell
