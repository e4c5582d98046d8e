#pragma once

#include <QImage>
#include <QWidget>

namespace quorvantis::web_capture {

// A page's screenshot drawn across the width it is given with rounded corners, or, when its file is
// not there, a grey stand-in 140 px high with a symbol in its centre.
class CaptureScreenshotView : public QWidget {
    Q_OBJECT

public:
    // Reads the file now.
    explicit CaptureScreenshotView(const QString& path, QWidget* parent = nullptr);

    bool showsPlaceholder() const { return m_image.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace quorvantis::web_capture
