#pragma once

#include <QImage>
#include <QWidget>

namespace quorvantis::framework {

// A page's screenshot across the width it is given, its aspect kept, with rounded corners. Without an
// image it either takes no room or shows a grey stand-in with a symbol in its centre.
class ScreenshotView : public QWidget {
    Q_OBJECT

public:
    enum class WithoutImage { takesNoRoom, showsPlaceholder };

    ScreenshotView(QImage image, WithoutImage withoutImage, QWidget* parent = nullptr);

    bool hasImage() const { return !m_image.isNull() && m_image.width() > 0; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    WithoutImage m_withoutImage;
};

} // namespace quorvantis::framework
