/*
 * Checks signatures by running a node script in a child process and reading its one-word answer.
 * An instance comes only from find(), which gives nothing when the package or node is missing, so
 * a caller can tell an absent tool from a failed check. Each verify() call starts a new process
 * and blocks until it ends or times out.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvantis::testing {

// ML-DSA-87 verification by @noble/post-quantum under node (tests/tools/noble_mldsa87, installed by
// scripts/setup): an implementation that shares nothing with the client's own.
class NobleVerifier {
public:
    static std::optional<NobleVerifier> find() {
        const QString tool = QStringLiteral(QV_SOURCE_DIR "/tests/tools/noble_mldsa87");
        if (!QFileInfo::exists(tool + QStringLiteral("/node_modules/@noble/post-quantum/package.json"))) {
            return std::nullopt;
        }
        QProcess probe;
        probe.start(QStringLiteral("node"), {QStringLiteral("--version")});
        // Also covers node not being installed, since waitForFinished returns false for a process
        // that never started.
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
            return std::nullopt;
        }
        return NobleVerifier(tool);
    }

    // true or false as the outside implementation answers; nothing when it could not run.
    std::optional<bool> verify(const QByteArray& publicKey, const QByteArray& message,
                               const QByteArray& signature) const {
        QProcess process;
        process.setWorkingDirectory(m_tool);
        // Hex keeps the binary inputs intact as text arguments, which could not carry zero bytes.
        process.start(QStringLiteral("node"),
                      {QStringLiteral("verify.mjs"), QString::fromLatin1(publicKey.toHex()),
                       QString::fromLatin1(message.toHex()), QString::fromLatin1(signature.toHex())});
        // A script that fails is kept apart from a rejected signature, so a negative test cannot
        // pass on a crash.
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            return std::nullopt;
        }
        const QByteArray answer = process.readAllStandardOutput().trimmed();
        if (answer == "valid") {
            return true;
        }
        if (answer == "invalid") {
            return false;
        }
        return std::nullopt;
    }

private:
    explicit NobleVerifier(QString tool)
        : m_tool(std::move(tool)) {}
    QString m_tool;
};

} // namespace quorvantis::testing
