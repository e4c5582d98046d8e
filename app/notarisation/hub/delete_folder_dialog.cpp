/*
 * Builds a confirmation card with two buttons and turns its closing into a bool. The caller awaits
 * ask, which shows a new dialog in a centred sheet; each button closes the enclosing sheet with
 * true or false, and that value comes back as the QVariant ask was waiting for. A sheet closed
 * without a value counts as a refusal. The dialog deletes nothing itself: the caller acts on the
 * answer.
 */
#include "notarisation/hub/delete_folder_dialog.h"

#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "proofs/detail/centred_sheet.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

using framework::Palette;

DeleteFolderDialog::DeleteFolderDialog(const framework::Localisation& localisation, const QString& folderName,
                                       Texts texts, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("deleteFolderDialog"));
    // The widgets below are made without a parent; adding them to this dialog's layout gives them
    // one.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    // The folder name goes in under the key nameParameter, which must match the placeholder in the
    // translated title.
    auto* title = new framework::PlainLabel(
        localisation.tr(texts.title, {{QString::fromLatin1(texts.nameParameter), folderName}}));
    title->setObjectName(QStringLiteral("deleteFolderDialogTitle"));
    QFont font = framework::TextStyles::title();
    font.setBold(true);
    title->setFont(font);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* text = new framework::PlainLabel(localisation.tr(texts.text));
    text->setObjectName(QStringLiteral("deleteFolderDialogText"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    column->addWidget(text);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new framework::AppButton(QStringLiteral("deleteFolderDialogCancel"),
                                            localisation.tr(texts.cancel), framework::AppButton::Kind::text);
    connect(cancel, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, false); });
    buttons->addWidget(cancel);
    auto* remove =
        new framework::AppButton(QStringLiteral("deleteFolderDialogAccept"), localisation.tr(texts.confirm));
    // A Qt style sheet writes the :: of a namespaced class as --, so this selector must follow the
    // full class name or the red is lost.
    remove->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; "
                                         "font-weight: bold; }")
                              .arg(Palette::draftRed.name(), Palette::white.name()));
    connect(remove, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, true); });
    buttons->addWidget(remove);
    column->addLayout(buttons);
}

QCoro::Task<bool> DeleteFolderDialog::ask(QWidget& host, const framework::Localisation& localisation,
                                          const QString& folderName, Texts texts) {
    const QVariant answer =
        co_await proofs::showCentredSheet(host, new DeleteFolderDialog(localisation, folderName, texts),
                                          texts.width, true, Palette::paper.name());
    co_return answer.isValid() && answer.toBool();
}

} // namespace quorvantis::notarisation

#include "moc_delete_folder_dialog.cpp"
