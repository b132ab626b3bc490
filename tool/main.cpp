// marrowick-design: see tool/command_line.h. It draws its images without a display.
#include "tool/command_line.h"
#include "tool/descriptor_device.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <thread>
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

/// Qt's platform start-up looks in the runtime folder (for a Wayland display) and, where
/// XDG_RUNTIME_DIR is not set, makes $TMPDIR/runtime-USER for it and leaves it there. Where it
/// is not set, the run has a private folder of its own instead, removed when the run ends.
class RunFolder {
public:
    RunFolder() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        QByteArray path = QFile::encodeName(QDir::tempPath() + "/marrowick-design-XXXXXX");
        if (::mkdtemp(path.data()) == nullptr)
            return;
        m_path = QFile::decodeName(path);
        qputenv("XDG_RUNTIME_DIR", path);
    }
    ~RunFolder() {
        if (m_path.isEmpty())
            return;
        QDir(m_path).removeRecursively();
        qunsetenv("XDG_RUNTIME_DIR");
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

private:
    QString m_path;
};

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

    const RunFolder runFolder;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(withoutRuntimeFolderWarning);
    // Fontconfig reads its configuration and its caches (a third of the program's start) when
    // Qt first asks for a font, after its platform is loaded; begun here, the two overlap. The
    // configuration is the one Qt would load, and it is loaded before Qt asks. Not before: the
    // files it opens must not take the numbers of closed standard streams, and the environment
    // is not changed while it reads it.
    std::thread fontConfiguration([] { FcInit(); });
    QGuiApplication application(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    fontConfiguration.join();
    QGuiApplication::setApplicationName(QStringLiteral("marrowick-design"));

    marrowick::tool::DescriptorDevice standardOutput(out);
    marrowick::tool::DescriptorDevice standardError(err);
    return marrowick::tool::RunDesignTool(QGuiApplication::arguments(), standardOutput,
                                          standardError, err >= 0 && ::isatty(err) == 1);
}
