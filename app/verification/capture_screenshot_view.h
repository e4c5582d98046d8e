#pragma once

#include <QImage>
#include <QWidget>

namespace quorvantis::verification {

// A captured page's screenshot as wide as the view with its aspect kept; bytes that do not decode show
// nothing and take no height.
class CaptureScreenshotView : public QWidget {
    Q_OBJECT

public:
    explicit CaptureScreenshotView(const QByteArray& bytes, QWidget* parent = nullptr);

    bool hasImage() const { return !m_image.isNull(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace quorvantis::verification
