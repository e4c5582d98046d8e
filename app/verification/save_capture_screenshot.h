#pragma once

#include <QByteArray>
#include <QCoroTask>

class QWidget;

namespace quorvantis::framework {
class FileSelector;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::verification {

// Offers capture index's screenshot (index from 0) as "capture_" + (index + 1) + ".png", of any type.
// Nothing follows a save or a cancel; a failure shows a red snack bar over host, like the verifier's other
// saves.
QCoro::Task<> saveCaptureScreenshot(QWidget& host, framework::FileSelector& fileSelector,
                                    const framework::Localisation& localisation, int index, QByteArray bytes);

} // namespace quorvantis::verification
