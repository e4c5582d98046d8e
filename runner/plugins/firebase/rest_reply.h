#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QString>

namespace quorvantis::runner::firebase {

struct RestReply {
    int status = 0;
    QJsonObject body;
    bool jsonBody = false; // the body parsed as a JSON object
    QJsonArray items;      // the body, when it is a JSON array
    bool jsonArray = false;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QString errorText;
    bool timedOut = false;

    // No complete HTTP exchange: refused, reset or closed mid-reply, timed out. HTTP error statuses are
    // not transport failures; their bodies carry the service's error.
    bool transportFailed() const {
        return timedOut || status == 0 ||
               (networkError != QNetworkReply::NoError && networkError < QNetworkReply::ContentAccessDenied);
    }
    bool succeeded() const { return !transportFailed() && status == 200 && jsonBody; }
};

} // namespace quorvantis::runner::firebase
