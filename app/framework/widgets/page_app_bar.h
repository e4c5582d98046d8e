#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace quorvantis::framework {

// The bar at the top of a pushed page: a back arrow that pops the page's navigator, the page's title,
// and room for the page's own controls at the trailing end. Its parts are named prefix + "AppBar",
// prefix + "Back" and prefix + "Title".
class PageAppBar : public QWidget {
    Q_OBJECT

public:
    PageAppBar(const QString& prefix, const QString& title, const QString& backLabel,
               QWidget* parent = nullptr);

    void addTrailing(QWidget* control);
    QToolButton* backButton() const { return m_back; }

    // An arrow pointing to the leading edge of direction.
    static QIcon backIcon(Qt::LayoutDirection direction);

private:
    QToolButton* m_back;
    QHBoxLayout* m_row;
};

} // namespace quorvantis::framework
