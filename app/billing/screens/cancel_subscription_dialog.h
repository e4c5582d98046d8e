#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QString>
#include <optional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

// Asks before the subscription is cancelled, saying until when it stays active.
class CancelSubscriptionDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 480;

    CancelSubscriptionDialog(const framework::Localisation& texts, const QString& dateText,
                             QWidget* parent = nullptr);

    // True only for the confirm button; keeping the subscription, a click outside or Escape is no.
    static QCoro::Task<bool> ask(QWidget& host, const framework::Localisation& texts,
                                 const QString& dateText);
    // The moment (milliseconds since the Unix epoch) in local time as "dd/MM/yyyy"; "N/A" without one.
    static QString dateText(std::optional<qint64> periodEndMs);
};

} // namespace quorvantis::billing
