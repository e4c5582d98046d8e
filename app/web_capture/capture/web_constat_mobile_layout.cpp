/*
 * Builds the fixed notice that stands in for the capture screen on narrow windows. An app bar sits
 * on top, and below it a centred column holds an icon, the title and the message. The texts are
 * read once, in the constructor, and nothing here changes afterwards. The one choice is what the
 * back button does: it keeps the bar's own action unless the caller passes a function.
 */
#include "web_capture/capture/web_constat_mobile_layout.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/centred_column.h"
#include "widgets/page_app_bar.h"
#include "widgets/plain_label.h"
#include "widgets/text_label.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

constexpr int kMobileColumnWidth = 360;
constexpr int kIconBox = 88;

QLabel* desktopIcon() {
    auto* icon = new framework::PlainLabel(QStringLiteral("\u2328"));
    icon->setObjectName(QStringLiteral("webConstatMobileIcon"));
    icon->setFixedSize(kIconBox, kIconBox);
    icon->setAlignment(Qt::AlignCenter);
    QFont font = framework::TextStyles::title();
    // Half the box, so 88 gives a 44 px glyph with room around it; it follows kIconBox when that
    // changes.
    font.setPixelSize(kIconBox / 2);
    icon->setFont(font);
    const QColor tint = Palette::tint(Palette::gold);
    // HexArgb writes the tint's alpha along with its colour; the plain name() would drop it and
    // make the background opaque.
    icon->setStyleSheet(
        QStringLiteral("#webConstatMobileIcon { background: %1; color: %2; border-radius: 20px; }")
            .arg(tint.name(QColor::HexArgb), Palette::gold.name()));
    return icon;
}

} // namespace

WebConstatMobileLayout::WebConstatMobileLayout(const framework::Localisation& localisation,
                                               std::function<void()> back, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("webConstatMobileLayout"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#webConstatMobileLayout { background: %1; }").arg(Palette::paper.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar =
        new framework::PageAppBar(QStringLiteral("webConstatMobile"), localisation.tr("web_constat.title"),
                                  localisation.tr("ui.page_app_bar.retour"));
    // An empty function leaves the bar's connection in place. Otherwise that one is cut first, or
    // a click would run both the bar's action and back.
    if (back) {
        // In place of the bar's own pop: the page decides how it is left.
        QObject::disconnect(bar->backButton(), &QToolButton::clicked, bar, nullptr);
        connect(bar->backButton(), &QToolButton::clicked, this, std::move(back));
    }
    layout->addWidget(bar);

    auto* centre = new framework::CentredColumn(kMobileColumnWidth);
    QVBoxLayout* column = centre->column();
    column->setSpacing(16);
    column->addWidget(desktopIcon(), 0, Qt::AlignHCenter);
    auto* title =
        framework::textLabel(QStringLiteral("webConstatMobileHeading"), localisation.tr("web_constat.title"),
                             framework::TextStyles::title(), Palette::ink);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* text = framework::textLabel(QStringLiteral("webConstatMobileText"),
                                      localisation.tr("web_constat.desktop_only"),
                                      framework::TextStyles::body(), Palette::mutedText);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    // The stretch gives the notice all the height left under the bar.
    layout->addWidget(centre, 1);
}

} // namespace quorvantis::web_capture

#include "moc_web_constat_mobile_layout.cpp"
