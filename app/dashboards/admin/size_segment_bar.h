#pragma once

#include "dashboards/admin/admin_size_segment.h"

#include <QColor>
#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

class AdminShareBar;

// One size segment: its label, a bar over its share and the share in whole percent.
class SizeSegmentBar : public QWidget {
    Q_OBJECT

public:
    SizeSegmentBar(const framework::Localisation& localisation, const AdminSizeSegment& segment,
                   QColor colour, int index, QWidget* parent = nullptr);

    AdminShareBar* bar() const { return m_bar; }

private:
    AdminShareBar* m_bar;
};

} // namespace quorvantis::dashboards
