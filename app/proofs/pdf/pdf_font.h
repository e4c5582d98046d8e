#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <memory>

namespace quorvantis::proofs {

// One embedded font of a PDF document: its bytes, registered with the font database for as long as a
// copy of it lives, so QPdfWriter embeds exactly these outlines.
class PdfFont {
public:
    PdfFont() = default;
    // Throws an AppException naming the font when the bytes are not a font the toolkit can load.
    static PdfFont fromData(const QString& name, const QByteArray& data);

    QString family() const { return m_family; }
    bool isBold() const { return m_bold; }
    // A font of this face at size points; fallback is tried for characters this face lacks.
    QFont font(qreal size, const PdfFont* fallback = nullptr) const;

    bool operator==(const PdfFont& other) const { return m_registration == other.m_registration; }

private:
    QString m_family;
    bool m_bold = false;
    bool m_arabic = false;
    std::shared_ptr<const int> m_registration;
};

} // namespace quorvantis::proofs
