#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QScrollArea;

namespace quorvantis::dashboards {

// The texts and cards of the administrator dashboard, built one way everywhere on it.
class AdminText {
public:
    // A plain-text label of the theme's family at pixelSize.
    static QLabel* label(const QString& objectName, const QString& text, int pixelSize, QFont::Weight weight,
                         QColor colour);
    // A white card with the light border and corners of radius.
    static QFrame* card(const QString& objectName, int radius);
    // A box of fill with corners of radius, without a border.
    static QFrame* box(const QString& objectName, QColor fill, int radius);
    // Lets the page's own ground show through a scroll area and its content, instead of the window's.
    static void seeThrough(QScrollArea& scroll);
};

} // namespace quorvantis::dashboards
