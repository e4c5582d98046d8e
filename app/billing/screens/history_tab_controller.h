#pragma once

#include <QObject>

namespace quorvantis::billing {

// The billing page's selected history tab, kept by the page so that it survives a change of layout.
class HistoryTabController : public QObject {
    Q_OBJECT

public:
    static constexpr int consumptionsTab = 0;
    static constexpr int purchasesTab = 1;
    static constexpr int tabCount = 2;

    using QObject::QObject;

    int index() const { return m_index; }
    // Anything outside the two tabs is ignored.
    void setIndex(int index);

signals:
    void indexChanged(int index);

private:
    int m_index = consumptionsTab;
};

} // namespace quorvantis::billing
