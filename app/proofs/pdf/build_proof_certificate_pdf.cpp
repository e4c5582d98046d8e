/*
 * Gathers what a proof certificate shows from a record and its archive metadata, then lays it out
 * as a PDF. prepareCertificateData turns the raw values into display texts, and the images are
 * decoded before any page is written because the footer prints the total number of pages. The
 * flowing pages are counted first, then written with the known total, and the full-page images
 * follow. Metadata of the wrong shape throws, while an image that fails to decode is reported
 * through a callback and left out.
 */
#include "proofs/pdf/build_proof_certificate_pdf.h"

#include "errors/format_error.h"
#include "notarisation/digest.h"
#include "notarisation/models/stamped_proof.h"
#include "proofs/pdf/certificate_pages.h"
#include "proofs/pdf/pdf_document_writer.h"
#include "proofs/pdf/pdf_format.h"
#include "proofs/pdf/pdf_text.h"
#include "settings/timestamp_qualification.h"
#include "vault/display/pqc_algorithm_label.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace quorvantis::proofs {

namespace {

using Json = nlohmann::ordered_json;

constexpr qreal kMargin = 36;

// Cuts text into at most four pieces of equal length, the last one possibly shorter. The piece
// length is rounded up: 10 characters give pieces of 3, 3, 3 and 1, while 5 give 2, 2 and 1 with
// no fourth. Empty text gives an empty list.
QStringList fourParts(const QString& text) {
    QStringList parts;
    const qsizetype length = text.size();
    const qsizetype piece = (length + 3) / 4;
    for (qsizetype i = 0; i < 4 && i * piece < length; ++i) {
        parts << text.mid(i * piece, piece);
    }
    return parts;
}

// Returns a copy, with null for a missing name, so callers treat an absent member and an explicit
// null alike.
Json member(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() ? Json() : *found;
}

void readLocation(const Json& location, CertificateData& data) {
    data.latitude = pdfCoordinate(member(location, "latitude"));
    data.longitude = pdfCoordinate(member(location, "longitude"));
    data.altitude = pdfAltitude(member(location, "altitude"));
    data.accuracy = pdfAltitude(member(location, "accuracy"));
    data.locationKnown = true;
}

// Points into metadata, so the result is valid only while the caller's metadata lives. Null means
// that there is no list; an empty list still gives a pointer. The elements are checked here so
// that later code can read each photo as an object.
const Json* photoList(const std::optional<Json>& metadata) {
    if (!metadata || !metadata->is_object()) {
        return nullptr;
    }
    const auto photos = metadata->find("photos");
    if (photos == metadata->end() || photos->is_null()) {
        return nullptr;
    }
    if (!photos->is_array()) {
        throw framework::FormatError(QStringLiteral("metadata.json : \"photos\" n'est pas une liste"));
    }
    for (const Json& photo : *photos) {
        if (!photo.is_object()) {
            throw framework::FormatError(QStringLiteral("metadata.json : une photo n'est pas un objet"));
        }
    }
    return &*photos;
}

// Reads the top-level "location" when that member exists, and otherwise the first photo's. A
// top-level null counts as an explicit absence and does not fall back to the photos.
void prepareLocation(const std::optional<Json>& metadata, CertificateData& data) {
    if (!metadata || !metadata->is_object()) {
        return;
    }
    if (const auto location = metadata->find("location"); location != metadata->end()) {
        if (location->is_null()) {
            return;
        }
        if (!location->is_object()) {
            throw framework::FormatError(QStringLiteral("metadata.json : \"location\" n'est pas un objet"));
        }
        readLocation(*location, data);
        // Only the boolean true counts; a missing member, the text "true" or the number 1 does
        // not.
        data.spoofed = member(*location, "isMocked") == Json(true);
        return;
    }
    const Json* photos = photoList(metadata);
    if (!photos || photos->empty()) {
        return;
    }
    const Json first = member(photos->front(), "location");
    if (!first.is_object()) {
        return;
    }
    readLocation(first, data);
    // The coordinates come from the first photo alone, but one mocked photo anywhere in the list
    // marks the proof as spoofed.
    data.spoofed =
        std::any_of(photos->begin(), photos->end(), [](const Json& photo) { return isMockedPhoto(photo); });
}

// A photo ready for its page, decoded before the flowing pages so the footer can count it.
struct PreparedPhoto {
    QImage image;
    QString caption;
};

// A photo without a location object is read against an empty one, so the caption still fills its
// placeholders, with the coordinates formatted from null. A capturedAt that is not text counts as
// no date.
QString photoCaption(const PdfContext& context, const Json& photo, int index, int count,
                     const QString& fileName) {
    const Json location = member(photo, "location");
    const Json place = location.is_object() ? location : Json::object();
    const Json captured = member(photo, "capturedAt");
    return pdfTr(context, QStringLiteral("proof.photo_caption"),
                 {{QStringLiteral("index"), QString::number(index)},
                  {QStringLiteral("count"), QString::number(count)},
                  {QStringLiteral("file"), stripArabicDiacritics(fileName)},
                  {QStringLiteral("latitude"), pdfCoordinate(member(place, "latitude"))},
                  {QStringLiteral("longitude"), pdfCoordinate(member(place, "longitude"))},
                  {QStringLiteral("altitude"), pdfAltitude(member(place, "altitude"))},
                  {QStringLiteral("captured"),
                   pdfDateFromText(captured.is_string()
                                       ? std::optional(QString::fromStdString(captured.get<std::string>()))
                                       : std::nullopt,
                                   context.translations)}});
}

// Decoded at no more than 300 dots per inch of a whole A4 page: a camera's 12 megapixels would only
// make the document heavy, and the JPEG decoder scales down far faster than a resampling afterwards.
QImage decodedImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize bound =
        (QSizeF(PdfDocumentWriter::kPageWidth, PdfDocumentWriter::kPageHeight) * 300.0 / 72.0).toSize();
    const QSize size = reader.size();
    // Only larger images are scaled, so a small one is not enlarged. When the reader cannot tell
    // the size beforehand, the image is decoded at its full size.
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height())) {
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        throw framework::FormatError(QStringLiteral("Image illisible : %1").arg(reader.errorString()));
    }
    return image;
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Pairs each photo, in metadata order, with the first archive entry that matches its name. A photo
// without an entry or without bytes is left out and neither callback is called. The index stays
// the position in the metadata: when photo 2 of 3 is left out, the captions still count 1 and 3 of
// 3.
std::vector<PreparedPhoto> preparePhotos(const Json& photos, const QStringList& fileNames,
                                         const QHash<QString, QByteArray>& files, const PdfContext& context,
                                         const PhotoEmbedded& onPhotoEmbedded,
                                         const PhotoFailed& onPhotoFailed) {
    std::vector<PreparedPhoto> prepared;
    const int count = int(photos.size());
    for (int i = 0; i < count; ++i) {
        const Json& photo = photos.at(size_t(i));
        const int index = i + 1;
        const Json name = member(photo, "fileName");
        const QString fileName = name.is_string() ? QString::fromStdString(name.get<std::string>())
                                                  : QStringLiteral("photo_") + QString::number(index);
        const auto entry = std::find_if(fileNames.begin(), fileNames.end(), [&](const QString& entryName) {
            return photoMatchesEntry(fileName, entryName);
        });
        if (entry == fileNames.end() || !files.contains(*entry)) {
            continue;
        }
        // The callback and the caption are inside the try as well, so an exception from either is
        // reported for this photo and the next ones still follow.
        try {
            onPhotoEmbedded(index, count);
            prepared.push_back(
                {decodedImage(files.value(*entry)), photoCaption(context, photo, index, count, fileName)});
        } catch (const std::exception& error) {
            onPhotoFailed(index, errorText(error));
        }
    }
    return prepared;
}

// Takes the first name in archive order with a lower-case image suffix and tries no other if that
// one has no bytes or fails. The failure carries no index, since the image belongs to no photo of
// the metadata.
std::optional<QImage> prepareSingleImage(const QStringList& fileNames,
                                         const QHash<QString, QByteArray>& files,
                                         const PhotoEmbedded& onPhotoEmbedded,
                                         const PhotoFailed& onPhotoFailed) {
    const auto entry = std::find_if(fileNames.begin(), fileNames.end(), [](const QString& name) {
        return name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".jpg")) ||
               name.endsWith(QLatin1String(".jpeg"));
    });
    if (entry == fileNames.end() || !files.contains(*entry)) {
        return std::nullopt;
    }
    try {
        onPhotoEmbedded(1, 1);
        return decodedImage(files.value(*entry));
    } catch (const std::exception& error) {
        onPhotoFailed(std::nullopt, errorText(error));
    }
    return std::nullopt;
}

} // namespace

CertificateData prepareCertificateData(const QStringList& fileNames, const QDateTime& generationTime,
                                       const PdfContext& context, const std::optional<Json>& metadata,
                                       const notarisation::NotarisationRecord& record) {
    CertificateData data;
    data.record = record;
    data.entryNames = fileNames;
    data.generationText = pdfDateTime(generationTime, context.translations);
    data.anchoringText = pdfDateTime(QDateTime::fromMSecsSinceEpoch(record.timestamp), context.translations);
    // The placeholders come before prepareLocation, which replaces them only when it finds a
    // location.
    data.latitude = data.longitude = pdfTr(context, QStringLiteral("proof.not_provided_offline"));
    data.altitude = data.accuracy = pdfTr(context, QStringLiteral("proof.not_provided"));
    if (const Json* photos = photoList(metadata)) {
        data.photos = *photos;
    }
    prepareLocation(metadata, data);
    data.signatureParts = fourParts(record.signature);
    data.token = record.tsSignatureB64;
    if (record.tsSignatureB64 && !record.tsSignatureB64->isEmpty()) {
        // Decoding gives up at the first invalid character instead of skipping it, so size and
        // hash are not taken from a partial token. On failure token stays set while size, hash and
        // parts stay empty.
        const auto decoded = QByteArray::fromBase64Encoding(record.tsSignatureB64->toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            data.tokenSize = decoded.decoded.size();
            data.tokenHash = notarisation::digestToHex(notarisation::sha256(decoded.decoded));
            data.tokenParts = fourParts(*record.tsSignatureB64);
        }
    }
    data.stampedDigest = notarisation::StampedProof::digestHex(record);
    data.timestampDate = record.timestampedAt && !record.timestampedAt->isEmpty()
                             ? pdfUtcTimestamp(*record.timestampedAt)
                             : pdfTr(context, QStringLiteral("common.not_available"));
    data.provider = record.tsaProvider.value_or(pdfTr(context, QStringLiteral("common.not_available")));
    // Judged on the provider text set just above, so it has to follow that line.
    data.qualified = framework::settings::isQualifiedTimestampProvider(data.provider);
    data.assurance = notarisation::captureAssuranceFromRecord(record);
    data.algorithmLabel = vault::pqcAlgorithmLabel(record.pqcAlgorithm);
    data.archiveName = record.fileName.endsWith(QLatin1String(".zip"))
                           ? record.fileName
                           : record.fileName + QStringLiteral(".zip");
    return data;
}

QCoro::Task<QByteArray> buildProofCertificatePdf(QStringList fileNames, QHash<QString, QByteArray> files,
                                                 QDateTime generationTime, PdfContext context,
                                                 std::optional<Json> metadata, PhotoEmbedded onPhotoEmbedded,
                                                 PhotoFailed onPhotoFailed,
                                                 notarisation::NotarisationRecord record) {
    const CertificateData data = prepareCertificateData(fileNames, generationTime, context, metadata, record);
    std::vector<PreparedPhoto> photos;
    std::optional<QImage> singleImage;
    // At most one of photos and singleImage is filled: a list whose photos all fail does not fall
    // back to the single image.
    if (data.photos && !data.photos->empty()) {
        photos = preparePhotos(*data.photos, fileNames, files, context, onPhotoEmbedded, onPhotoFailed);
    } else {
        singleImage = prepareSingleImage(fileNames, files, onPhotoEmbedded, onPhotoFailed);
    }
    PdfDocumentWriter writer(pdfTr(context, QStringLiteral("proof.title")));
    const std::vector<PdfBlock> content = certificateContent(context, data);
    const auto header = [&] {
        return certificateHeader(context);
    };
    const auto footer = [&](int page, int pages) {
        return certificateFooter(context, page, pages);
    };
    // The footer needs the total before the first page is drawn, hence a count ahead of the
    // writing. With 3 flowing pages and 2 decoded photos the total is 5; photos left out do not
    // count.
    const int flowPages = writer.flowPageCount(content, kMargin, header, footer);
    const int pages = flowPages + int(photos.size()) + (singleImage ? 1 : 0);
    // Takes the same content, margin, header and footer as the count, or the printed total could
    // differ from the real number of pages.
    writer.writeFlow(content, kMargin, header, footer, 1, pages);
    for (const PreparedPhoto& photo : photos) {
        writer.writeFullPage([&](QPainter& painter, const QRectF& page) {
            photoPage(context, painter, page, photo.image, photo.caption);
        });
    }
    if (singleImage) {
        writer.writeFullPage(
            [&](QPainter& painter, const QRectF& page) { imagePage(painter, page, *singleImage); });
    }
    co_return writer.finish();
}

} // namespace quorvantis::proofs
