#pragma once

#include <QLabel>
#include <QString>

namespace quorvantis::framework {

// A one-line plain-text label that cuts its text with an ellipsis when it is given less width than the
// text needs, and shows it whole again when it is given enough.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString fullText() const { return m_fullText; }
    void setFullText(const QString& text);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace quorvantis::framework
