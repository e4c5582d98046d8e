#include "workspaces/widgets/workspace_audit_view.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "workspaces/widgets/workspace_audit_model.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cmath>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

constexpr int kRowPadding = 10;
constexpr int kLineGap = 4;
constexpr int kTimeGap = 12;
constexpr int kHintWidth = 720;
constexpr std::size_t kKeptLayouts = 4;
constexpr int kSentenceFlags = Qt::TextWordWrap | Qt::AlignLeading | Qt::AlignTop;
// Printable Basic Latin to Latin Extended-B, before the combining marks.
constexpr char16_t kBoundedScriptStart = 0x20;
constexpr std::size_t kBoundedScriptEnd = 0x250;
constexpr qreal kBoundMargin = 1.03;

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
        m_layouts.clear();
        updateGeometry();
        update();
    });
}

void WorkspaceAuditView::takeAdvances() {
    const QFont font = sentenceFont();
    const QFontMetrics sentence(font);
    const QFontMetricsF characters(font);
    // Shaping thousands of sentences one by one costs more than writing them. For text of the Latin
    // blocks, which needs no shaping beyond kerning and ligatures, the characters' own advances with a
    // margin bound the shaped width from above; a sentence in another script is shaped.
    std::array<qreal, kBoundedScriptEnd> advances;
    advances.fill(-1);
    m_advances.clear();
    m_advances.reserve(m_model.shownRows().size());
    for (const WorkspaceAuditModel::ShownRow& row : m_model.shownRows()) {
        qreal bound = 0;
        for (const QChar character : row.sentence) {
            const char16_t code = character.unicode();
            if (code < kBoundedScriptStart || code >= kBoundedScriptEnd) {
                bound = -1;
                break;
            }
            qreal& advance = advances[code];
            if (advance < 0) {
                advance = characters.horizontalAdvance(character);
            }
            bound += advance;
        }
        m_advances.push_back(bound < 0 ? sentence.horizontalAdvance(row.sentence)
                                       : int(std::ceil(bound * kBoundMargin)) + 2);
    }
}

void WorkspaceAuditView::measure(int width) const {
    if (width == m_measuredWidth) {
        return;
    }
    // A layout pass asks for a few widths in turn (the minimum, the hint, with and without a scroll
    // bar): each is measured once per delivery.
    if (const auto kept = std::find_if(m_layouts.begin(), m_layouts.end(),
                                       [&](const MeasuredLayout& layout) { return layout.width == width; });
        kept != m_layouts.end()) {
        m_measuredWidth = width;
        m_tops = kept->tops;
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
    if (m_layouts.size() == kKeptLayouts) {
        m_layouts.erase(m_layouts.begin());
    }
    m_layouts.push_back({width, m_tops});
}

int WorkspaceAuditView::heightForWidth(int width) const {
    measure(width);
    return m_tops.back();
}

QSize WorkspaceAuditView::sizeHint() const {
    // Every row on one line, at the width the desktop page gives: the layouts ask heightForWidth for the
    // real height, and a hint laid out at a guessed width would cost as much as the real one.
    const int rows = int(m_model.shownRows().size());
    const int rowHeight = kRowPadding + QFontMetrics(sentenceFont()).height() + kLineGap +
                          QFontMetrics(TextStyles::caption()).height() + kRowPadding + 1;
    return {kHintWidth, rows == 0 ? 0 : rows * rowHeight - 1};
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
        const QString time = m_model.timeLine(index);
        const int timeWidth = metrics.horizontalAdvance(time);
        const QRect timeRect = QStyle::visualRect(
            layoutDirection(), rect(), QRect(width() - timeWidth, captionTop, timeWidth, captionHeight));
        const QRect actorRect = QStyle::visualRect(
            layoutDirection(), rect(),
            QRect(0, captionTop, std::max(0, width() - timeWidth - kTimeGap), captionHeight));
        painter.drawText(timeRect, Qt::AlignVCenter, time);
        painter.drawText(actorRect, Qt::AlignVCenter | Qt::AlignLeading,
                         metrics.elidedText(m_model.actorLine(index), Qt::ElideRight, actorRect.width()));
        if (index + 1 < rows.size()) {
            painter.fillRect(QRect(0, row.bottom() + 1, width(), 1), Palette::workspaceRowSeparator);
        }
    }
}

} // namespace quorvantis::workspaces

#include "moc_workspace_audit_view.cpp"
