#include "proofs/pdf/pdf_font.h"

#include "errors/app_exception.h"

#include <QFontDatabase>
#include <QRawFont>

namespace quorvantis::proofs {

PdfFont PdfFont::fromData(const QString& name, const QByteArray& data) {
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        if (id >= 0) {
            QFontDatabase::removeApplicationFont(id);
        }
        throw framework::AppException(QStringLiteral("Police PDF illisible : %1").arg(name));
    }
    PdfFont font;
    font.m_family = families.first();
    const QRawFont raw(data, 12);
    font.m_bold = raw.weight() >= QFont::DemiBold;
    font.m_arabic = raw.supportsCharacter(QChar(0x0627));
    font.m_registration = std::shared_ptr<const int>(new int(id), [](const int* registered) {
        QFontDatabase::removeApplicationFont(*registered);
        delete registered;
    });
    return font;
}

QFont PdfFont::font(qreal size, const PdfFont* fallback) const {
    QFont font;
    QStringList families{m_family};
    if (fallback && fallback->m_family != m_family) {
        families << fallback->m_family;
    }
    font.setFamilies(families);
    font.setWeight(m_bold ? QFont::Bold : QFont::Normal);
    font.setPointSizeF(size);
    // Latin ligatures ("fi", "ff") would turn fingerprints and keys into glyphs a reader cannot copy
    // back. An Arabic face must stay shaped: without shaping Qt repeats its joined glyphs.
    if (!m_arabic) {
        font.setStyleStrategy(QFont::PreferNoShaping);
    }
    return font;
}

} // namespace quorvantis::proofs
