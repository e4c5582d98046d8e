/*
 * Turns one stored capture record into the read-only cards of its detail page. Each section
 * builder has sectionCard make a titled card, receives the card's inner column through the content
 * pointer and appends its rows there in display order. Texts and images are taken from the record
 * while building, so a changed record shows only once the sections are built again. Clicks leave
 * through the DetailSectionActions callbacks; the button lambdas hold their own copies of the
 * callback and of the value or index, so neither the record nor the actions struct has to outlive
 * the build call.
 */
#include "web_capture/hub/web_constat_detail_sections.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/pqc_algorithm_label.h"
#include "web_capture/hub/detail_blocks.h"
#include "web_capture/hub/web_constat_display_texts.h"
#include "web_capture/report/clock_offset_text.h"
#include "web_capture/report/format_pdf_date_time.h"
#include "web_capture/report/ip_address_kind.h"
#include "widgets/card.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"
#include "widgets/screenshot_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

// The capture's screenshot file, read now; a file that is gone or does not decode shows the stand-in.
QWidget* screenshotView(const QString& path) {
    // Stays null when the path is empty, names something other than a file or fails to decode. The
    // result of load() needs no check of its own, because the view is asked afterwards whether it
    // has an image.
    QImage image;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        image.load(path);
    }
    // The image is moved into the view, so from here on only the view can tell whether there was
    // one.
    auto* view = new framework::ScreenshotView(std::move(image),
                                               framework::ScreenshotView::WithoutImage::showsPlaceholder);
    view->setObjectName(view->hasImage() ? QStringLiteral("captureScreenshot")
                                         : QStringLiteral("captureScreenshotPlaceholder"));
    return view;
}

using framework::Palette;

// The whole distance in pixels between two capture cards, the column's own spacing included.
constexpr int kCaptureGap = 20;

// The button is also the context object of the connection, so the connection ends with it. The
// callback is called without a check, and an empty std::function would throw on the click, so
// actions.copy must be set.
QPushButton* copyControl(const framework::Localisation& l, const QString& objectName, const QString& value,
                         const DetailSectionActions& actions) {
    QPushButton* copy =
        linkButton(objectName, QStringLiteral("⧉"), QString(), l.tr("web_constat.detail.copy_tooltip"));
    QObject::connect(copy, &QPushButton::clicked, copy, [copy = actions.copy, value] { copy(value); });
    return copy;
}

// The index is zero-based and goes to viewSource unchanged, while the object names and the title
// count from one: index 0 gives "detailCapture1" and the number 1, but its source link calls
// view(0).
QWidget* captureCard(const framework::Localisation& l, const WebConstatCapture& capture, int index,
                     const DetailSectionActions& actions) {
    const QString name = QStringLiteral("detailCapture%1").arg(index + 1);
    auto* card = new QFrame();
    card->setObjectName(name);
    // The selector ties the background to this frame alone; without it the rule would also reach
    // the child widgets. It has to match the object name set just above.
    card->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 10px; }").arg(name, Palette::paper.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(8);
    auto* header = new QHBoxLayout();
    header->addWidget(chip(name + QStringLiteral("Chip"),
                           l.trPositional("web_constat.detail.capture_title", {QString::number(index + 1)}),
                           Palette::gold.darker(140)));
    header->addStretch();
    const QString viewHtml = l.tr("web_constat.detail.view_html");
    QPushButton* source =
        linkButton(name + QStringLiteral("Source"), QStringLiteral("</>"), viewHtml, viewHtml);
    QObject::connect(source, &QPushButton::clicked, source,
                     [view = actions.viewSource, index] { view(index); });
    header->addWidget(source);
    column->addLayout(header);
    column->addWidget(
        valueRow(name + QStringLiteral("Url"), l.tr("web_constat.detail.url_label"), capture.url));
    column->addWidget(
        valueRow(name + QStringLiteral("Dns"), l.tr("web_constat.detail.dns_label"), capture.dnsResult));
    column->addWidget(valueRow(name + QStringLiteral("Time"), l.tr("web_constat.detail.timestamp_label"),
                               capture.capturedAt));
    // Reads and decodes the file right here, so building the section takes longer with every page
    // the record holds.
    column->addWidget(screenshotView(capture.screenshotPath));
    return card;
}

} // namespace

QWidget* buildHeaderSection(const framework::Localisation& l, const WebConstat& constat,
                            const DetailSectionActions& actions) {
    // Filled in by sectionCard, so it can be used only after that call.
    QVBoxLayout* content = nullptr;
    framework::Card* card = sectionCard(QStringLiteral("detailHeaderSection"),
                                        l.tr("web_constat.detail.section_header"), content);
    content->addWidget(valueRow(QStringLiteral("detailDateRow"), l.tr("web_constat.detail.date_label"),
                                formatPdfDateTime(constat.timestamp)));
    // Tests for presence alone: a txid that is set but empty still gets its row.
    if (constat.txid) {
        auto* value = new QWidget();
        auto* line = new QHBoxLayout(value);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto* txid = new framework::ElidedLabel(*constat.txid);
        txid->setObjectName(QStringLiteral("detailTxidRowValue"));
        txid->setFont(framework::TextStyles::monospace());
        txid->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
        // The stretch gives the label all the spare width and leaves the copy control at its own
        // size. That control receives the record's whole txid, whatever the label has room to
        // show.
        line->addWidget(txid, 1);
        line->addWidget(copyControl(l, QStringLiteral("detailTxidCopy"), *constat.txid, actions));
        content->addWidget(
            valueRow(QStringLiteral("detailTxidRow"), l.tr("web_constat.detail.txid_label"), value));
    }
    return card;
}

QWidget* buildAuditSection(const framework::Localisation& l, const WebConstat& constat) {
    QVBoxLayout* content = nullptr;
    framework::Card* card =
        sectionCard(QStringLiteral("detailAuditSection"), l.tr("web_constat.detail.section_audit"), content);
    const WebConstatAuditReport& audit = constat.auditReport;
    // A source is named only when the audit kept it.
    const auto addSource = [&](const char* name, const char* label, const std::optional<QString>& value) {
        // An absent value adds no row at all, not even a label, so the number of rows varies from
        // record to record. The names and labels passed in must be Latin-1 literals.
        if (value) {
            content->addWidget(valueRow(QString::fromLatin1(name), l.tr(QString::fromLatin1(label)), *value));
        }
    };
    // An empty key means the address is shown as it is. Any other key changes both the label and
    // the value, with the address placed inside the translated sentence; the row's object name is
    // the same in both cases.
    const QString note = ipAddressNoteKey(ipAddressKindOf(audit.ipAddress));
    content->addWidget(
        note.isEmpty()
            ? valueRow(QStringLiteral("detailIpRow"), l.tr("web_constat.detail.ip_label"), audit.ipAddress)
            : valueRow(QStringLiteral("detailIpRow"), l.tr("web_constat.detail.ip_label_not_public"),
                       l.tr(QStringLiteral("web_constat.detail.") + note,
                            {{QStringLiteral("address"), audit.ipAddress}})));
    addSource("detailIpSourceRow", "web_constat.detail.ip_source_label", audit.ipLookupUrl);
    content->addWidget(valueRow(QStringLiteral("detailNtpRow"), l.tr("web_constat.detail.ntp_label"),
                                clockOffsetText(audit.ntpOffsetMs)));
    // The translation key is picked from the offset, so the sentence itself gets only the
    // magnitude: an offset of -250 fills in "250".
    content->addWidget(
        valueRow(QStringLiteral("detailNtpSideRow"), l.tr("web_constat.detail.ntp_side_label"),
                 l.tr(QStringLiteral("web_constat.detail.") + clockOffsetSideKey(audit.ntpOffsetMs),
                      {{QStringLiteral("ms"), QString::number(qAbs(audit.ntpOffsetMs))}})));
    addSource("detailNtpServerRow", "web_constat.detail.ntp_server_label", audit.ntpServer);
    // The chip sits in a wrapper with a stretch after it, so that it keeps its own width at the
    // left instead of being widened with the row.
    auto* proxy = new QWidget();
    auto* line = new QHBoxLayout(proxy);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(audit.proxyDetected ? chip(QStringLiteral("detailProxyChip"),
                                               l.tr("web_constat.detail.proxy_detected"), Palette::failedRed)
                                        : chip(QStringLiteral("detailProxyChip"),
                                               l.tr("web_constat.detail.proxy_none"), Palette::successGreen));
    line->addStretch();
    content->addWidget(
        valueRow(QStringLiteral("detailProxyRow"), l.tr("web_constat.detail.proxy_label"), proxy));
    // The test has to come before the dereferences below. Only the one method constant compared
    // here has a translation; any other stored text is shown word for word, so a record with a
    // different method still displays it.
    if (audit.proxyMethod) {
        const bool known =
            *audit.proxyMethod == QLatin1String(WebConstatAuditReport::kProxyMethodEnvironmentAndSystem);
        addSource("detailProxyMethodRow", "web_constat.detail.proxy_method_label",
                  known ? l.tr("web_constat.detail.proxy_method_env_system") : *audit.proxyMethod);
    }
    content->addWidget(
        valueRow(QStringLiteral("detailOsRow"), l.tr("web_constat.detail.os_label"), audit.osInfo));
    addSource("detailOsSourceRow", "web_constat.detail.os_source_label", audit.osSource);
    return card;
}

QWidget* buildCapturesSection(const framework::Localisation& l, const WebConstat& constat,
                              const DetailSectionActions& actions) {
    QVBoxLayout* content = nullptr;
    // The title carries the number of captures. With none, the card still appears, with a count of
    // 0 and no page cards under it.
    framework::Card* card = sectionCard(
        QStringLiteral("detailCapturesSection"),
        l.trPositional("web_constat.detail.section_captures", {QString::number(constat.captures.size())}),
        content);
    for (std::size_t i = 0; i < constat.captures.size(); ++i) {
        if (i > 0) {
            // The layout adds its own spacing between the two cards as well, so only the
            // difference is inserted: with a column spacing of 8, 12 more makes 20. This works as
            // long as that spacing is not above kCaptureGap.
            content->addSpacing(kCaptureGap - content->spacing());
        }
        content->addWidget(captureCard(l, constat.captures[i], static_cast<int>(i), actions));
    }
    return card;
}

// The view-full and copy links hold the whole value; only the label underneath gets the shortened
// one. The block is created without a parent, so the caller must put it in a layout or give it
// one.
QWidget* copyableValueBlock(const framework::Localisation& l, const QString& objectName, const QString& label,
                            const QString& value, const DetailSectionActions& actions) {
    auto* block = new QWidget();
    block->setObjectName(objectName);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new QHBoxLayout();
    auto* name = new framework::PlainLabel(label);
    name->setObjectName(objectName + QStringLiteral("Label"));
    name->setFont(framework::TextStyles::caption());
    name->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    header->addWidget(name, 1);
    QPushButton* full = linkButton(objectName + QStringLiteral("ViewFull"), QStringLiteral("⤢"), QString(),
                                   l.tr("web_constat.detail.view_full"));
    // The block's label travels with the value, so a dialog opened from here can name what it
    // shows.
    QObject::connect(full, &QPushButton::clicked, full,
                     [view = actions.viewFull, label, value] { view(label, value); });
    header->addWidget(full);
    const QString copyText = l.tr("web_constat.detail.copy_tooltip");
    QPushButton* copy =
        linkButton(objectName + QStringLiteral("Copy"), QStringLiteral("⧉"), copyText, copyText);
    QObject::connect(copy, &QPushButton::clicked, copy, [copy = actions.copy, value] { copy(value); });
    header->addWidget(copy);
    column->addLayout(header);
    auto* shown = new framework::PlainLabel(shortenedValue(value));
    shown->setObjectName(objectName + QStringLiteral("Value"));
    shown->setFont(framework::TextStyles::monospace());
    shown->setWordWrap(true);
    // Selecting by mouse reaches only the text on display, so for a long value the copy link is
    // the way to get all of it.
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Reads the label's object name for the selector, so setObjectName has to run first.
    shown->setStyleSheet(
        QStringLiteral(
            "#%1 { background: %2; border: 1px solid %3; border-radius: 6px; padding: 8px; color: %4; }")
            .arg(shown->objectName(), Palette::valueBox.name(), Palette::lightBorder.name(),
                 Palette::ink.name()));
    column->addWidget(shown);
    return block;
}

QWidget* buildCryptoSection(const framework::Localisation& l, const WebConstat& constat,
                            const DetailSectionActions& actions) {
    QVBoxLayout* content = nullptr;
    framework::Card* card = sectionCard(QStringLiteral("detailCryptoSection"),
                                        l.tr("web_constat.detail.section_crypto"), content);
    // A record without an algorithm passes an empty string, leaving pqcAlgorithmLabel to decide
    // what the signature's label says.
    const QString algorithm = vault::pqcAlgorithmLabel(constat.pqcAlgorithm.value_or(QString()));
    content->addWidget(copyableValueBlock(l, QStringLiteral("detailHashBlock"),
                                          l.tr("web_constat.detail.hash_label"), constat.fileHash, actions));
    content->addWidget(copyableValueBlock(l, QStringLiteral("detailSignatureBlock"),
                                          l.trPositional("web_constat.detail.signature_label", {algorithm}),
                                          constat.signature, actions));
    content->addWidget(copyableValueBlock(l, QStringLiteral("detailPublicKeyBlock"),
                                          l.tr("web_constat.detail.pubkey_label"), constat.publicKey,
                                          actions));
    return card;
}

} // namespace quorvantis::web_capture
