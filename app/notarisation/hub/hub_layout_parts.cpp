/*
 * Makes styled widgets for the explorer's layouts and ties the category chips and folder dialogs
 * to the hub state they change. Widgets are returned with no parent given, so the caller has to
 * place them in a layout or take ownership. Nothing is kept here between calls. The chips and
 * dialogs refer to the caller's NotarisationHubState instead of copying it, and both dialogs send
 * their confirmation through whileShown before it reaches that state.
 */
#include "notarisation/hub/hub_layout_parts.h"

#include "localisation/localisation.h"
#include "notarisation/hub/hub_proof_model.h"
#include "notarisation/hub/notarisation_hub_state.h"
#include "notarisation/hub/proof_tile_labels.h"
#include "tasks/mounted_guard.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::notarisation::hub_layout_parts {

QListView* proofList(const QString& objectName, HubProofModel& model, bool scrollBarAlwaysShown) {
    auto* list = new QListView();
    list->setObjectName(objectName);
    list->setModel(&model);
    // The view measures one row and uses its height for all, so the delegate must give equal
    // heights, as HubProofDelegate::sizeHint does.
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (scrollBarAlwaysShown) {
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setCursor(Qt::PointingHandCursor);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return list;
}

QWidget* loadingPage(const QString& objectName) {
    auto* page = new QWidget();
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    column->addWidget(new framework::CircularProgressIndicator(), 0, Qt::AlignCenter);
    return page;
}

QLabel* emptyStateIcon(const QString& objectName, const QString& glyph, int pixelSize, const QColor& colour) {
    auto* icon = new framework::PlainLabel(glyph);
    icon->setObjectName(objectName);
    QFont font = framework::TextStyles::title();
    font.setPixelSize(pixelSize);
    icon->setFont(font);
    icon->setAlignment(Qt::AlignCenter);
    // HexArgb keeps the colour's transparency, which name() alone would drop: black at alpha 128
    // is written #80000000 and not #000000.
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    return icon;
}

QLabel* mutedText(const QString& objectName, const QString& text) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::mutedText.name()));
    return label;
}

// The chips come back in the order of ProofTileLabels::categories. The vector holds plain pointers
// and does not own them.
std::vector<QPushButton*> categoryChips(const framework::Localisation& localisation,
                                        NotarisationHubState& state, const QString& prefix) {
    std::vector<QPushButton*> chips;
    for (const char* category : ProofTileLabels::categories) {
        const QString id = QString::fromLatin1(category);
        auto* chip = new QPushButton(ProofTileLabels::categoryLabel(localisation, id));
        chip->setObjectName(prefix + id);
        chip->setCursor(Qt::PointingHandCursor);
        // The tap sends the untranslated id, since the label changes with the language. With state
        // as the context object the connection ends when state is destroyed, so the captured
        // reference is not used after that.
        QObject::connect(chip, &QPushButton::clicked, &state, [&state, id] { state.setCategory(id); });
        chips.push_back(chip);
    }
    return chips;
}

QToolButton* newFolderButton(const QString& objectName, const QString& tooltip, int side,
                             const QString& styleSheet) {
    auto* button = new QToolButton();
    button->setObjectName(objectName);
    button->setText(QStringLiteral("+"));
    button->setToolTip(tooltip);
    // The only visible text is a plus sign, so the tooltip also serves as the name a screen reader
    // speaks.
    button->setAccessibleName(tooltip);
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(styleSheet);
    return button;
}

namespace {

// A confirmation that stores only while host is still shown.
FolderNameDialog::Confirm whileShown(const QWidget& host, FolderNameDialog::Confirm store) {
    // The guard is made together with the dialog, not at the confirmation, so it follows the host
    // for as long as the dialog is open. Captures live in this function object and not in the
    // coroutine's frame; both are used before the co_await can suspend, and nothing after it
    // touches them.
    return [guard = framework::MountedGuard(&host),
            store = std::move(store)](QString name, QString colorHex) -> QCoro::Task<bool> {
        // Checked once, when the user confirms. A host that goes away during the save does not
        // stop it. The false tells the dialog that nothing was stored.
        if (!guard.mounted()) {
            co_return false;
        }
        co_return co_await store(std::move(name), std::move(colorHex));
    };
}

} // namespace

FolderNameDialog* newFolderDialog(const QWidget& host, const framework::Localisation& localisation,
                                  NotarisationHubState& state, const FolderNameDialog::Texts& texts,
                                  HexLetters letters, FolderNameDialog::Closing closing,
                                  HubFolderActions::IdPrecision precision) {
    // The dialog starts with an empty name and the default colour. The callback holds state by
    // reference, so state must still exist whenever a confirmation comes while the host is shown.
    return new FolderNameDialog(
        localisation, texts, QString(), QString::fromLatin1(LocalDirectory::kDefaultColorHex), letters,
        closing, whileShown(host, [&state, precision](QString name, QString colorHex) {
            return state.createFolder(std::move(name), std::move(colorHex), precision);
        }));
}

FolderNameDialog* folderNameDialog(const QWidget& host, const framework::Localisation& localisation,
                                   NotarisationHubState& state, const LocalDirectory& folder,
                                   const FolderNameDialog::Texts& texts) {
    // The folder is captured by value: the update works on the folder as it was when the dialog
    // opened, even if the list that the caller's reference points into has changed since.
    return new FolderNameDialog(localisation, texts, folder.name, folder.colorHex, HexLetters::upper,
                                FolderNameDialog::Closing::afterSave,
                                whileShown(host, [&state, folder](QString name, QString colorHex) {
                                    return state.updateFolder(folder, std::move(name), std::move(colorHex));
                                }));
}

} // namespace quorvantis::notarisation::hub_layout_parts
