/*
 * Places pages in a row and slides along it by a single number, the offset, counted in pages.
 * goToPage animates that property; each tick lands in setOffset, which moves the pages and emits
 * pageChanged when the rounded offset changes. Page 0 counts as reported from the start, so no
 * signal announces it.
 */
#include "shell/onboarding/onboarding_page_view.h"

#include <QPropertyAnimation>
#include <cmath>

namespace quorvantis::shell {

OnboardingPageView::OnboardingPageView(QWidget* parent)
    : QWidget(parent)
    , m_move(new QPropertyAnimation(this, "offset", this)) {
    setObjectName(QStringLiteral("onboardingPages"));
    m_move->setObjectName(QStringLiteral("onboardingPageMove"));
}

void OnboardingPageView::addPage(QWidget* page) {
    page->setParent(this);
    m_pages.push_back(page);
    place();
}

void OnboardingPageView::goToPage(int index, int durationMs, const QEasingCurve& curve) {
    m_move->stop();
    m_move->setDuration(durationMs);
    m_move->setEasingCurve(curve);
    // Starting from the present offset lets a move that interrupts another go on without a jump.
    m_move->setStartValue(m_offset);
    m_move->setEndValue(qreal(index));
    m_move->start();
}

void OnboardingPageView::setOffset(qreal offset) {
    m_offset = offset;
    place();
    if (currentPage() != m_reported) {
        m_reported = currentPage();
        emit pageChanged(m_reported);
    }
}

void OnboardingPageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void OnboardingPageView::place() {
    const int direction = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const qreal shift = qreal(i) - m_offset;
        QWidget* page = m_pages[i];
        // At width 400 and offset 0.25, page 1 stands at 300, or at -300 right to left.
        page->setGeometry(int(std::lround(direction * shift * width())), 0, width(), height());
        // Pages wholly outside the view are hidden, so they take no focus or clicks.
        page->setVisible(std::abs(shift) < 1.0);
    }
}

} // namespace quorvantis::shell

#include "moc_onboarding_page_view.cpp"
