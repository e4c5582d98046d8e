#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace quorvantis::framework {

// A mobile number as a country (with its dialling code) and a national number. Once the user has typed,
// a number that is no mobile number of the chosen country is flagged under the field; the flag never
// blocks anything. The country selector is named objectName + "Country", the number objectName +
// "Number", the message objectName + "Error".
class PhoneNumberField : public QWidget {
    Q_OBJECT

public:
    // The message of the field itself, the same in every interface language.
    static constexpr char kInvalidMobileMessage[] = "Invalid mobile phone number";
    static constexpr char kDefaultRegion[] = "FR";

    // Country names are given in language (an interface language code).
    PhoneNumberField(const QString& objectName, const QString& label, const QString& language,
                     QWidget* parent = nullptr);

    // Takes a "+" dialling code and national number apart; a value that does not parse leaves the
    // country as it is and keeps the value's digits as the national number.
    void setInternationalNumber(const QString& value);
    // An ISO 3166 code of a supported country; others are ignored.
    void setRegion(const QString& regionCode);

    QString regionCode() const;
    int countryCallingCode() const;
    // The national significant number: the digits typed, without the country's trunk prefix.
    QString nationalNumber() const;
    // "+" + dialling code + national number.
    QString internationalNumber() const;
    // Valid for the chosen country and a mobile (or fixed-line-or-mobile) number.
    bool isValidMobile() const;

    QComboBox* countrySelector() const { return m_country; }
    QLineEdit* numberEdit() const { return m_number; }
    QLabel* errorLabel() const { return m_error; }

signals:
    void changed();

private:
    void fillCountries(const QString& language);
    void onEdited(const QString& text);
    void refreshMessage();

    QComboBox* m_country;
    QLineEdit* m_number;
    QLabel* m_error;
    bool m_typed = false;
};

} // namespace quorvantis::framework
