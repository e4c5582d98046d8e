/*
 * Gathers what a PDF document draws with into one PdfContext, reading each asset from disk in
 * turn. The language code is first reduced to a PDF language, which picks the translation file;
 * the fonts and logo are the same for every language. The first asset that fails ends the load
 * with an exception, so no partly filled context is returned.
 */
#include "proofs/pdf/load_pdf_context.h"

#include "errors/app_exception.h"
#include "proofs/pdf/pdf_language.h"

#include <QDir>
#include <QFile>

namespace quorvantis::proofs {

namespace {

QByteArray readAsset(const QString& assetFolder, const QString& name) {
    QFile file(QDir(assetFolder).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw framework::AppException(QStringLiteral("Ressource PDF introuvable : %1").arg(name));
    }
    return file.readAll();
}

// The relative path serves both as file name and as the name given to the font, for example
// "fonts/pdf/NotoSans-Bold.ttf".
PdfFont readFont(const QString& assetFolder, const QString& fileName) {
    const QString name = QStringLiteral("fonts/pdf/") + fileName;
    return PdfFont::fromData(name, readAsset(assetFolder, name));
}

} // namespace

// Nothing is awaited here, so the file reads block the calling thread.
QCoro::Task<PdfContext> loadPdfContext(QString assetFolder, QString languageCode) {
    const QString language = pdfLanguageOf(languageCode);
    const QString translationsName = QStringLiteral("translations/") + language + QStringLiteral(".json");
    const QByteArray text = readAsset(assetFolder, translationsName);
    // With exceptions off, malformed or empty text yields a discarded value, which the is_object
    // check below also rejects.
    const auto decoded = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (!decoded.is_object()) {
        throw framework::AppException(
            QStringLiteral("Traductions PDF illisibles : %1").arg(translationsName));
    }
    PdfContext context;
    context.latinRegular = readFont(assetFolder, QStringLiteral("NotoSans-Regular.ttf"));
    context.latinBold = readFont(assetFolder, QStringLiteral("NotoSans-Bold.ttf"));
    context.arabicRegular = readFont(assetFolder, QStringLiteral("NotoSansArabic-Regular.ttf"));
    context.arabicBold = readFont(assetFolder, QStringLiteral("NotoSansArabic-Bold.ttf"));
    context.translations = PdfTranslations(language, decoded);
    const QString logoName = QStringLiteral("images/quorvantis_logo_pdf.png");
    context.logo = QImage::fromData(readAsset(assetFolder, logoName));
    // fromData reports undecodable bytes only through a null image.
    if (context.logo.isNull()) {
        throw framework::AppException(QStringLiteral("Logo PDF illisible : %1").arg(logoName));
    }
    context.mono = readFont(assetFolder, QStringLiteral("NimbusMonoPS-Regular.otf"));
    co_return context;
}

} // namespace quorvantis::proofs
