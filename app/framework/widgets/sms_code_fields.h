#pragma once

#include <QLineEdit>
#include <QList>
#include <QString>
#include <QWidget>

namespace quorvantis::framework {

// The six one-character fields of an SMS code in a row, named objectName + "0" to "5". Typing into one
// of the first five moves on to the next, emptying one of the last five goes back to the previous one,
// and every change that leaves all six filled reports the code.
class SmsCodeFields : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLength = 6;

    explicit SmsCodeFields(const QString& objectName, QWidget* parent = nullptr);

    // The six texts joined.
    QString code() const;
    const QList<QLineEdit*>& fields() const { return m_fields; }

signals:
    // After every change of a field.
    void changed();
    // After a change that leaves every field holding a character.
    void completed(const QString& code);

private:
    void onEdited(int index, const QString& text);

    QList<QLineEdit*> m_fields;
};

} // namespace quorvantis::framework
