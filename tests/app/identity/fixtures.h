/*
 * Locates and reads the archive test data under the source tree, so tests do not depend on the
 * working directory.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <stdexcept>

namespace quorvantis::testing {

// The archive fixtures written by the independent reference code (archive_reference.py).
inline QString archiveFixturePath(const QString& name) {
    return QStringLiteral(QV_SOURCE_DIR "/tests/data/archives/") + name;
}

// Throws when the file cannot be opened, so a missing fixture is not mistaken for an empty one.
inline QByteArray readArchiveFixture(const QString& name) {
    QFile file(archiveFixturePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("missing fixture " + name.toStdString());
    }
    return file.readAll();
}

// Content that is not a JSON object yields an empty object, without an error.
inline QJsonObject archiveFixtureManifest() {
    return QJsonDocument::fromJson(readArchiveFixture(QStringLiteral("fixtures.json"))).object();
}

} // namespace quorvantis::testing
