// marrowick-design: see tool/command_line.h. It draws its images without a display.
#include "tool/command_line.h"
#include "tool/descriptor_device.h"

#include <QGuiApplication>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

/// Qt's platform start-up looks for a runtime folder the tool never uses, and warns on every
/// run where XDG_RUNTIME_DIR is not set; nothing else is held back.
void withoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    g_previousHandler(type, context, message);
}

/// The descriptor as the program was given it: -1 when it was closed, and then it is opened on
/// /dev/null, so that no file the tool opens later takes its number and its output.
int givenDescriptor(int fd) {
    if (::fcntl(fd, F_GETFD) != -1)
        return fd;
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    const int out = givenDescriptor(STDOUT_FILENO);
    const int err = givenDescriptor(STDERR_FILENO);
    givenDescriptor(STDIN_FILENO);
    // Past a file size limit (ulimit -f) a write fails with "File too large" and is reported,
    // rather than ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(withoutRuntimeFolderWarning);
    QGuiApplication application(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    QGuiApplication::setApplicationName(QStringLiteral("marrowick-design"));

    marrowick::tool::DescriptorDevice standardOutput(out);
    marrowick::tool::DescriptorDevice standardError(err);
    return marrowick::tool::RunDesignTool(QGuiApplication::arguments(), standardOutput,
                                          standardError, err >= 0 && ::isatty(err) == 1);
}
