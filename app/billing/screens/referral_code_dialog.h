#pragma once

#include <QCoroTask>
#include <QFrame>
#include <optional>

class QLabel;
class QPushButton;

namespace quorvantis::framework {
class Localisation;
class ProgressButton;
class TextField;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::billing {

// The entry of somebody else's referral or affiliate code. A refusal stays under the field so the code
// can be corrected; an accepted code closes the dialog with true and is announced on the page below.
class ReferralCodeDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 440;
    static constexpr int kMaxCodeLength = 12;

    explicit ReferralCodeDialog(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }
    // Sends the field's text as typed, unless it is only white space; nothing while a code is being sent.
    QCoro::Task<> submitReferralCode();

private:
    void setBusy(bool busy);
    void showError(const QString& text);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_texts;
    framework::TextField* m_code;
    QLabel* m_error;
    QPushButton* m_cancel;
    framework::ProgressButton* m_apply;
    bool m_busy = false;
};

// Shows the dialog over the window of context: true once a code was applied, false when the user
// cancelled, none when it was closed any other way (a click beside it, Escape).
QCoro::Task<std::optional<bool>> showReferralCodeDialog(framework::state::ProviderContainer& container,
                                                        QWidget& context);

} // namespace quorvantis::billing
