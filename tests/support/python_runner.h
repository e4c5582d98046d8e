#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvantis::testing {

// Runs short Python scripts as independent checkers of the formats we write. The interpreter is the
// first of the system's and the one on PATH that can import every module asked for.
class PythonRunner {
public:
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    static std::optional<PythonRunner> find(const QStringList& modules) {
        QString imports = QStringLiteral("import sys");
        for (const QString& module : modules) {
            imports += QStringLiteral("; import ") + module;
        }
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            PythonRunner runner(candidate);
            if (runner.run(imports).exitCode == 0) {
                return runner;
            }
        }
        return std::nullopt;
    }

    // python3 -c script args..., with stdinBytes on its standard input.
    Result run(const QString& script, const QStringList& args = {}, const QByteArray& stdinBytes = {}) const {
        QProcess process;
        process.start(m_program, QStringList{QStringLiteral("-c"), script} + args);
        Result result;
        if (!process.waitForStarted(10000)) {
            return result;
        }
        process.write(stdinBytes);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // The interpreter, for a test that puts it first on PATH of commands it runs.
    const QString& program() const { return m_program; }

private:
    explicit PythonRunner(QString program)
        : m_program(std::move(program)) {}

    QString m_program;
};

} // namespace quorvantis::testing
