/*
 * Turns a tone into a coloured box with an icon, an optional heading and a text. The constructor
 * asks lookOf() for the colours and the sign, writes the colours into style sheets and has
 * signOf() draw the icon. The tone is not stored, so the look is fixed from then on; only the text
 * can be replaced and widgets added at the end of the row.
 */
#include "identity/widgets/notice_box.h"

#include "identity/widgets/identity_icons.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::identity {

namespace {

constexpr int kIconSide = 22;

enum class Sign { warning, error, check };

struct Look {
    QColor accent;
    QColor background;
    QColor border;
    Sign sign;
};

// The warning case leaves the switch for the return below it, which also gives the function a
// result on each path. With no default case, a compiler can point out a sign that was added but
// not handled.
QPixmap signOf(Sign sign, const QColor& colour) {
    switch (sign) {
    case Sign::error:
        return IdentityIcons::error(kIconSide, colour);
    case Sign::check:
        return IdentityIcons::checked(kIconSide, colour);
    case Sign::warning:
        break;
    }
    return IdentityIcons::warning(kIconSide, colour);
}

Look lookOf(NoticeBox::Tone tone) {
    // Takes the colour by value, so the shared theme colour keeps its own alpha. An alpha of 0.08
    // comes to 20 of 255, written as #14 in front of the red, green and blue.
    const auto tinted = [](QColor colour, float alpha) {
        colour.setAlphaF(alpha);
        return colour;
    };
    switch (tone) {
    case NoticeBox::Tone::error:
        return {framework::AppTheme::error, tinted(framework::AppTheme::error, 0.08f), Qt::transparent,
                Sign::error};
    case NoticeBox::Tone::alert:
        return {framework::AppTheme::error, tinted(framework::AppTheme::error, 0.06f),
                tinted(framework::AppTheme::error, 0.55f), Sign::warning};
    case NoticeBox::Tone::success:
        return {framework::Palette::successGreen, tinted(framework::Palette::successGreen, 0.16f),
                tinted(framework::Palette::successGreen, 0.45f), Sign::check};
    case NoticeBox::Tone::caution:
        break;
    }
    return {framework::AppTheme::primary, tinted(framework::Palette::gold, 0.12f), Qt::transparent,
            Sign::warning};
}

} // namespace

NoticeBox::NoticeBox(const QString& objectName, Tone tone, const QString& text, const QString& heading,
                     QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    const Look look = lookOf(tone);
    // HexArgb is needed to keep the alpha: a plain name() would make the tints opaque and turn
    // Qt::transparent into black. Tones without a visible border still have one of 1px, so the
    // content sits at the same place in each tone.
    setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(objectName, look.background.name(QColor::HexArgb), look.border.name(QColor::HexArgb)));

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(16, 14, 16, 14);
    m_row->setSpacing(12);
    auto* icon = new QLabel();
    icon->setObjectName(objectName + QStringLiteral("Icon"));
    icon->setPixmap(signOf(look.sign, look.accent));
    // Aligned to the top, so the icon stays beside the first line when the text wraps.
    m_row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    if (!heading.isEmpty()) {
        auto* title = new framework::PlainLabel(heading);
        title->setObjectName(objectName + QStringLiteral("Heading"));
        title->setFont(framework::TextStyles::label());
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("color: %1;").arg(look.accent.name()));
        texts->addWidget(title);
    }
    m_text = new framework::PlainLabel(text);
    m_text->setObjectName(objectName + QStringLiteral("Text"));
    m_text->setFont(framework::TextStyles::body());
    m_text->setWordWrap(true);
    // Only caution has its text in the normal text colour; the other tones use their accent for
    // it.
    m_text->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(tone == Tone::caution ? framework::AppTheme::onSurface.name() : look.accent.name()));
    texts->addWidget(m_text);
    m_row->addLayout(texts, 1);
}

void NoticeBox::setText(const QString& text) {
    m_text->setText(text);
}

QString NoticeBox::text() const {
    return m_text->text();
}

// The text column has the stretch, so the widget keeps its own width at the end of the row. The
// layout makes it a child of the box, which then deletes it; a further call adds after the earlier
// widgets.
void NoticeBox::addTrailing(QWidget* widget) {
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

} // namespace quorvantis::identity

#include "moc_notice_box.cpp"
