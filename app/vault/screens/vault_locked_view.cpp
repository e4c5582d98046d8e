/*
 * Lays out the locked page as one centred column whose texts depend on the form. It holds no
 * state: the button calls the unlock callback, and replacing this view after a successful unlock
 * is left to its owner.
 */
#include "vault/screens/vault_locked_view.h"

#include "localisation/localisation.h"
#include "localisation/translation_key.h"
#include "shell/sidebar/sidebar_glyph.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::vault {

using framework::Palette;
using framework::TextStyles;
using framework::translationKey;

// The prefix goes in front of every object name, so several locked views can be told apart. The
// texts are looked up once here and are not refreshed later.
VaultLockedView::VaultLockedView(VaultForm form, const QString& prefix,
                                 const framework::Localisation& localisation, std::function<void()> unlock,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(prefix + QStringLiteral("Locked"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    // Together with the stretch at the end, this centres the group vertically.
    column->addStretch();
    auto* lock = new QLabel();
    lock->setObjectName(prefix + QStringLiteral("LockSign"));
    QPixmap glyph = framework::iconCanvas(56);
    {
        // The inner block destroys the painter, which finishes the drawing before setPixmap()
        // takes the glyph.
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::Antialiasing);
        // The rectangle matches the 56 requested from iconCanvas(), so the glyph fills the canvas.
        shell::paintSidebarGlyph(painter, shell::SidebarGlyph::localVault, QRectF(0, 0, 56, 56),
                                 Palette::gold);
    }
    lock->setPixmap(glyph);
    lock->setAlignment(Qt::AlignHCenter);
    auto* title = framework::textLabel(
        prefix + QStringLiteral("LockedTitle"),
        localisation.tr(formKey(form, translationKey("ui.local_vault_screen.coffre_fort_verrouille"),
                                translationKey("ui.local_vault_desktop_layout.coffre_fort_verrouille"))),
        TextStyles::title(), Palette::ink);
    title->setAlignment(Qt::AlignHCenter);
    auto* text = framework::textLabel(
        prefix + QStringLiteral("LockedText"),
        localisation.tr(
            formKey(form, translationKey("ui.local_vault_screen.veuillez_vous_authentifier_par_biometrie"),
                    translationKey("ui.local_vault_desktop_layout.authentifiez_vous_par_biometrie_pour"))),
        TextStyles::body(), Palette::mutedText);
    text->setAlignment(Qt::AlignHCenter);
    auto* button = new framework::AppButton(
        prefix + QStringLiteral("Unlock"),
        localisation.tr(formKey(form, translationKey("ui.local_vault_screen.deverrouiller_le_coffre_fort"),
                                translationKey("ui.local_vault_desktop_layout.deverrouiller"))));
    // Captured by value, because the constructor's parameter is long gone when the button is
    // clicked.
    connect(button, &QPushButton::clicked, this, [unlock] { unlock(); });
    column->addWidget(lock);
    column->addWidget(title);
    column->addWidget(text);
    column->addSpacing(8);
    // Aligned so that the button keeps its own width.
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch();
}

} // namespace quorvantis::vault

#include "moc_vault_locked_view.cpp"
