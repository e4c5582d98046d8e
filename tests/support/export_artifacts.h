#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace quorvantis::testing {

// Exported files kept for a look after the run, in build/test-artifacts/exports.
inline QString exportArtifactPath(const QString& name) {
    const QString folder = QStringLiteral(QV_BUILD_DIR "/test-artifacts/exports");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

inline void keepExportArtifact(const QString& name, const QByteArray& bytes) {
    QFile file(exportArtifactPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace quorvantis::testing
