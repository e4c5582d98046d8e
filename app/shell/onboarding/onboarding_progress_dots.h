#pragma once

#include <QWidget>

class QVariantAnimation;

namespace quorvantis::shell {

// One dot per onboarding page: the current one a wide gold pill, earlier ones small and pale gold, later
// ones small and grey; a change of page moves them over 300 ms.
class OnboardingProgressDots : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingProgressDots(int count, QWidget* parent = nullptr);

    void setCurrent(int index);
    int current() const { return m_current; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current = 0;
    qreal m_shown = 0;
    QVariantAnimation* m_change;
};

} // namespace quorvantis::shell
