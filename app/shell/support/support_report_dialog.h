#pragma once

#include "shell/support/support_report_kind.h"
#include "shell/support/support_service.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace quorvantis::framework {
class AppButton;
class CircularProgressIndicator;
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::shell {

// The form of one bug report or piece of feedback, pushed as a full page. It is popped with true once the
// service has taken the report; an error keeps it open with the text and the rating as they were.
class SupportReportDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 640;
    static constexpr int maxRating = 5;

    // Reads supportServiceProvider of container, so it fails where the service cannot be made.
    SupportReportDialog(const framework::Localisation& localisation,
                        framework::state::ProviderContainer& container, SupportReportKind kind,
                        QWidget* parent = nullptr);

    SupportReportKind kind() const { return m_kind; }
    std::optional<int> rating() const { return m_rating; }
    bool sending() const { return m_sending; }

    // What the send button runs: checks the rating and the text, then posts the report.
    QCoro::Task<> sendSupportReport();

private:
    QWidget* buildForm();
    QWidget* buildStars();
    void chooseRating(int stars);
    void setSending(bool sending);
    void setErrorText(const QString& text);
    // Drops what an edit added beyond the longest text, so further input is refused.
    void limitInput(int position, int added);
    void showCount();

    const framework::Localisation& m_localisation;
    SupportReportKind m_kind;
    std::shared_ptr<SupportService> m_service;
    std::optional<int> m_rating;
    bool m_sending = false;
    bool m_limiting = false;
    QString m_appVersion;
    std::vector<QToolButton*> m_stars;
    QPlainTextEdit* m_input = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_error = nullptr;
    framework::AppButton* m_send = nullptr;
    framework::CircularProgressIndicator* m_sendProgress = nullptr;
};

} // namespace quorvantis::shell
