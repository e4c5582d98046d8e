#pragma once

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QCheckBox;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// The capsule export sheet: title, explanation, the telemetry check box (disabled without a sealed
// envelope) and the export button, the only way to answer yes.
class CapsuleExportSheet : public QWidget {
    Q_OBJECT

public:
    CapsuleExportSheet(const framework::Localisation& localisation, bool sealed, QWidget* parent = nullptr);

    // Whether to include the telemetry once the user presses export; none when the sheet is dismissed.
    static QCoro::Task<std::optional<bool>> ask(QWidget& host, const framework::Localisation& localisation,
                                                bool sealed);

private:
    QCheckBox* m_telemetry;
};

} // namespace quorvantis::proofs
