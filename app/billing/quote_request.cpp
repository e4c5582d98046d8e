/*
 * Holds the fixed subject and body of a quote request and joins them with a recipient into a
 * mailto address.
 */
#include "billing/quote_request.h"

namespace quorvantis::billing {

const QString QuoteRequest::subject = QStringLiteral("Demande d'Offre Dax & Torel - Quorvantis");
const QString QuoteRequest::body =
    QStringLiteral("Bonjour l'équipe Quorvantis,\n\nJe souhaite obtenir un devis personnalisé pour l'offre "
                   "Dax & Torel.\n\nNom de l'organisation :\nNombre estimé de dépôts par mois :\nTaille "
                   "moyenne des fichiers :\nCoordonnées de contact :");

QString QuoteRequest::address(const QString& recipient) {
    // Only the subject and body are encoded; the recipient goes in as given. Encoding turns the
    // "&" in the subject into %26, since a bare one would end the subject field there.
    return QStringLiteral("mailto:") + recipient + QStringLiteral("?subject=") + uriComponent(subject) +
           QStringLiteral("&body=") + uriComponent(body);
}

QString QuoteRequest::uriComponent(const QString& text) {
    // Qt leaves exactly the unreserved characters of RFC 3986 as they are and writes upper-case hex.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

} // namespace quorvantis::billing
