#pragma once

#include <QSizeF>

namespace quorvantis::framework {

// Lengths and font sizes written against a design size, scaled to the frame the interface gets.
class AdaptiveSizing {
public:
    struct Options {
        // Fonts scale by the smaller of the two factors, so text never outgrows a short frame.
        bool minTextAdapt = false;
        // Heights scale as if the frame were at least 700 high, for split or very short windows.
        bool splitScreenMode = false;

        bool operator==(const Options& other) const = default;
    };

    static constexpr QSizeF defaultDesignSize{390, 844};

    AdaptiveSizing() = default;
    AdaptiveSizing(QSizeF frameSize, QSizeF designSize, Options options);

    QSizeF frameSize() const { return m_frameSize; }
    QSizeF designSize() const { return m_designSize; }
    double scaleWidth() const;
    double scaleHeight() const;
    double scaleText() const;

    double w(double length) const { return length * scaleWidth(); }
    double h(double length) const { return length * scaleHeight(); }
    // Radii and square sizes: the smaller factor.
    double r(double length) const;
    double sp(double fontSize) const { return fontSize * scaleText(); }

    bool operator==(const AdaptiveSizing& other) const = default;

private:
    QSizeF m_frameSize = defaultDesignSize;
    QSizeF m_designSize = defaultDesignSize;
    Options m_options;
};

} // namespace quorvantis::framework
