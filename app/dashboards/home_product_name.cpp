/*
 * Stacks the product's icon over its title in a column without outer margins, so that whoever
 * places the pair decides the space around it.
 */
#include "dashboards/home_product_name.h"

#include "shell/root/app_root.h"
#include "shell/widgets/product_icon.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

constexpr int kMarkSize = 64;

} // namespace

HomeProductName::HomeProductName(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("homeProductName"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The alignment keeps the icon at its own size, centred in the column.
    column->addWidget(new shell::ProductIcon(kMarkSize), 0, Qt::AlignHCenter);
    // The title is the shell's constant, also used by the mobile home's top bar.
    auto* name = new framework::PlainLabel(QString::fromLatin1(shell::AppRoot::title));
    name->setObjectName(QStringLiteral("productName"));
    name->setFont(framework::TextStyles::title());
    // The label spans the column's width, so its text is centred inside it.
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::ink.name()));
    column->addWidget(name);
}

} // namespace quorvantis::dashboards

#include "moc_home_product_name.cpp"
