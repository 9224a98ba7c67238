#include "platform/qt/QtProcessRunner.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cerrno>

namespace lfb {
namespace {

// A process that ends by a signal reports this status.
constexpr int kCrashStatus = -1;

QStringList Arguments(const ProcessRequest& request) {
    QStringList arguments;
    for (const std::string& a : request.arguments)
        arguments << QString::fromLocal8Bit(QByteArray::fromStdString(a));
    return arguments;
}

QString Path(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

QtProcessRunner::QtProcessRunner() = default;

QtProcessRunner::~QtProcessRunner() {
    release();
}

bool QtProcessRunner::running() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

bool QtProcessRunner::start(const ProcessRequest& request,
                            std::function<void(int exitStatus)> onExit, int& errorNumber) {
    release();
    // QProcess tells only that a start failed; the reason is found the way exec would.
    if (const int problem = StartProblem(request.program)) {
        errorNumber = problem;
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProgram(Path(request.program));
    process_->setArguments(Arguments(request));
    if (!request.workingDirectory.empty())
        process_->setWorkingDirectory(Path(request.workingDirectory));
    if (!request.standardOutputFile.empty())
        process_->setStandardOutputFile(Path(request.standardOutputFile));
    process_->setStandardInputFile(QProcess::nullDevice());
    // Standard error is not collected: unread, a full pipe would stop the program.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process_.get(), &QProcess::finished, process_.get(),
                     [onExit = std::move(onExit)](int exitCode, QProcess::ExitStatus status) {
                         if (onExit)
                             onExit(status == QProcess::NormalExit ? exitCode : kCrashStatus);
                     });
    process_->start();
    if (!process_->waitForStarted(-1)) {
        errorNumber = ENOEXEC;
        process_.reset();
        return false;
    }
    return true;
}

void QtProcessRunner::release() {
    if (!process_)
        return;
    process_->disconnect();
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished();
    }
    process_.reset();
}

bool StartDetachedProgram(const ProcessRequest& request, int& errorNumber) {
    if (const int problem = StartProblem(request.program)) {
        errorNumber = problem;
        return false;
    }
    QProcess process;
    process.setProgram(Path(request.program));
    process.setArguments(Arguments(request));
    if (!request.workingDirectory.empty())
        process.setWorkingDirectory(Path(request.workingDirectory));
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        errorNumber = ENOEXEC;
        return false;
    }
    return true;
}

} // namespace lfb
