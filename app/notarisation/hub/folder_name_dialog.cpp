/*
 * Runs the form that edits a folder's name and colour and passes both to a callback that does the
 * storing. The text field keeps the name, the picker writes its colours to m_colorHex, and the
 * accept button and the Return key both start submit. Depending on m_closing, submit closes the
 * sheet and then calls the callback, or calls it first and closes only after true. The callback's
 * task can outlast the dialog, so submit works on copies and asks a guard before it touches
 * members again.
 */
#include "notarisation/hub/folder_name_dialog.h"

#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "proofs/detail/centred_sheet.h"
#include "shell/widgets/japandi_color_picker.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/text_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

using framework::Palette;

FolderNameDialog::FolderNameDialog(const framework::Localisation& localisation, const Texts& texts,
                                   const QString& name, const QString& colorHex, HexLetters letters,
                                   Closing closing, Confirm confirm, QWidget* parent)
    : QFrame(parent)
    , m_name(new framework::TextField(texts.objectName + QStringLiteral("Name"), texts.hint))
    , m_colorHex(colorHex)
    , m_closing(closing)
    , m_confirm(std::move(confirm)) {
    setObjectName(texts.objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto* title = new framework::PlainLabel(texts.title);
    title->setObjectName(texts.objectName + QStringLiteral("Title"));
    title->setFont(framework::TextStyles::title());
    column->addWidget(title);
    m_name->edit()->setText(name);
    column->addWidget(m_name);
    if (!texts.caption.isEmpty()) {
        auto* caption = new framework::PlainLabel(texts.caption);
        caption->setObjectName(texts.objectName + QStringLiteral("Caption"));
        caption->setFont(framework::TextStyles::label());
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
        column->addWidget(caption);
    }
    // letters is captured by value, since the picker can call back after the constructor has
    // returned.
    auto* picker = new shell::JapandiColorPicker(
        localisation, parseFolderColor(colorHex),
        [this, letters](const QColor& color) { m_colorHex = folderColorHex(color, letters); });
    picker->setObjectName(texts.objectName + QStringLiteral("Picker"));
    column->addWidget(picker);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new framework::AppButton(texts.objectName + QStringLiteral("Cancel"), texts.cancel,
                                            framework::AppButton::Kind::text);
    cancel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    connect(cancel, &QPushButton::clicked, this, [this] { framework::BottomSheet::closeEnclosing(*this); });
    buttons->addWidget(cancel);
    auto* accept = new framework::AppButton(texts.objectName + QStringLiteral("Confirm"), texts.confirm);
    accept->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; "
                                         "font-weight: bold; }")
                              .arg(Palette::ink.name(), Palette::gold.name()));
    // A slot cannot await the task, so it runs detached; m_busy stops a second press or Return
    // from storing twice.
    connect(accept, &QPushButton::clicked, this, [this] { framework::startDetached(submit()); });
    connect(m_name->edit(), &QLineEdit::returnPressed, this, [this] { framework::startDetached(submit()); });
    buttons->addWidget(accept);
    column->addLayout(buttons);
}

QCoro::Task<> FolderNameDialog::submit() {
    // The trimmed text serves only for this test: a name of three spaces is refused, while " Work
    // " goes on with its spaces.
    if (m_busy || m_name->text().trimmed().isEmpty()) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    m_busy = true;
    const QString name = m_name->text();
    const QString colorHex = m_colorHex;
    // This copy lives in the coroutine's frame and keeps the callback's captures alive until its
    // task ends, even if the dialog and m_confirm go first.
    Confirm confirm = m_confirm;
    // In this mode the callback's answer is not used, and m_busy stays set so the closing form
    // cannot be sent again.
    if (m_closing == Closing::first) {
        framework::BottomSheet::closeEnclosing(*this);
        co_await confirm(name, colorHex);
        co_return;
    }
    const bool stored = co_await confirm(name, colorHex);
    // The dialog may have been closed and deleted during the write; its members must not be
    // touched then.
    if (guard.mounted()) {
        m_busy = false;
        // After false the form stays open with its input, and the cleared m_busy allows another
        // try.
        if (stored) {
            framework::BottomSheet::closeEnclosing(*this);
        }
    }
}

QCoro::Task<> FolderNameDialog::show(QWidget& host, FolderNameDialog* dialog, int width) {
    co_await proofs::showCentredSheet(host, dialog, width, true, Palette::paper.name());
}

} // namespace quorvantis::notarisation

#include "moc_folder_name_dialog.cpp"
