/*
 * Shows the outcome of a finalisation and then closes the page it came from. The dialog is filled
 * once, in its constructor, from a finished record: a badge with the title, a description, and a
 * box holding the fingerprint and either the ledger id or a note in its place.
 * showFinalizeSuccessDialog opens it over a page, waits until it closes and pops that page's
 * route. The wait can outlast the page, so the page is held by a guarded pointer and tested again
 * afterwards.
 */
#include "web_capture/capture/finalize_success_dialog.h"

#include "localisation/localisation.h"
#include "navigation/modal_dialog.h"
#include "navigation/navigator.h"
#include "tasks/mounted_guard.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/elided_label.h"
#include "widgets/icon_badge.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

constexpr int kWidth = 460;

// A fingerprint or a ledger id: one line, cut with an ellipsis, never read as markup.
framework::ElidedLabel* oneLine(const QString& objectName, const QString& text, const QFont& font,
                                const QColor& colour) {
    // Made without a parent: adding it to the box's column gives it one, and with it an owner.
    auto* label = new framework::ElidedLabel(text);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

QFrame* recordBox(const framework::Localisation& localisation, const WebConstat& result) {
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("webConstatSuccessBox"));
    // The selector names the box itself. A rule without a selector would also apply to the labels
    // inside and draw the border round each of them.
    box->setStyleSheet(QStringLiteral("#webConstatSuccessBox { background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; }")
                           .arg(Palette::white.name(), Palette::lightBorder.name()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(framework::textLabel(QStringLiteral("webConstatSuccessHashLabel"),
                                           localisation.tr("web_constat.finalize.hash_label"),
                                           framework::TextStyles::label(), Palette::mutedText));
    column->addWidget(oneLine(QStringLiteral("webConstatSuccessHash"), result.fileHash,
                              framework::TextStyles::monospace(), Palette::ink));
    column->addSpacing(6);
    column->addWidget(framework::textLabel(QStringLiteral("webConstatSuccessTxidLabel"),
                                           localisation.tr("web_constat.finalize.txid_label"),
                                           framework::TextStyles::label(), Palette::mutedText));
    // Both branches use the same object name, so the line is found by it whether or not there is
    // an id. Only the text, weight and colour differ: bold gold for an id, muted for the note.
    if (result.txid) {
        QFont bold = framework::TextStyles::monospace();
        bold.setBold(true);
        column->addWidget(
            oneLine(QStringLiteral("webConstatSuccessTxid"), *result.txid, bold, Palette::gold));
    } else {
        column->addWidget(
            oneLine(QStringLiteral("webConstatSuccessTxid"),
                    localisation.tr("ui.web_constat_desktop_layout.non_disponible_brouillon_local"),
                    framework::TextStyles::monospace(), Palette::mutedText));
    }
    return box;
}

} // namespace

FinalizeSuccessDialog::FinalizeSuccessDialog(const framework::Localisation& localisation,
                                             const WebConstat& result, QWidget* parent)
    : QDialog(parent) {
    const bool anchored = result.txid.has_value();
    setObjectName(QStringLiteral("webConstatSuccessDialog"));
    // Makes the draft or anchored case readable from outside as a dynamic property, without
    // comparing colours or texts.
    setProperty("anchored", anchored);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#webConstatSuccessDialog { background: %1; }")
                      .arg(framework::AppTheme::surface.name()));
    setFixedWidth(kWidth);
    setWindowTitle(localisation.tr("web_constat.finalize.success_title"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(12);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(12);
    // The mark and its background come from one choice: with a ledger id both derive from the
    // green, without one both derive from the gold.
    const QColor colour = anchored ? Palette::successGreen : Palette::gold;
    const QColor tint = Palette::tint(colour);
    auto* icon = new framework::IconBadge(QStringLiteral("\u2713"), 40, tint, colour);
    icon->setObjectName(QStringLiteral("webConstatSuccessIcon"));
    titleRow->addWidget(icon);
    titleRow->addWidget(framework::textLabel(QStringLiteral("webConstatSuccessTitle"),
                                             localisation.tr("web_constat.finalize.success_title"),
                                             framework::TextStyles::title(), Palette::ink),
                        1);
    layout->addLayout(titleRow);
    layout->addWidget(framework::textLabel(QStringLiteral("webConstatSuccessText"),
                                           localisation.tr("web_constat.finalize.success_desc"),
                                           framework::TextStyles::body(), Palette::mutedText));
    layout->addWidget(recordBox(localisation, result));
    layout->addSpacing(4);
    auto* done = new framework::AppButton(QStringLiteral("webConstatSuccessDialogDone"),
                                          localisation.tr("web_constat.finalize.button_done"));
    done->setDefault(true);
    // reject does nothing in this class, and QDialog sends Escape and the window's close button
    // through reject, so this accept is what ends the wait in showFinalizeSuccessDialog.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(done);
}

// result is taken by value, because a caller may start this detached and return: the coroutine
// then holds its own copy. The two references are not used after the wait.
QCoro::Task<> showFinalizeSuccessDialog(QWidget& page, const framework::Localisation& localisation,
                                        WebConstat result) {
    // Becomes null when the page is destroyed. After the wait only this pointer may be used, not
    // page.
    const QPointer<QWidget> shown(&page);
    co_await framework::showModalDialog(new FinalizeSuccessDialog(localisation, result, &page));
    // With the page gone there is no navigator and nothing is popped. The page may also be just a
    // part of the route's widget, as the desktop layout is inside WebConstatScreen, so the test
    // below accepts an ancestor as well as the page itself.
    framework::Navigator* navigator = shown ? framework::Navigator::of(shown) : nullptr;
    // Only the page's own route: if something was pushed over it meanwhile, that stays.
    if (navigator != nullptr && navigator->top() != nullptr &&
        (navigator->top() == shown || navigator->top()->isAncestorOf(shown))) {
        navigator->pop(QVariant(true));
    }
}

} // namespace quorvantis::web_capture

#include "moc_finalize_success_dialog.cpp"
