/*
 * Shows a caption and a value beside a small coloured dot, in a tile whose height follows its
 * width. The constructor builds everything; afterwards only the value label is kept. setValue and
 * value work straight on that label's text, so there is no second copy to keep in step.
 */
#include "dashboards/admin/admin_metric_tile.h"

#include "dashboards/admin/admin_text.h"
#include "theme/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

constexpr double kAspect = 2.6;

// At most two lines: the label keeps its height at two lines and the text is cut with an ellipsis.
void limitToTwoLines(QLabel& label) {
    // The limit is worked out once from the font the label has now, so the font must be set before
    // this call.
    label.setWordWrap(true);
    label.setMaximumHeight(2 * label.fontMetrics().lineSpacing());
}

} // namespace

AdminMetricTile::AdminMetricTile(const QString& objectName, QColor iconColour, const QString& label,
                                 const QString& value, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: none; border-radius: 14px; }")
                      .arg(objectName, framework::Palette::paper.name()));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Repeats in the size policy what hasHeightForWidth() answers, so the two agree.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    QFrame* icon =
        AdminText::box(objectName + QStringLiteral("Icon"), framework::Palette::tint(iconColour, 0.18f), 8);
    icon->setFixedSize(16, 16);
    auto* dot = AdminText::box(objectName + QStringLiteral("IconDot"), iconColour, 4);
    dot->setFixedSize(8, 8);
    auto* iconLayout = new QHBoxLayout(icon);
    // Margins of 4 on both sides leave 16 - 4 - 4 = 8 pixels, exactly the dot's fixed size.
    iconLayout->setContentsMargins(4, 4, 4, 4);
    iconLayout->addWidget(dot);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* caption = AdminText::label(objectName + QStringLiteral("Label"), label, 11, QFont::Bold,
                                       framework::Palette::adminGrey);
    limitToTwoLines(*caption);
    texts->addWidget(caption);
    m_value = AdminText::label(objectName + QStringLiteral("Value"), value, 14, QFont::Bold,
                               framework::Palette::ink);
    limitToTwoLines(*m_value);
    texts->addWidget(m_value);
    row->addLayout(texts, 1);
}

void AdminMetricTile::setValue(const QString& value) {
    m_value->setText(value);
}

QString AdminMetricTile::value() const {
    return m_value->text();
}

int AdminMetricTile::heightForWidth(int width) const {
    // The fraction is dropped: a width of 300 gives 115.38, so 115.
    return int(width / kAspect);
}

} // namespace quorvantis::dashboards

#include "moc_admin_metric_tile.cpp"
