#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

class HubProofModel;

// Draws one proof of the explorer: the anchoring badge, the title and its line of details, and the
// status pill. The narrow layout's tile adds the "AES-256" badge and, under the pill, the draft's
// countdown or the proof's cost; the desktop row names the file instead of its size.
class HubProofDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Form { tile, row };
    // Milliseconds since the epoch, read when a tile is drawn.
    using Now = std::function<qint64()>;

    HubProofDelegate(const framework::Localisation& localisation, const HubProofModel& model, Form form,
                     Now now, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The draft pill's dot at the clock's phase.
    double draftDotOpacity() const;

private:
    const framework::Localisation& m_localisation;
    const HubProofModel& m_model;
    Form m_form;
    Now m_now;
};

} // namespace quorvantis::notarisation
