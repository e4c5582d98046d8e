/*
 * Builds a scrollable page with a back button, the caller's icon and texts, a hint and a button
 * leading to another page. The constructor assembles everything once: topBar gives the strip that
 * stays in place, card the content, and a scroll area holds the card in a centred column.
 * Afterwards the sizing watch resets the column's maximum width, and the two buttons look up the
 * Navigator above the page when clicked, then pop or push on it. The badge, hint icon and arrow
 * are painted by the helpers in the unnamed namespace.
 */
#include "shell/widgets/hardware_limitations_guard.h"

#include "localisation/localisation.h"
#include "localisation/translation_key.h"
#include "sizing/adaptive_sizing_provider.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/card.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

constexpr int kBadgeSize = 72;
constexpr int kGlyphSize = 36;
constexpr int kHintIconSize = 18;
constexpr int kPagePadding = 24;
constexpr qreal kPixelRatio = 2.0;

QPixmap emptyPixmap(int side) {
    QPixmap pixmap = framework::iconCanvas(side);
    return pixmap;
}

// The caller's icon in gold on a round, lightly gold badge.
QPixmap badge(const QIcon& icon) {
    // The glyph is requested at twice its logical size, so it stays sharp on high-density screens.
    QPixmap glyph = icon.pixmap(QSize(kGlyphSize, kGlyphSize), kPixelRatio);
    {
        // SourceIn keeps the glyph's alpha and replaces its colour, so an icon of any colour turns
        // gold. The inner scope ends this painter before the glyph is drawn onto the badge.
        QPainter tint(&glyph);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(glyph.rect(), framework::Palette::gold);
    }
    QPixmap pixmap = emptyPixmap(kBadgeSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = framework::Palette::gold;
    background.setAlphaF(0.14f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawEllipse(QRectF(0, 0, kBadgeSize, kBadgeSize));
    // (72 - 36) / 2 = 18 units of badge on each side of the glyph.
    const double inset = (kBadgeSize - kGlyphSize) / 2.0;
    // The source rectangle counts the glyph's real pixels and the target logical units, so the
    // whole glyph fills the 36-unit square at whatever pixel size the icon delivered.
    painter.drawPixmap(QRectF(inset, inset, kGlyphSize, kGlyphSize), glyph, glyph.rect());
    return pixmap;
}

QPixmap informationIcon() {
    QPixmap pixmap = emptyPixmap(kHintIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(framework::Palette::gold, 1.6));
    // Inset by 1 so that the 1.6-wide pen, which reaches 0.8 outside the outline, is not cut off
    // at the pixmap's edge.
    painter.drawEllipse(QRectF(1, 1, kHintIconSize - 2, kHintIconSize - 2));
    painter.setPen(QPen(framework::Palette::gold, 1.8, Qt::SolidLine, Qt::RoundCap));
    const double middle = kHintIconSize / 2.0;
    painter.drawLine(QPointF(middle, 8), QPointF(middle, 13));
    painter.drawPoint(QPointF(middle, 5.2));
    return pixmap;
}

// A back arrow pointing to the leading edge.
QIcon backIcon(Qt::LayoutDirection direction) {
    QPixmap pixmap = emptyPixmap(24);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (direction == Qt::RightToLeft) {
        // Mirrors the arrow by mapping x to 24 - x: the tip at 5 lands on 19. The translation must
        // come first, or the flipped drawing would fall left of the canvas.
        painter.translate(24, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(QPen(framework::Palette::ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(5, 12), QPointF(19, 12));
    painter.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
    return QIcon(pixmap);
}

// The label has no parent here; the layout it is added to gives it one. The colour goes through
// name(), which drops alpha, so a translucent colour would show opaque.
framework::PlainLabel* text(const QString& objectName, const QString& content, const QFont& font,
                            const QColor& colour, Qt::Alignment alignment) {
    auto* label = new framework::PlainLabel(content);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

} // namespace

// Widgets are created without a parent and adopted through the layouts and the scroll area. The
// texts are fetched once, during construction, so an existing page does not follow a later change
// of language.
HardwareLimitationsGuard::HardwareLimitationsGuard(const framework::Localisation& localisation,
                                                   framework::state::ProviderContainer& container,
                                                   const QString& title, const QString& description,
                                                   const QIcon& icon,
                                                   framework::Navigator::PageFactory newNotarisation,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_newNotarisation(std::move(newNotarisation))
    , m_ref(container) {
    setObjectName(QStringLiteral("hardwareLimitationsGuard"));

    m_column = new QWidget();
    m_column->setObjectName(QStringLiteral("hardwareGuardColumn"));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    // Equal stretches above and below centre the card when the view is taller than it; they shrink
    // to nothing when the content has to scroll.
    column->addStretch();
    column->addWidget(card(title, description, icon));
    column->addStretch();

    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("hardwareGuardScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Takes effect once the column has reached its maximum width and the view is wider still.
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setWidget(m_column);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the column's background filling on.
    m_column->setAutoFillBackground(false);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(topBar());
    page->addWidget(scroll, 1);

    // Registered after m_column exists, because the callback uses it. The padding on both sides is
    // added so that the limit applies to the card itself: a scaled width of 540 gives a column of
    // at most 540 + 2 * 24 = 588.
    m_ref.watch(framework::adaptiveSizingProvider, [this](const framework::AdaptiveSizing& sizing) {
        m_column->setMaximumWidth(int(sizing.w(maxDesignWidth)) + 2 * kPagePadding);
    });
}

// A result equal to the key counts as a missing translation. The fallback's result is returned
// unchecked, so a fallback key without a translation either yields whatever tr gives for it.
QString HardwareLimitationsGuard::translatedOr(const framework::Localisation& localisation, const char* key,
                                               const char* fallbackKey) {
    const QString translated = localisation.tr(key);
    return translated == QLatin1String(key) ? localisation.tr(fallbackKey) : translated;
}

QWidget* HardwareLimitationsGuard::topBar() {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("hardwareGuardTopBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 0);
    auto* back = new QToolButton();
    back->setObjectName(QStringLiteral("hardwareGuardBack"));
    // The direction is read once, here; the arrow is not redrawn if it changes later.
    back->setIcon(backIcon(m_localisation.layoutDirection()));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setAccessibleName(m_localisation.tr("ui.hardware_limitations_guard.retour"));
    // The Navigator is looked up at the click, since the page need not be inside one while it is
    // being built. Without one the click does nothing.
    connect(back, &QToolButton::clicked, this, [this] {
        if (auto* navigator = framework::Navigator::of(this)) {
            navigator->pop();
        }
    });
    row->addWidget(back);
    row->addStretch();
    return bar;
}

// Stacks badge, title, description, hint and button with spacing 0, so each gap is exactly the
// addSpacing between two items. The returned card has no parent until the caller adds it to a
// layout.
QWidget* HardwareLimitationsGuard::card(const QString& title, const QString& description, const QIcon& icon) {
    auto* card = new framework::Card(QStringLiteral("hardwareGuardCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(28, 32, 28, 28);
    column->setSpacing(0);

    auto* iconBadge = new QLabel();
    iconBadge->setObjectName(QStringLiteral("hardwareGuardIcon"));
    iconBadge->setPixmap(badge(icon));
    iconBadge->setAlignment(Qt::AlignCenter);
    column->addWidget(iconBadge);
    column->addSpacing(20);
    column->addWidget(text(QStringLiteral("hardwareGuardTitle"), title, framework::TextStyles::title(),
                           framework::Palette::ink, Qt::AlignHCenter));
    column->addSpacing(10);
    column->addWidget(text(QStringLiteral("hardwareGuardDescription"), description,
                           framework::TextStyles::body(), framework::Palette::mutedText, Qt::AlignHCenter));
    column->addSpacing(24);

    auto* hint = new QFrame();
    hint->setObjectName(QStringLiteral("hardwareGuardHintRow"));
    QColor hintBackground = framework::Palette::gold;
    hintBackground.setAlphaF(0.08f);
    // The id selector keeps the background off the labels inside the frame. HexArgb carries the
    // alpha into the style sheet (0.08 becomes 14 in hexadecimal); the plain name would give solid
    // gold.
    hint->setStyleSheet(QStringLiteral("#hardwareGuardHintRow { background: %1; border-radius: 10px; }")
                            .arg(hintBackground.name(QColor::HexArgb)));
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(14, 12, 14, 12);
    hintRow->setSpacing(10);
    auto* information = new QLabel();
    information->setPixmap(informationIcon());
    // Keeps the icon beside the first line when the hint wraps.
    hintRow->addWidget(information, 0, Qt::AlignTop);
    hintRow->addWidget(
        text(QStringLiteral("hardwareGuardHint"),
             translatedOr(
                 m_localisation, framework::translationKey("notarisation.terrain.desktop_alternative_hint"),
                 framework::translationKey("ui.hardware_limitations_guard.utilisez_le_coffre_fort_de")),
             framework::TextStyles::caption(), framework::Palette::ink, Qt::AlignLeading),
        1);
    column->addWidget(hint);
    column->addSpacing(20);

    auto* button = new framework::AppButton(
        QStringLiteral("hardwareGuardButton"),
        translatedOr(m_localisation,
                     framework::translationKey("notarisation.terrain.desktop_alternative_button"),
                     framework::translationKey("ui.hardware_limitations_guard.notariser_un_document")));
    connect(button, &QPushButton::clicked, this, &HardwareLimitationsGuard::openNewNotarisation);
    column->addWidget(button);
    return card;
}

// Calls the factory on every click, so each push gets the page from a fresh call. An empty factory
// or a page outside a Navigator leaves the click without effect.
void HardwareLimitationsGuard::openNewNotarisation() {
    auto* navigator = framework::Navigator::of(this);
    if (navigator != nullptr && m_newNotarisation) {
        navigator->push(m_newNotarisation());
    }
}

} // namespace quorvantis::shell

#include "moc_hardware_limitations_guard.cpp"
