#pragma once

#include <QEasingCurve>
#include <QWidget>
#include <vector>

class QPropertyAnimation;

namespace quorvantis::shell {

// The onboarding's pages side by side, one shown at a time. Only goToPage moves it: it takes no swipe,
// drag or wheel. Right to left, the next page comes from the left.
class OnboardingPageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal offset READ offset WRITE setOffset)

public:
    explicit OnboardingPageView(QWidget* parent = nullptr);

    void addPage(QWidget* page);
    int count() const { return int(m_pages.size()); }
    QWidget* page(int index) const { return m_pages.at(std::size_t(index)); }
    // The page shown, rounded while a move is under way.
    int currentPage() const { return qRound(m_offset); }

    // Slides from where the view stands to index over duration with curve. pageChanged reports each page
    // as soon as it is the one most in view, so half-way through a move to the next page.
    void goToPage(int index, int durationMs, const QEasingCurve& curve);

    qreal offset() const { return m_offset; }
    void setOffset(qreal offset);

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::vector<QWidget*> m_pages;
    qreal m_offset = 0;
    int m_reported = 0;
    QPropertyAnimation* m_move;
};

} // namespace quorvantis::shell
