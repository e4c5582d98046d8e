/*
 * Lays out a caption and its buttons above a value, and refits the value to the width of the row.
 * The constructor keeps the full text in m_shown; cut derives the label's text from it at the end
 * of construction and again on each resize, so a shortened text is never the source of the next
 * cut. The link button does its copying here, while the copy button only emits copyRequested and
 * leaves the copying to the connected receiver.
 */
#include "proofs/detail/copyable_field_row.h"

#include "localisation/localisation.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::proofs {

namespace {

using framework::Palette;

framework::AppButton* smallButton(const QString& objectName, const QString& text) {
    auto* button = new framework::AppButton(objectName, text, framework::AppButton::Kind::text);
    button->setCursor(Qt::PointingHandCursor);
    // Qt style sheets write the :: of a namespaced class as --, so this selector has to follow any
    // renaming of the class or its namespaces.
    button->setStyleSheet(
        QStringLiteral("quorvantis--framework--AppButton { padding: 2px 8px; min-height: 0; }"));
    return button;
}

} // namespace

CopyableFieldRow::CopyableFieldRow(const framework::Localisation& localisation, const QString& objectName,
                                   const QString& label, const QString& value,
                                   const std::optional<QString>& link, QWidget* parent)
    : QFrame(parent)
    , m_value(new framework::PlainLabel()) {
    setObjectName(objectName);
    // The #objectName selector keeps the border and background off the child labels, which would
    // inherit a rule without a selector.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                      .arg(objectName, Palette::white.name(), Palette::lightBorder.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 8, 10);
    column->setSpacing(4);

    auto* top = new QHBoxLayout();
    top->setSpacing(2);
    auto* caption = new framework::PlainLabel(label);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    QFont captionFont = framework::TextStyles::caption();
    captionFont.setBold(true);
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    caption->setWordWrap(true);
    top->addWidget(caption, 1);
    // An empty value gets neither the link button nor the bold gold face, even when a link is
    // given.
    const bool linked = link.has_value() && !value.isEmpty();
    if (linked) {
        auto* linkButton = smallButton(objectName + QStringLiteral("Link"),
                                       localisation.tr("ui.notarisation_bundle_detail.lien"));
        // The lambda holds its own copies of the address and message, since link and localisation
        // are only references to the constructor's arguments.
        const QString address = *link;
        const QString copied = localisation.tr("ui.notarisation_bundle_detail.lien_public_copie",
                                               {{QStringLiteral("linkUrl"), address}});
        connect(linkButton, &QPushButton::clicked, this, [this, address, copied] {
            framework::startDetached(shell::copyToClipboard(*this, address, copied));
        });
        top->addWidget(linkButton, 0, Qt::AlignVCenter);
    }
    auto* copy = smallButton(objectName + QStringLiteral("Copy"),
                             localisation.tr("ui.notarisation_bundle_detail.copier"));
    connect(copy, &QPushButton::clicked, this, &CopyableFieldRow::copyRequested);
    top->addWidget(copy, 0, Qt::AlignVCenter);
    column->addLayout(top);

    m_shown = value.isEmpty() ? localisation.tr("ui.notarisation_bundle_detail.non_applicable") : value;
    m_value->setObjectName(objectName + QStringLiteral("Value"));
    QFont face = framework::TextStyles::monospace();
    face.setBold(linked);
    m_value->setFont(face);
    m_value->setToolTip(m_shown);
    m_value->setStyleSheet(
        QStringLiteral("color: %1;").arg((linked ? Palette::gold : Palette::valueGrey).name()));
    // Without an explicit minimum, a label that does not wrap asks for the width of its whole text
    // and would stop the row from shrinking.
    m_value->setMinimumWidth(40);
    column->addWidget(m_value);
    cut();
}

void CopyableFieldRow::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    cut();
}

// Machine texts have no spaces to wrap at: the first line takes what fits, the second the rest with an
// ellipsis.
void CopyableFieldRow::cut() {
    const int width = std::max(40, m_value->width());
    const QFontMetrics metrics(m_value->font());
    if (metrics.horizontalAdvance(m_shown) <= width) {
        m_value->setText(m_shown);
        return;
    }
    // Starting at 1 puts at least one character on the first line, however narrow it is. With a
    // width of 100 and 7 px per character, a text of 30 characters stops at 14 (98 px), because 15
    // would need 105; the other 16 go to the second line and are elided.
    qsizetype fits = 1;
    while (fits < m_shown.size() && metrics.horizontalAdvance(m_shown.left(fits + 1)) <= width) {
        ++fits;
    }
    m_value->setText(m_shown.left(fits) + QLatin1Char('\n') +
                     metrics.elidedText(m_shown.mid(fits), Qt::ElideRight, width));
}

} // namespace quorvantis::proofs

#include "moc_copyable_field_row.cpp"
