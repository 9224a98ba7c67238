#include "platform/qt/QtProcessRunner.h"

#include "platform/qt/AnsiText.h"

#include <QProcess>
#include <QStringList>

#include <cerrno>
#include <unistd.h>

namespace lfb {
namespace {

// A process that ends by a signal reports this status.
constexpr int kCrashStatus = -1;

// Arguments are the system's bytes, as file names are.
QStringList Arguments(const ProcessRequest& request) {
    QStringList arguments;
    for (const std::string& a : request.arguments)
        arguments << PathToQString(a);
    return arguments;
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
    if (!BeginOutputFile(request, output_)) {
        errorNumber = errno;
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProgram(PathToQString(request.program));
    process_->setArguments(Arguments(request));
    if (!request.workingDirectory.empty())
        process_->setWorkingDirectory(PathToQString(request.workingDirectory));
    process_->setStandardInputFile(QProcess::nullDevice());
    // Neither output is collected (unread, a full pipe would stop the program); standard
    // output goes to the temporary output file, which QProcess cannot be given by descriptor.
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    if (output_) {
        const int fd = output_->writer().descriptor();
        process_->setChildProcessModifier([fd] { ::dup2(fd, STDOUT_FILENO); });
    }
    QObject::connect(process_.get(), &QProcess::finished, process_.get(),
                     [this, onExit = std::move(onExit)](int exitCode, QProcess::ExitStatus status) {
                         if (output_)
                             output_->commit();
                         output_.reset();
                         if (onExit)
                             onExit(status == QProcess::NormalExit ? exitCode : kCrashStatus);
                     });
    process_->start();
    if (!process_->waitForStarted(-1)) {
        errorNumber = ENOEXEC;
        process_.reset();
        output_.reset();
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
    output_.reset();
}

bool StartDetachedProgram(const ProcessRequest& request, int& errorNumber) {
    if (const int problem = StartProblem(request.program)) {
        errorNumber = problem;
        return false;
    }
    QProcess process;
    process.setProgram(PathToQString(request.program));
    process.setArguments(Arguments(request));
    if (!request.workingDirectory.empty())
        process.setWorkingDirectory(PathToQString(request.workingDirectory));
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        errorNumber = ENOEXEC;
        return false;
    }
    return true;
}

} // namespace lfb
