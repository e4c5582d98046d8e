#include "workspaces/widgets/workspace_audit_view.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "workspaces/widgets/workspace_audit_model.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

constexpr int kRowPadding = 10;
constexpr int kLineGap = 4;
constexpr int kTimeGap = 12;
constexpr int kSentenceFlags = Qt::TextWordWrap | Qt::AlignLeading | Qt::AlignTop;

QFont sentenceFont() {
    QFont font = TextStyles::body();
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

WorkspaceAuditView::WorkspaceAuditView(const WorkspaceAuditModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("workspaceAuditView"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    takeAdvances();
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        takeAdvances();
        m_measuredWidth = -1;
        updateGeometry();
        update();
    });
}

void WorkspaceAuditView::takeAdvances() {
    const QFontMetrics sentence(sentenceFont());
    m_advances.clear();
    m_advances.reserve(m_model.shownRows().size());
    for (const WorkspaceAuditModel::ShownRow& row : m_model.shownRows()) {
        m_advances.push_back(sentence.horizontalAdvance(row.sentence));
    }
}

void WorkspaceAuditView::measure(int width) const {
    if (width == m_measuredWidth) {
        return;
    }
    m_measuredWidth = width;
    const QFontMetrics sentence(sentenceFont());
    const int captionHeight = QFontMetrics(TextStyles::caption()).height();
    const int textWidth = std::max(1, width);
    m_tops.clear();
    m_tops.reserve(m_model.shownRows().size() + 1);
    int top = 0;
    const auto& rows = m_model.shownRows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        m_tops.push_back(top);
        // Only a sentence wider than the view wraps; laying out the others would cost the same again.
        const bool oneLine = m_advances[index] <= textWidth && !rows[index].sentence.contains(u'\n');
        const int sentenceHeight =
            oneLine ? sentence.height()
                    : std::max(sentence.height(), sentence
                                                      .boundingRect(0, 0, textWidth, 1 << 20, kSentenceFlags,
                                                                    rows[index].sentence)
                                                      .height());
        // One pixel of separator under every row but the last.
        top += kRowPadding + sentenceHeight + kLineGap + captionHeight + kRowPadding + 1;
    }
    m_tops.push_back(m_tops.empty() ? 0 : top - 1);
}

int WorkspaceAuditView::heightForWidth(int width) const {
    measure(width);
    return m_tops.back();
}

QSize WorkspaceAuditView::sizeHint() const {
    const int width = m_measuredWidth > 0 ? m_measuredWidth : 400;
    return {width, heightForWidth(width)};
}

QRect WorkspaceAuditView::rowRect(int row) const {
    measure(width());
    if (row < 0 || row + 1 >= int(m_tops.size())) {
        return {};
    }
    const int bottom = row + 2 == int(m_tops.size()) ? m_tops.back() : m_tops[std::size_t(row) + 1] - 1;
    return {0, m_tops[std::size_t(row)], width(), bottom - m_tops[std::size_t(row)]};
}

void WorkspaceAuditView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    measure(width());
}

void WorkspaceAuditView::paintEvent(QPaintEvent* event) {
    measure(width());
    const auto& rows = m_model.shownRows();
    if (rows.empty()) {
        return;
    }
    QPainter painter(this);
    const QFont sentence = sentenceFont();
    const QFont caption = TextStyles::caption();
    const int captionHeight = QFontMetrics(caption).height();
    const QRect area = event->rect();
    auto first = std::upper_bound(m_tops.begin(), m_tops.end() - 1, area.top());
    std::size_t index = first == m_tops.begin() ? 0 : std::size_t(first - m_tops.begin()) - 1;
    for (; index < rows.size() && m_tops[index] <= area.bottom(); ++index) {
        const QRect row = rowRect(int(index));
        const int textTop = row.top() + kRowPadding;
        const int captionTop = row.bottom() + 1 - kRowPadding - captionHeight;
        painter.setFont(sentence);
        painter.setPen(Palette::ink);
        painter.drawText(QRect(0, textTop, width(), captionTop - kLineGap - textTop), kSentenceFlags,
                         rows[index].sentence);
        painter.setFont(caption);
        painter.setPen(Palette::mutedText);
        const QFontMetrics metrics(caption);
        const int timeWidth = metrics.horizontalAdvance(rows[index].time);
        const QRect timeRect = QStyle::visualRect(
            layoutDirection(), rect(), QRect(width() - timeWidth, captionTop, timeWidth, captionHeight));
        const QRect actorRect = QStyle::visualRect(
            layoutDirection(), rect(),
            QRect(0, captionTop, std::max(0, width() - timeWidth - kTimeGap), captionHeight));
        painter.drawText(timeRect, Qt::AlignVCenter, rows[index].time);
        painter.drawText(actorRect, Qt::AlignVCenter | Qt::AlignLeading,
                         metrics.elidedText(rows[index].actor, Qt::ElideRight, actorRect.width()));
        if (index + 1 < rows.size()) {
            painter.fillRect(QRect(0, row.bottom() + 1, width(), 1), Palette::workspaceRowSeparator);
        }
    }
}

} // namespace quorvantis::workspaces

#include "moc_workspace_audit_view.cpp"
