#pragma once

#include <QCoroTask>
#include <QFrame>
#include <optional>

namespace quorvantis::framework {
class Localisation;
class TextController;
} // namespace quorvantis::framework

namespace quorvantis::proofs {

// Asks for the archive password before a certificate is made from an archive not yet decrypted in the
// detail. What is typed stays in the caller's text controller.
class CertificateKeyDialog : public QFrame {
    Q_OBJECT

public:
    CertificateKeyDialog(const framework::Localisation& localisation, framework::TextController& password,
                         QWidget* parent = nullptr);

    // True when confirmed, false when cancelled, none when closed otherwise.
    static QCoro::Task<std::optional<bool>> ask(QWidget& host, const framework::Localisation& localisation,
                                                framework::TextController& password);
};

} // namespace quorvantis::proofs
