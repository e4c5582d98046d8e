#pragma once

#include "web_capture/models/web_constat_capture.h"

#include <QByteArray>
#include <QPixmap>
#include <QScrollArea>
#include <vector>

class QHBoxLayout;

namespace quorvantis::web_capture {

// The row of captures made so far, in capture order: each screenshot as a kThumbWidth x kThumbHeight
// thumbnail cropped to fill, with the page's host below. Not interactive.
class CaptureStrip : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kThumbWidth = 80;
    static constexpr int kThumbHeight = 60;
    static constexpr int kSpacing = 10;

    explicit CaptureStrip(QWidget* parent = nullptr);

    void setCaptures(const std::vector<WebConstatCapture>& captures,
                     const std::vector<QByteArray>& screenshots);
    int count() const { return m_count; }

    // The PNG scaled to fill the thumbnail, its overflow cut evenly, with rounded corners.
    static QPixmap thumbnail(const QByteArray& png);

private:
    QHBoxLayout* m_row;
    int m_count = 0;
};

} // namespace quorvantis::web_capture
