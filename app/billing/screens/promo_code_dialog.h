#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QString>
#include <optional>

namespace quorvantis::framework {
class Localisation;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::billing {

// Asks for an optional promotion or affiliate code before a checkout. It checks nothing: it only collects
// the text.
class PromoCodeDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 460;

    PromoCodeDialog(const framework::Localisation& texts, const QString& initialCode,
                    QWidget* parent = nullptr);

    // The field's text without white space at its ends, possibly empty, when the user continues (the
    // button or Enter); nothing when the user cancels or closes the dialog any other way.
    static QCoro::Task<std::optional<QString>> ask(QWidget& host, const framework::Localisation& texts,
                                                   const QString& initialCode);

private:
    void confirm();

    framework::TextField* m_code;
};

} // namespace quorvantis::billing
