#pragma once

#include "web_capture/models/web_constat.h"

#include <QCoroTask>
#include <QDialog>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// What a finalisation made: its fingerprint and its ledger id, or the note that a local draft has none
// yet (gold mark for a draft, green once anchored). Only its button closes it.
class FinalizeSuccessDialog : public QDialog {
    Q_OBJECT

public:
    FinalizeSuccessDialog(const framework::Localisation& localisation, const WebConstat& result,
                          QWidget* parent = nullptr);

public slots:
    // Neither Escape nor a click outside closes it.
    void reject() override {}
};

// Shows the dialog over page and, once its button closed it, closes page with true.
QCoro::Task<> showFinalizeSuccessDialog(QWidget& page, const framework::Localisation& localisation,
                                        WebConstat result);

} // namespace quorvantis::web_capture
