#pragma once

#include "widgets/plain_label.h"

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::identity {

// The frame of the identity screens: an optional top bar whose back button closes the screen, a
// scrolling column of limited width centred on the page, and a footer under it that stays in view.
// Its parts are named prefix + "Back", prefix + "Column", prefix + "Footer".
class IdentityPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxColumnWidth = 560;

    IdentityPage(const QString& prefix, const framework::Localisation& localisation, bool withBack,
                 QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    QVBoxLayout* footer() const { return m_footer; }

    static framework::PlainLabel* title(const QString& objectName, const QString& text);
    static framework::PlainLabel* subtitle(const QString& objectName, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* m_column;
    QVBoxLayout* m_footer;
};

} // namespace quorvantis::identity
