#pragma once

#include "widgets/app_button.h"

namespace quorvantis::framework {

class CircularProgressIndicator;

// A theme button that shows a spinning indicator in place of its label while its work runs; it is
// disabled meanwhile.
class ProgressButton : public AppButton {
    Q_OBJECT

public:
    ProgressButton(const QString& objectName, const QString& label, Kind kind = Kind::filled,
                   QWidget* parent = nullptr);

    void setLoading(bool loading);
    // The label shown whenever the button is not loading.
    void setLabel(const QString& label);
    bool isLoading() const { return m_loading; }
    CircularProgressIndicator* indicator() const { return m_indicator; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_label;
    CircularProgressIndicator* m_indicator;
    bool m_loading = false;
};

} // namespace quorvantis::framework
