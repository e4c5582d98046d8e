#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace quorvantis::identity {

// One word of a recovery phrase with its position as two digits ("01" to "12"). Named objectName; its
// number and word objectName + "Number" and objectName + "Word".
class PhraseWordCell : public QFrame {
    Q_OBJECT

public:
    enum class Tone {
        // A word in its place.
        normal,
        // A word beyond the twelfth: number and word in the error colour.
        overflow,
        // A place not yet typed: the number alone, on a transparent background.
        empty,
    };

    explicit PhraseWordCell(const QString& objectName, QWidget* parent = nullptr);

    // position counts from 1.
    void setWord(int position, const QString& word, Tone tone);
    Tone tone() const { return m_tone; }
    QString numberText() const;
    QString word() const;

    static QString positionText(int position);

private:
    QLabel* m_number;
    QLabel* m_word;
    Tone m_tone = Tone::normal;
};

} // namespace quorvantis::identity
