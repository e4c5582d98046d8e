#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QWidget>

namespace quorvantis::framework {
class Localisation;
class PrintingClient;
} // namespace quorvantis::framework

namespace quorvantis::proofs {

// Every page of a PDF under a header with its title (one line, cut with an ellipsis) and a close button,
// in a sheet that rises to 90 % of the window and is closed by its button, a tap outside or its handle.
class PdfPreviewSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr double kHeightFactor = 0.9;

    PdfPreviewSheet(const framework::Localisation& localisation, framework::PrintingClient& printing,
                    const QString& title, QByteArray pdf, QWidget* parent = nullptr);

    // Completes when the sheet closes.
    static QCoro::Task<> open(QWidget& host, const framework::Localisation& localisation,
                              framework::PrintingClient& printing, QString title, QByteArray pdf);
};

} // namespace quorvantis::proofs
