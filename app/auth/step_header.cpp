/*
 * Builds the fixed column of an account step: a tinted badge over a title and a body text, both
 * labels made by one helper so that they share alignment and wrapping.
 */
#include "step_header.h"

#include "theme/palette.h"
#include "widgets/icon_badge.h"
#include "widgets/plain_label.h"

#include <QVBoxLayout>

namespace quorvantis::auth {

namespace {

// The label has no parent yet; adding it to the constructor's layout gives it one, which then owns
// it.
framework::PlainLabel* centred(const QString& objectName, const QString& text, const char* role) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setProperty("role", QString::fromLatin1(role));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

StepHeader::StepHeader(const QString& objectName, const QString& symbol, const QString& title,
                       const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_title(centred(objectName + QStringLiteral("Title"), title, "title"))
    , m_text(centred(objectName + QStringLiteral("Text"), text, "body")) {
    setObjectName(objectName);
    QColor tint = framework::Palette::gold;
    // 38 of 255 is about 15 % opacity. Only this copy is changed, so the palette's gold stays as
    // it is.
    tint.setAlpha(38);
    auto* badge = new framework::IconBadge(symbol, 72, tint, framework::Palette::gold);
    badge->setObjectName(objectName + QStringLiteral("Icon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(badge, 0, Qt::AlignHCenter);
    // Comes on top of the layout's spacing: 12 + 4 = 16 pixels between badge and title.
    layout->addSpacing(4);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
}

} // namespace quorvantis::auth

#include "moc_step_header.cpp"
