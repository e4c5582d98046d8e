/*
 * Offers renaming or deleting a folder and hands the choice back without carrying it out. Both
 * ways of asking build the same dialog in one of two forms and await the sheet around it; an entry
 * closes that sheet with its Choice as an int, which ask or askInSheet turns back into the enum.
 * The constructor branches only for the margins and the top part, while the entries and the note
 * are common to both forms.
 */
#include "notarisation/hub/folder_menu_dialog.h"

#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "proofs/detail/centred_sheet.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

using framework::Palette;

namespace {

constexpr QColor kDeleteRed{0xC5, 0x39, 0x29};

// The button has no parent yet; the caller's addWidget gives it one, and so an owner.
QPushButton* entry(const QString& objectName, const QString& text, const QColor& colour) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 4px; color: %1; "
                                         "font-weight: bold; border: none; }")
                              .arg(colour.name()));
    return button;
}

} // namespace

FolderMenuDialog::FolderMenuDialog(const framework::Localisation& localisation, Texts texts, Form form,
                                   QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("folderMenuDialog"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(6);
    // Only the card shows texts.title; the sheet form leaves that key unused.
    if (form == Form::card) {
        column->setContentsMargins(20, 20, 20, 16);
        auto* title = new framework::PlainLabel(localisation.tr(texts.title));
        title->setObjectName(QStringLiteral("folderMenuDialogTitle"));
        QFont font = framework::TextStyles::title();
        font.setBold(true);
        title->setFont(font);
        column->addWidget(title);
        auto* line = new QFrame();
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::lightBorder.name()));
        column->addWidget(line);
    } else {
        column->setContentsMargins(24, 10, 24, 24);
        auto* handle = new QFrame();
        handle->setObjectName(QStringLiteral("folderMenuDialogHandle"));
        handle->setFixedSize(40, 4);
        // A radius of half the 4 px height rounds both ends fully.
        handle->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;").arg(Palette::lightBorder.name()));
        column->addWidget(handle, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }
    // The sign and its two spaces are added here, in front of whatever the translation holds.
    auto* rename = entry(QStringLiteral("folderMenuRename"),
                         QStringLiteral("✎  ") + localisation.tr(texts.rename), Palette::successGreen);
    // The Choice travels as an int, which a QVariant holds without further registration: rename is
    // 1, remove is 2.
    connect(rename, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, int(Choice::rename)); });
    column->addWidget(rename);
    auto* remove = entry(QStringLiteral("folderMenuDelete"),
                         QStringLiteral("🗑  ") + localisation.tr(texts.remove), kDeleteRed);
    connect(remove, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, int(Choice::remove)); });
    column->addWidget(remove);
    auto* note = new framework::PlainLabel(localisation.tr(texts.removeNote));
    note->setObjectName(QStringLiteral("folderMenuDeleteNote"));
    note->setFont(framework::TextStyles::caption());
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1; padding-left: 4px;").arg(Palette::mutedText.name()));
    column->addWidget(note);
}

QCoro::Task<FolderMenuDialog::Choice>
FolderMenuDialog::ask(QWidget& host, const framework::Localisation& localisation, Texts texts) {
    // The class's own width of 320, which hides QWidget::width() in this scope.
    const QVariant answer = co_await proofs::showCentredSheet(host, new FolderMenuDialog(localisation, texts),
                                                              width, true, Palette::paper.name());
    // A press on delete arrives as 2 and becomes Choice::remove; a closing without a value becomes
    // Choice::none.
    co_return answer.isValid() ? Choice(answer.toInt()) : Choice::none;
}

QCoro::Task<FolderMenuDialog::Choice>
FolderMenuDialog::askInSheet(QWidget& host, const framework::Localisation& localisation, Texts texts) {
    framework::BottomSheet::Options options;
    options.fitContent = true;
    options.panelColor = Palette::paper.name();
    const QVariant answer = co_await framework::BottomSheet::open(
        host, new FolderMenuDialog(localisation, texts, Form::sheet), options);
    // The same conversion as in ask; both must follow a change of what the entries send.
    co_return answer.isValid() ? Choice(answer.toInt()) : Choice::none;
}

} // namespace quorvantis::notarisation

#include "moc_folder_menu_dialog.cpp"
