/*
 * Lays out and paints one clickable folder tile in three forms and turns mouse input into the
 * callbacks it was given. Both constructors end in the one that takes a Shown, which places the
 * icon, the name and the button from menuButton. The icon, name and date labels let mouse events
 * through, so a press on them reaches the tile itself. Press, hold and release share
 * m_heldOpenedOptions: the press clears it, a hold on the dated card sets it, and the release
 * reads it to decide whether the folder opens.
 */
#include "notarisation/hub/hub_folder_tile.h"

#include "localisation/localisation.h"
#include "notarisation/models/folder_color.h"
#include "proofs/folders/folder_glyphs.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace quorvantis::notarisation {

using framework::Palette;

namespace {

// The pixmap has twice the side at a device pixel ratio of 2, so painting stays in logical units:
// a side of 24 gives 48 by 48 pixels, drawn on as 24 by 24.
QPixmap glyph(const QColor& color, proofs::FolderGlyph kind, int side) {
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    proofs::paintFolderGlyph(painter, QRectF(0, 0, side, side), color, kind);
    return pixmap;
}

// Three dots, vertical on the card's menu, horizontal on the desktop's "more" button.
QIcon dots(bool vertical) {
    // At ratio 2 this is a canvas of 20 by 20 units, the icon size menuButton sets.
    QPixmap pixmap(40, 40);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::mutedText);
    for (int i = 0; i < 3; ++i) {
        // The centres fall at 4, 10 and 16 along one axis and at 10 on the other, which keeps the
        // group in the middle of the canvas.
        const QPointF centre = vertical ? QPointF(10, 4 + i * 6) : QPointF(4 + i * 6, 10);
        painter.drawEllipse(centre, 1.8, 1.8);
    }
    return QIcon(pixmap);
}

} // namespace

// Passes an empty date. A folder with id 7 is named hubFolderTile_7 as a card and
// hubDesktopFolderTile_7 in the other forms.
HubFolderTile::HubFolderTile(const framework::Localisation& localisation, const LocalDirectory& folder,
                             Form form, Actions actions, QWidget* parent)
    // Both layouts live on a wide window: each names its own tiles.
    : HubFolderTile(
          localisation, {folder.id, folder.name, folder.colorHex, QString()},
          (form == Form::card ? QStringLiteral("hubFolderTile_") : QStringLiteral("hubDesktopFolderTile_")) +
              folder.id,
          form, std::move(actions), parent) {}

// The callbacks run without a check, and an empty std::function throws when called: open is needed
// in every form, rename, move and remove on the card, more on the other two.
HubFolderTile::HubFolderTile(const framework::Localisation& localisation, const Shown& folder,
                             const QString& objectName, Form form, Actions actions, QWidget* parent)
    : framework::LongPressFrame(objectName, parent)
    , m_folderId(folder.id)
    , m_actions(std::move(actions)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(folder.name);
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("hubFolderTileIcon"));
    icon->setPixmap(glyph(parseFolderColor(folder.colorHex), proofs::FolderGlyph::folder,
                          form == Form::datedCard ? 32 : 24));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* name = new framework::ElidedLabel(folder.name);
    name->setObjectName(QStringLiteral("hubFolderTileName"));
    QFont font = framework::TextStyles::body();
    font.setBold(true);
    name->setFont(font);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    // menuButton copies callbacks out of m_actions, so it can run only once the initialiser list
    // has stored them.
    QToolButton* more = menuButton(localisation, form);
    if (form != Form::datedCard) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 4, 8);
        row->setSpacing(8);
        row->addWidget(icon);
        row->addWidget(name, 1);
        row->addWidget(more);
        // The card and desktop forms stop here: they show no date and connect no long press, so
        // m_heldOpenedOptions stays false for them.
        return;
    }
    connect(this, &framework::LongPressFrame::longPressed, this, [this] {
        // Set before more() runs, so that a release delivered while the options are open already
        // finds the flag.
        m_heldOpenedOptions = true;
        m_actions.more();
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 4, 12);
    column->setSpacing(2);
    auto* top = new QHBoxLayout();
    top->addWidget(icon);
    top->addStretch(1);
    top->addWidget(more, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addStretch(1);
    column->addWidget(name);
    auto* date = new QLabel(folder.date);
    date->setObjectName(QStringLiteral("hubFolderTileDate"));
    // QLabel otherwise guesses from the text whether it is markup.
    date->setTextFormat(Qt::PlainText);
    date->setFont(framework::TextStyles::caption());
    date->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    date->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(date);
}

// The button is made without a parent; the constructor's layout hands it to the tile.
QToolButton* HubFolderTile::menuButton(const framework::Localisation& localisation, Form form) {
    auto* menuButton = new QToolButton();
    menuButton->setIconSize(QSize(20, 20));
    menuButton->setAutoRaise(true);
    menuButton->setCursor(Qt::PointingHandCursor);
    if (form != Form::card) {
        menuButton->setObjectName(QStringLiteral("hubFolderTileMore"));
        menuButton->setIcon(dots(form == Form::datedCard));
        connect(menuButton, &QToolButton::clicked, this, [this] { m_actions.more(); });
        return menuButton;
    }
    menuButton->setObjectName(QStringLiteral("hubFolderTileMenu"));
    menuButton->setIcon(dots(true));
    // The menu opens on the press itself, so this form needs no clicked handler.
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    menu->setObjectName(QStringLiteral("hubFolderTileMenuList"));
    const auto add = [menu](const char* objectName, const QString& text, const std::function<void()>& run) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(objectName));
        // Each entry keeps its own copy of the callback and does not go back to m_actions.
        QObject::connect(action, &QAction::triggered, menu, [run] { run(); });
        return action;
    };
    add("hubFolderRename", localisation.tr("ui.notarisation_hub_screen.renommer"), m_actions.rename);
    add("hubFolderMove", localisation.tr("ui.notarisation_hub_screen.deplacer"), m_actions.move);
    add("hubFolderDelete", localisation.tr("ui.notarisation_hub_screen.supprimer"), m_actions.remove);
    menu->setStyleSheet(QStringLiteral("QMenu::item:last { color: %1; }").arg(Palette::deleteRed.name()));
    menuButton->setMenu(menu);
    // A tool button with a menu draws an arrow of its own; this leaves only the dots.
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    return menuButton;
}

void HubFolderTile::mousePressEvent(QMouseEvent* event) {
    // Cleared before the base class sees the press, so a flag left from an earlier hold cannot
    // swallow this tap.
    m_heldOpenedOptions = false;
    LongPressFrame::mousePressEvent(event);
}

void HubFolderTile::mouseReleaseEvent(QMouseEvent* event) {
    // Reads and clears the flag in one step: after a hold, held is true and open() is skipped,
    // while the next short tap finds false and opens the folder.
    const bool held = std::exchange(m_heldOpenedOptions, false);
    LongPressFrame::mouseReleaseEvent(event); // ends the hold
    // Letting go outside the tile cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Accepted after a hold too, so the release does not travel on to the parent widget.
        event->accept();
        if (!held) {
            m_actions.open();
        }
    }
}

void HubFolderTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::hubBorder, 1));
    painter.setBrush(Palette::white);
    // A pen of width 1 straddles its path, so the half-pixel inset keeps the border whole: on a
    // tile 100 wide the path runs from 0.5 to 99.5 and the line covers 0 to 1 and 99 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace quorvantis::notarisation

#include "moc_hub_folder_tile.cpp"
