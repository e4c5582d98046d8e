/*
 * Builds the widget card of one captured page from its JSON entry and from the screenshot bytes
 * found under the same index. The texts come through CaptureReport::captureOf(), so an entry with
 * missing keys still gives a card. The source and save buttons are made only when there is a
 * source or a screenshot. Their handlers run after this function has returned, so they hold their
 * own copies of the source and the bytes and watch the host through a QPointer. The localisation
 * and the file selector are held by reference and must outlive the card.
 */
#include "verification/capture_report_card.h"

#include "localisation/localisation.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "verification/audit_screen_state.h"
#include "verification/capture_report.h"
#include "verification/html_source_dialog.h"
#include "verification/report_view_row.h"
#include "verification/save_capture_screenshot.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/screenshot_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::verification {

// The card is returned without a parent, so the caller must place it in a layout or give it a
// parent to have it deleted.
QWidget* buildCaptureReportCard(AuditScreenState& state, QWidget& host, framework::FileSelector& fileSelector,
                                int index, const nlohmann::ordered_json& capture) {
    using framework::Palette;
    const framework::Localisation& l = state.localisation();
    // Object names count from 0 and the badge from 1: index 0 gives "captureBadge0" with the value
    // "1".
    const QString suffix = QString::number(index);
    // The path stays empty because the image is taken from the archive's bytes and not from a
    // file.
    const web_capture::WebConstatCapture page = CaptureReport::captureOf(capture, QString());
    const std::optional<QByteArray> screenshot = state.findCaptureScreenshot(index);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("captureReportCard") + suffix);
    // The selector carries the object name so that the border and background stay on the card; a
    // plain QFrame rule would also reach the frames inside it.
    card->setStyleSheet(QStringLiteral("QFrame#captureReportCard%1 { background: %2; border: 1px solid %3; "
                                       "border-radius: 8px; }")
                            .arg(suffix, Palette::white.name(), Palette::lightBorder.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    auto* badge = new framework::PlainLabel(
        l.tr("ui.audit_screen.capture", {{QStringLiteral("value"), QString::number(index + 1)}}));
    badge->setObjectName(QStringLiteral("captureBadge") + suffix);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 2px 8px; "
                                        "font-weight: bold;")
                             .arg(Palette::goldTint.name(), Palette::gold.name()));
    top->addWidget(badge);
    // The stretch keeps the badge at the left and pushes the buttons added after it to the right.
    top->addStretch();
    const QPointer<QWidget> shownHost(&host);
    if (!page.htmlSource.isEmpty()) {
        auto* source = new framework::AppButton(QStringLiteral("captureSourceButton") + suffix,
                                                QStringLiteral("</>  ") + l.tr("ui.audit_screen.source_html"),
                                                framework::AppButton::Kind::text);
        const QString html = page.htmlSource;
        // With card as the context object the connection ends when the card is deleted. The host
        // can go on its own, which the QPointer shows by turning null.
        QObject::connect(source, &QPushButton::clicked, card, [shownHost, &l, html] {
            if (shownHost) {
                showHtmlSourceDialog(*shownHost, l, html);
            }
        });
        top->addWidget(source);
    }
    if (screenshot) {
        auto* save = new QToolButton;
        save->setObjectName(QStringLiteral("captureSaveButton") + suffix);
        save->setIcon(save->style()->standardIcon(QStyle::SP_DialogSaveButton));
        save->setToolTip(l.tr("ui.audit_screen.telecharger_la_capture"));
        save->setAutoRaise(true);
        save->setCursor(Qt::PointingHandCursor);
        // The copy shares its data with the optional's array, so keeping it in the handler does
        // not duplicate the image.
        const QByteArray bytes = *screenshot;
        QObject::connect(save, &QToolButton::clicked, card, [shownHost, &fileSelector, &l, index, bytes] {
            if (shownHost) {
                framework::startDetached(saveCaptureScreenshot(*shownHost, fileSelector, l, index, bytes));
            }
        });
        top->addWidget(save);
    }
    layout->addLayout(top);
    layout->addWidget(
        reportViewRow(l, QStringLiteral("captureUrl") + suffix, QStringLiteral("URL"), page.url));
    layout->addWidget(
        reportViewRow(l, QStringLiteral("captureDns") + suffix, QStringLiteral("DNS"), page.dnsResult));
    layout->addWidget(reportViewRow(l, QStringLiteral("captureTime") + suffix,
                                    l.tr("ui.audit_screen.horodatage"), page.capturedAt));
    if (screenshot) {
        // Bytes that do not decode give a null QImage, the case the second argument settles. The
        // save button above is still offered then, since it depends only on the entry being found.
        auto* view = new framework::ScreenshotView(QImage::fromData(*screenshot),
                                                   framework::ScreenshotView::WithoutImage::takesNoRoom);
        view->setObjectName(QStringLiteral("captureScreenshot") + suffix);
        layout->addWidget(view);
    }
    return card;
}

} // namespace quorvantis::verification
