/*
 * Lets the user pick a target folder in a bottom sheet and hands the choice back to the awaiting
 * caller. m_state holds the selection, the expanded ids and the search text; setSearchQuery() and
 * toggle() change it and rebuild the model's rows through m_tree, while select() only repaints the
 * list and refreshes the footer. The delegate reads the same state through callbacks when it
 * paints. Left presses on rows are taken by eventFilter(), which decides between turning an arrow
 * and choosing a row. answer() closes the sheet with a one-entry list, which open() translates for
 * the caller.
 */
#include "proofs/folders/move_to_folder_dialog.h"

#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "navigation/sheet_drag_handle.h"
#include "proofs/folders/folder_glyphs.h"
#include "proofs/folders/folder_row_delegate.h"
#include "proofs/folders/folder_row_model.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/elided_label.h"
#include "widgets/text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quorvantis::proofs {

namespace {

constexpr int kArrowTurnMs = 200;
constexpr int kFooterIconSide = 20;

QPixmap glyphPixmap(int side, const QColor& color, FolderGlyph glyph) {
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    paintFolderGlyph(painter, QRectF(0, 0, side, side), color, glyph);
    return pixmap;
}

// A cross, for the close and clear buttons.
QIcon crossIcon(int side) {
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(framework::Palette::mutedText, 1.8, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = side * 0.28;
    painter.drawLine(QPointF(inset, inset), QPointF(side - inset, side - inset));
    painter.drawLine(QPointF(side - inset, inset), QPointF(inset, side - inset));
    return QIcon(pixmap);
}

// The button has no parent yet: the caller must add it to a layout or set one. It shows only an
// icon, so the label serves as tooltip and accessible name.
QToolButton* iconButton(const QString& objectName, const QString& label, int side) {
    auto* button = new QToolButton();
    button->setObjectName(objectName);
    button->setIcon(crossIcon(side));
    button->setIconSize(QSize(side, side));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(label);
    button->setAccessibleName(label);
    return button;
}

} // namespace

MoveToFolderDialog::MoveToFolderDialog(const framework::Localisation& localisation,
                                       std::vector<notarisation::LocalDirectory> folders,
                                       std::optional<QString> currentFolderId, Texts texts, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_texts(texts)
    , m_tree(std::move(folders), localisation.tr(texts.rootName))
    , m_model(new FolderRowModel(this)) {
    setObjectName(QStringLiteral("moveToFolderDialog"));
    // The state comes before the widgets, because searchBar() attaches to its searchController and
    // the list's callbacks read it.
    initMoveToFolderState(m_state);
    m_tree.setUp(m_state, currentFolderId);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(8);
    column->addWidget(new framework::SheetDragHandle(QStringLiteral("moveToFolderDragHandle"),
                                                     localisation.tr(m_texts.dragToClose)));
    column->addWidget(header());
    column->addWidget(searchBar());

    m_list = new QListView();
    m_list->setObjectName(QStringLiteral("moveToFolderList"));
    m_list->setAccessibleName(localisation.tr(m_texts.folderList));
    m_list->setModel(m_model);
    // Lets the view measure one row and use its height for all, which holds because sizeHint()
    // depends only on whether a search is on.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // The chosen folder lives in m_state and is drawn by the delegate, so the view's own selection
    // is switched off; its current index still serves the keyboard.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->viewport()->installEventFilter(this);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    FolderRowDelegate::Look look;
    // These callbacks read m_state at paint time, so a changed selection needs a repaint and no
    // new rows. With no selected id the root row matches, as both sides are none.
    look.selected = [this](const FolderTreeNode& node) {
        return node.id == m_state.selectedFolderId;
    };
    look.searching = [this] {
        return !m_state.searchQuery.isEmpty();
    };
    look.arrowAngle = [this](const QString& key) {
        return arrowAngle(key);
    };
    look.pathOf = [this](const std::optional<QString>& id) {
        return m_tree.pathLabel(id);
    };
    // setModel() and setItemDelegate() take no ownership, so the dialog is the parent of both
    // objects.
    m_delegate = new FolderRowDelegate(*m_model, std::move(look), this);
    m_list->setItemDelegate(m_delegate);
    // Enter on the current row chooses it, as a click does.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            select(m_model->rowAt(index.row()).id);
        }
    });

    auto* empty = new QWidget();
    empty->setObjectName(QStringLiteral("moveToFolderEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    auto* emptyIcon = new QLabel();
    emptyIcon->setObjectName(QStringLiteral("moveToFolderEmptyIcon"));
    emptyIcon->setPixmap(glyphPixmap(48, framework::Palette::lightBorder, FolderGlyph::folder));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon);
    auto* emptyText = new QLabel(localisation.tr(m_texts.noFolderFound));
    emptyText->setObjectName(QStringLiteral("moveToFolderEmptyText"));
    emptyText->setTextFormat(Qt::PlainText);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyText->setFont(framework::TextStyles::body());
    emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::mutedText.name()));
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();

    m_body = new QStackedWidget();
    m_body->setObjectName(QStringLiteral("moveToFolderBody"));
    // Page 0 is the list and page 1 the empty notice; rebuildRows() switches by these numbers, so
    // the order counts.
    m_body->addWidget(m_list);
    m_body->addWidget(empty);
    column->addWidget(m_body, 1);
    column->addWidget(footer());

    // These come last, because rebuildRows() needs m_body and showSelection() needs the labels
    // footer() makes.
    rebuildRows();
    showSelection();
}

MoveToFolderDialog::~MoveToFolderDialog() = default;

QCoro::Task<std::optional<MoveToFolderAnswer>>
MoveToFolderDialog::open(QWidget& host, const framework::Localisation& localisation,
                         std::vector<notarisation::LocalDirectory> folders,
                         std::optional<QString> currentFolderId, Texts texts) {
    auto* dialog =
        new MoveToFolderDialog(localisation, std::move(folders), std::move(currentFolderId), texts);
    framework::BottomSheet::Options options;
    options.heightFactor = kHeightFactor;
    const QVariant result = co_await framework::BottomSheet::open(host, dialog, options);
    // A result that is not a list means no choice was made, and the caller gets none. That differs
    // from choosing the root, which comes back as a list whose single entry is none.
    if (result.typeId() != QMetaType::QVariantList) {
        co_return std::nullopt;
    }
    MoveToFolderAnswer answer;
    for (const QVariant& id : result.toList()) {
        answer.push_back(id.isNull() ? std::nullopt : std::optional<QString>(id.toString()));
    }
    co_return answer;
}

const std::vector<FolderTreeNode>& MoveToFolderDialog::rows() const {
    return m_model->rows();
}

QWidget* MoveToFolderDialog::header() {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("moveToFolderHeader"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(m_localisation.tr(m_texts.title));
    title->setObjectName(QStringLiteral("moveToFolderTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(framework::TextStyles::title());
    row->addWidget(title, 1);
    QToolButton* close =
        iconButton(QStringLiteral("moveToFolderClose"), m_localisation.tr(m_texts.close), 22);
    connect(close, &QToolButton::clicked, this, [this] { framework::BottomSheet::closeEnclosing(*this); });
    row->addWidget(close);
    return bar;
}

QWidget* MoveToFolderDialog::searchBar() {
    m_search =
        new framework::TextField(QStringLiteral("moveToFolderSearch"), m_localisation.tr(m_texts.searchHint));
    m_state.searchController->attach(*m_search->edit());
    connect(m_state.searchController.get(), &framework::TextController::textChanged, this,
            [this](const QString& text) { setSearchQuery(text); });
    // Inside the field at its trailing end, shown while there is a search.
    m_clear =
        iconButton(QStringLiteral("moveToFolderSearchClear"), m_localisation.tr(m_texts.clearSearch), 18);
    // A child of the edit outside any layout, so eventFilter() has to place it whenever the edit
    // is resized.
    m_clear->setParent(m_search->edit());
    m_clear->setFixedSize(28, 28);
    m_clear->hide();
    m_search->edit()->setTextMargins(0, 0, 28, 0);
    m_search->edit()->installEventFilter(this);
    connect(m_clear, &QToolButton::clicked, this, [this] { m_state.searchController->setText(QString()); });
    return m_search;
}

QWidget* MoveToFolderDialog::footer() {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("moveToFolderFooter"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    auto* caption = new QLabel(m_localisation.tr(m_texts.selectedTarget));
    caption->setObjectName(QStringLiteral("moveToFolderTargetCaption"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(framework::TextStyles::caption());
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::mutedText.name()));
    column->addWidget(caption);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    m_targetIcon = new QLabel();
    m_targetIcon->setObjectName(QStringLiteral("moveToFolderTargetIcon"));
    m_targetIcon->setFixedSize(kFooterIconSide, kFooterIconSide);
    row->addWidget(m_targetIcon);
    m_targetPath = new framework::ElidedLabel();
    m_targetPath->setObjectName(QStringLiteral("moveToFolderTargetPath"));
    m_targetPath->setFont(framework::TextStyles::label());
    row->addWidget(m_targetPath, 1);
    auto* place = new framework::AppButton(QStringLiteral("moveToFolderPlaceHere"),
                                           m_localisation.tr(m_texts.placeHere));
    place->setProperty("tone", QStringLiteral("success"));
    connect(place, &QPushButton::clicked, this, [this] { answer(); });
    row->addWidget(place);
    column->addLayout(row);
    return bar;
}

void MoveToFolderDialog::setSearchQuery(const QString& text) {
    if (text == m_state.searchQuery) {
        return;
    }
    // The expanded ids are left alone, so emptying the search brings back the tree with the same
    // folders open.
    m_state.searchQuery = text;
    m_clear->setVisible(!text.isEmpty());
    rebuildRows();
}

void MoveToFolderDialog::select(const std::optional<QString>& folderId) {
    m_state.selectedFolderId = folderId;
    // The rows themselves stay the same, so a repaint is enough and the model is not reset;
    // references into its rows, such as the id passed in by the activated handler, stay valid.
    m_list->viewport()->update();
    showSelection();
}

void MoveToFolderDialog::toggle(const QString& key) {
    const bool expand = !m_state.expandedFolderIds.contains(key);
    // Read before the set changes, because arrowAngle() falls back on the set when nothing is
    // turning: a collapsed arrow would otherwise already report 90.
    const qreal from = arrowAngle(key);
    if (expand) {
        m_state.expandedFolderIds.insert(key);
    } else {
        m_state.expandedFolderIds.remove(key);
    }
    // One animation per key, made on the first turn and reused; the reference stores the new
    // pointer in m_turns.
    QVariantAnimation*& turn = m_turns[key];
    if (turn == nullptr) {
        turn = new QVariantAnimation(this);
        turn->setDuration(kArrowTurnMs);
        connect(turn, &QVariantAnimation::valueChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    }
    // start() does nothing on a running animation, so it is stopped first. A toggle partway
    // through an expansion, say at 40 degrees, turns the arrow from 40 back to 0 with no jump.
    turn->stop();
    turn->setStartValue(from);
    turn->setEndValue(expand ? 90.0 : 0.0);
    turn->start();
    rebuildRows();
}

qreal MoveToFolderDialog::arrowAngle(const QString& key) const {
    const QVariantAnimation* turn = m_turns.value(key);
    if (turn != nullptr && turn->state() == QAbstractAnimation::Running) {
        return turn->currentValue().toReal();
    }
    return m_state.expandedFolderIds.contains(key) ? 90.0 : 0.0;
}

void MoveToFolderDialog::rebuildRows() {
    m_model->setRows(m_tree.visibleRows(m_state));
    // Without a search the root row is always there, so the notice shows only when a search
    // matches nothing.
    m_body->setCurrentIndex(m_model->rowCount() == 0 ? 1 : 0);
}

void MoveToFolderDialog::showSelection() {
    const bool root = !m_state.selectedFolderId;
    // Asks m_tree and not the listed rows, so the footer keeps showing the chosen folder while it
    // is filtered out or hidden under a collapsed parent.
    m_targetIcon->setPixmap(glyphPixmap(kFooterIconSide, m_tree.selectionColor(m_state.selectedFolderId),
                                        root ? FolderGlyph::root : FolderGlyph::folder));
    m_targetPath->setFullText(m_tree.pathLabel(m_state.selectedFolderId));
}

void MoveToFolderDialog::answer() {
    QVariantList answer;
    // A null entry stands for the root; wrapping it in a list keeps it apart from a sheet closed
    // with no answer.
    answer.append(m_state.selectedFolderId ? QVariant(*m_state.selectedFolderId) : QVariant());
    framework::BottomSheet::closeEnclosing(*this, answer);
}

bool MoveToFolderDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search->edit() && event->type() == QEvent::Resize) {
        const QWidget& edit = *m_search->edit();
        // Four pixels from the trailing edge, centred in height: an edit 300 wide puts the 28
        // pixel button at x = 268, or at 4 in a right-to-left layout.
        const int x = edit.layoutDirection() == Qt::RightToLeft ? 4 : edit.width() - m_clear->width() - 4;
        m_clear->move(x, (edit.height() - m_clear->height()) / 2);
    }
    // The search edit's filter is installed before m_list is created, so events can come while it
    // is still null.
    if (m_list == nullptr || watched != m_list->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (!press && !doubleClick) {
        return QWidget::eventFilter(watched, event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
    if (mouse->button() != Qt::LeftButton || !index.isValid()) {
        return QWidget::eventFilter(watched, event);
    }
    // A copy, since toggle() takes its id by reference and replaces the model's rows.
    const FolderTreeNode node = m_model->rowAt(index.row());
    const bool arrow = FolderRowDelegate::hasArrow(node, !m_state.searchQuery.isEmpty());
    // The first press of a double click has already been handled below. On a name it chose the
    // folder and the second now toggles it; on the arrow the second toggle undoes the first.
    if (doubleClick) {
        if (arrow) {
            toggle(*node.id);
        }
        return true;
    }
    // The press is not passed on, so the current row is set here for the keyboard to go on from.
    // It has to come before toggle(), whose model reset makes index invalid.
    m_list->setCurrentIndex(index);
    if (arrow && FolderRowDelegate::arrowRect(m_list->visualRect(index), node, m_list->layoutDirection())
                     .contains(mouse->position().toPoint())) {
        toggle(*node.id);
    } else {
        select(node.id);
    }
    return true;
}

} // namespace quorvantis::proofs

#include "moc_move_to_folder_dialog.cpp"
