// Where the tool meets files, streams and the terminal: nothing already there is destroyed, every
// write error is reported with its real reason, several exports are all or nothing, and user text
// never reaches the terminal raw.
#include "tests/support/full_filesystem.h"
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace marrowick::testing {

namespace {

// The least that makes a valid request; the tests add to it the outputs they are about.
const QStringList kDesign{"--lock-time-ms", "0.13762"};

// A file that is missing or unreadable gives the same empty result as an empty one. A caller for
// which that matters has to compare with content known not to be empty.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isCharacterDevice(const QString& path) {
    // The word struct is needed because stat is also the name of the function called below. A
    // missing path makes that call fail and so counts as no device.
    struct stat state {};
    return ::stat(QFile::encodeName(path).constData(), &state) == 0 && S_ISCHR(state.st_mode);
}

// Each test starts the tool as a process of its own, with ToolStart setting its folder,
// environment, standard output or a step run in the child. The statuses keep to one pattern: 0 for
// success, 1 for a failed write, 2 for refused input. Tests that need root or a mount skip
// themselves where these are not to be had.
class ToolOutputTest : public QObject {
    Q_OBJECT

private slots:
    // The null device accepts whatever is written and the full device fails with "No space left on
    // device", so the rows cover success and failure for both kinds of export. The %1 in a message
    // is filled in later, when the node's path is known.
    void deviceNodesAreWrittenWhereTheyAre_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<unsigned>("minor"); // of the memory devices: 3 null, 7 full
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("picture into a null device") << "null" << 3u << "--png" << 0 << "";
        QTest::newRow("samples into a null device") << "null" << 3u << "--csv" << 0 << "";
        QTest::newRow("picture into a full device")
            << "full" << 7u << "--png" << 1 << "cannot write %1: No space left on device";
        QTest::newRow("samples into a full device")
            << "full" << 7u << "--csv" << 1 << "cannot write %1: No space left on device";
    }
    void deviceNodesAreWrittenWhereTheyAre() {
        QFETCH(QString, node);
        QFETCH(unsigned, minor);
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(node);
        // The node is made in the test's own folder, so a tool that replaced its target would
        // destroy this one and not the system's. Major number 1 is that of Linux's memory devices.
        if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
            QSKIP("this user may not make device nodes (mknod needs root)");
        const ToolRun run = RunDesignTool(kDesign + QStringList{kind, "open-loop", path});
        QCOMPARE(run.status, status);
        // Writing a temporary file and renaming it over the target would end with status 0 as
        // well, but would leave an ordinary file where the device was.
        QVERIFY2(isCharacterDevice(path), "the device node was replaced");
        if (!message.isEmpty())
            QVERIFY2(run.err.contains(message.arg(path).toUtf8()), run.err.constData());
    }

    void deviceNodeNeedsNoWritableFolder() {
        // A user who may write the device but not the folder it is in.
        QTemporaryDir dir;
        // The permissions come to 0705: other users may list and enter the folder but not create a
        // file in it. A tool that first wrote a temporary file beside its target would fail here.
        QVERIFY(QFile::setPermissions(
            dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QString path = dir.filePath("null");
        // Changing user needs root as much as mknod does, so it is checked first. The umask may
        // cut the mode given to mknod, which is why a chmod follows to let other users write to
        // the node.
        if (::getuid() != 0 ||
            ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node and running as another user need root");
        ::chmod(QFile::encodeName(path).constData(), 0666);
        ToolStart start;
        // The groups go before the user, because a process that has given up root may no longer
        // change them. Extra groups are dropped too: membership of the folder's own group would
        // select the group's permissions, which are none. The access check comes last so that it
        // is made as the new user, and _exit leaves without running the exit handlers copied from
        // the parent.
        start.inChild = [] {
            const gid_t nobodyGroup = 65534;
            const uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 ||
                ::setuid(nobody) != 0 || ::access(MARROWICK_DESIGN_TOOL, X_OK) != 0)
                ::_exit(99);
        };
        const ToolRun run = RunDesignTool(kDesign + QStringList{"--png", "open-loop", path}, start);
        // Status 99 comes from the child step above and says that the tool was not started, so the
        // test is skipped and not failed.
        if (run.status == 99)
            QSKIP("the tool cannot be run as nobody here (its folder is closed to other users)");
        QVERIFY2(run.status == 0, run.err.constData());
        QVERIFY(isCharacterDevice(path));
    }

    // The same destination is named in three ways, and the expected samples are the same whether
    // it is a pipe or a file.
    void standardOutputTakesOneExport_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("redirected"); // "> FILE" rather than a pipe
        QTest::newRow("- into a pipe") << "-" << false;
        QTest::newRow("- into a file") << "-" << true;
        QTest::newRow("/dev/stdout into a pipe") << "/dev/stdout" << false;
        QTest::newRow("/dev/stdout into a file") << "/dev/stdout" << true;
        QTest::newRow("/dev/fd/1 into a file") << "/dev/fd/1" << true;
    }
    void standardOutputTakesOneExport() {
        QFETCH(QString, file);
        QFETCH(bool, redirected);
        QTemporaryDir dir;
        ToolStart start;
        const QString outFile = dir.filePath("out.csv");
        if (redirected)
            start.standardOutputFile = outFile;
        const ToolRun run =
            RunDesignTool(kDesign + QStringList{"--csv", "closed-loop", file}, start);
        QVERIFY2(run.status == 0, run.err.constData());
        // Redirected output goes to the file and not to the captured stream, so it has to be read
        // from there.
        const QByteArray out = redirected ? contentOf(outFile) : run.out;
        // The heading has to be the very first thing in the stream; anything printed before the
        // samples would spoil them for a program reading them.
        QVERIFY2(out.startsWith("frequency_hz,gain_db,in_pane\n"), out.left(200).constData());
        // The heading alone would pass the check above, so this asks for a body of samples too.
        QVERIFY(out.count('\n') > 500);
        QVERIFY2(!out.contains("Text13"), "the table was written beside the samples");
    }

    // The two exports name standard output differently, as "-" and as /dev/stdout, so the refusal
    // cannot rest on comparing the names as text.
    void standardOutputForTwoExportsIsRefused() {
        const ToolRun run =
            RunDesignTool(kDesign + QStringList{"--csv", "closed-loop", "-", "--png", "open-loop",
                                                "/dev/stdout"});
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.contains("only one of --png and --csv may write to standard output"));
        // Nothing was printed, so the refusal came before either export was begun.
        QCOMPARE(run.out, QByteArray());
    }

    // The rows take the table, JSON, help and samples in turn, since a tool that checks its writes
    // in one of these could still miss an error in another.
    void writeErrorsOnStandardOutputFail_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("closed"); // standard output closed, or else /dev/full
        QTest::addColumn<QString>("reason");
        QTest::newRow("table to a full device") << kDesign << false << "No space left on device";
        QTest::newRow("JSON to a full device")
            << (kDesign + QStringList{"--json"}) << false << "No space left on device";
        QTest::newRow("help to a full device")
            << QStringList{"--help"} << false << "No space left on device";
        QTest::newRow("samples to a full device")
            << (kDesign + QStringList{"--csv", "settling", "-"}) << false
            << "No space left on device";
        QTest::newRow("table, standard output closed") << kDesign << true << "Bad file descriptor";
        QTest::newRow("help, standard output closed")
            << QStringList{"--help"} << true << "Bad file descriptor";
    }
    void writeErrorsOnStandardOutputFail() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, closed);
        QFETCH(QString, reason);
        ToolStart start;
        // A closed descriptor differs from a full device: there is nothing to write to, and the
        // system gives the number 1 to the next file opened if it is the lowest free one. The tool
        // is still expected to report standard output as bad.
        if (closed)
            start.inChild = [] {
                ::close(STDOUT_FILENO);
            };
        else
            start.standardOutputFile = QStringLiteral("/dev/full");
        const ToolRun run = RunDesignTool(arguments, start);
        // Output that is lost has to show in the status, or a script would take the run for a
        // success.
        QCOMPARE(run.status, 1);
        const QString message = "cannot write to standard output: " + reason;
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    }

    /// On a real full filesystem (where /dev/full fails the first write, this fails at the flush
    /// or the rename): the reason is said and the earlier file stays byte for byte.
    void aFullFilesystemLeavesEveryFile_data() {
        QTest::addColumn<QStringList>("output"); // FILE stands for the file on the full filesystem
        QTest::newRow("picture") << QStringList{"--png", "open-loop", "FILE"};
        QTest::newRow("samples") << QStringList{"--csv", "closed-loop", "FILE"};
        QTest::newRow("report") << QStringList{"--report", "FILE"};
        QTest::newRow("standard output") << QStringList{"--json"};
    }
    // Makes an export while there is room, fills the filesystem, then exports another design to
    // the same path. The second run has to fail with the reason and leave the first one's bytes.
    void aFullFilesystemLeavesEveryFile() {
        QFETCH(QStringList, output);
        FullFilesystem full(1024);
        if (!full.mounted())
            QSKIP(full.skipReason());
        const QString path = full.filePath(QStringLiteral("out"));
        ToolStart start;
        // The row without a FILE word is the one for standard output; its redirection provides the
        // path instead.
        const bool toStandardOutput = !output.contains(QStringLiteral("FILE"));
        if (toStandardOutput)
            start.standardOutputFile = path;
        output.replaceInStrings(QStringLiteral("FILE"), path);
        QByteArray earlier;
        if (!toStandardOutput) { // standard output's file is emptied by its redirection anyway
            const ToolRun first = RunDesignTool(kDesign + output, start);
            QVERIFY2(first.status == 0, first.err.constData());
            earlier = contentOf(path);
            // contentOf gives an empty result for an unreadable file, and two empty results would
            // compare equal at the end.
            QVERIFY(!earlier.isEmpty());
        }
        // Has to come after the first export, which needs the room.
        QVERIFY(full.Fill());

        // Another lock time and damping make a different design, so a file overwritten by this run
        // would not match the earlier bytes.
        const ToolRun run =
            RunDesignTool(QStringList{"--lock-time-ms", "0.2", "--damping", "0.6"} + output, start);
        QCOMPARE(run.status, 1);
        const QString message = toStandardOutput ? QStringLiteral("cannot write to standard output")
                                                 : QStringLiteral("cannot write %1").arg(path);
        QVERIFY2(run.err.contains((message + ": No space left on device").toUtf8()),
                 run.err.constData());
        if (!toStandardOutput)
            QCOMPARE(contentOf(path), earlier);
    }

    // The export that can succeed is named first and the one into a missing folder second. A tool
    // that finished them one by one would have replaced the picture before it met the error.
    void exportsAreAllOrNothing() {
        QTemporaryDir dir;
        const QString picture = dir.filePath("a.png");
        QFile earlier(picture);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier picture");
        // Closing puts the text on disk; left in the buffer, it would not be there for the tool to
        // find.
        earlier.close();
        const ToolRun run =
            RunDesignTool(kDesign + QStringList{"--png", "open-loop", picture, "--csv",
                                                "closed-loop", dir.filePath("missing/x.csv")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("missing/x.csv"), run.err.constData());
        QCOMPARE(contentOf(picture), QByteArray("the earlier picture"));
        // No temporary file is left beside it either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"});
    }

    // The rows go from equal names to ones that differ even once links are resolved. A hard link
    // and a bind mount have paths of their own, so just the file's identity on its device gives
    // them away. For new.png there is no file yet to identify, and the folder it would be in has
    // to be compared.
    void oneFileForTwoExportsIsRefused_data() {
        QTest::addColumn<QString>("first");  // the first export's name, in the folder
        QTest::addColumn<QString>("second"); // the second's, for the same file
        QTest::newRow("the same name") << "a.png"
                                       << "a.png";
        QTest::newRow("another way to it") << "a.png"
                                           << "./sub/../a.png";
        QTest::newRow("a symbolic link to it") << "a.png"
                                               << "link.png";
        QTest::newRow("a hard link to it") << "a.png"
                                           << "hard.png";
        QTest::newRow("through a bind mount") << "a.png"
                                              << "mounted/a.png";
        QTest::newRow("a new file through a bind mount") << "new.png"
                                                         << "mounted/new.png";
        QTest::newRow("a new file through a linked folder") << "new.png"
                                                            << "folder/new.png";
    }
    void oneFileForTwoExportsIsRefused() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QTemporaryDir dir;
        // The folder stays empty but has to exist, or "./sub/../a.png" would not lead to the file.
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QVERIFY(QDir(dir.path()).mkdir("mounted"));
        QFile target(dir.filePath("a.png"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.close();
        QVERIFY(QFile::link(dir.filePath("a.png"), dir.filePath("link.png")));
        // This link leads back to the folder it is in, so folder/new.png and new.png are the same
        // place.
        QVERIFY(QFile::link(dir.path(), dir.filePath("folder")));
        // QFile::link makes symbolic links, so the hard link needs the system call.
        QCOMPARE(::link(QFile::encodeName(dir.filePath("a.png")).constData(),
                        QFile::encodeName(dir.filePath("hard.png")).constData()),
                 0);
        const QByteArray mountPoint = QFile::encodeName(dir.filePath("mounted"));
        // Mounting needs privileges, so it is done just for the rows that use it and the others
        // can run as an ordinary user.
        if (second.startsWith("mounted/")) {
            if (::mount(QFile::encodeName(dir.path()).constData(), mountPoint.constData(), nullptr,
                        MS_BIND, nullptr) != 0)
                QSKIP(qPrintable("a bind mount cannot be made here: " +
                                 QString::fromLocal8Bit(std::strerror(errno))));
        }
        // Declared after the temporary folder, so it runs before that folder is removed; deleting
        // through a live mount would reach the folder's own files a second time. MNT_DETACH takes
        // the mount away even while it is in use. In rows without a mount the call fails, and its
        // result is ignored.
        const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
        ToolStart start;
        // The names in the rows are relative and mean nothing from another folder.
        start.workingDirectory = dir.path();
        const ToolRun run = RunDesignTool(
            kDesign + QStringList{"--png", "open-loop", first, "--csv", "closed-loop", second},
            start);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("is the file of two exports"), run.err.constData());
        // The file was created empty, so any size above 0 would mean that an export was written
        // before the refusal.
        QCOMPARE(QFileInfo(dir.filePath("a.png")).size(), 0);
        QVERIFY(!QFileInfo::exists(dir.filePath("new.png")));
        QCOMPARE(run.out, QByteArray());
    }

    void runLeavesNothingInTheTemporaryFolder_data() {
        QTest::addColumn<QStringList>("arguments"); // "OUT/" names a file in the outputs' folder
        QTest::addColumn<int>("status");
        QTest::newRow("a design with an export and its report")
            << (kDesign + QStringList{"--png", "open-loop", "OUT/a.png", "--report", "OUT/r.pdf"})
            << 0;
        QTest::newRow("bad input") << QStringList{"--lock-time-ms", "fast"} << 2;
        QTest::newRow("the version") << QStringList{"--version"} << 0;
    }
    // Gives the tool a temporary folder of its own through TMPDIR and expects it to be empty
    // afterwards, whether the run succeeded, was refused or just printed the version.
    void runLeavesNothingInTheTemporaryFolder() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QTemporaryDir temporary;
        QTemporaryDir outputs;
        arguments.replaceInStrings(QStringLiteral("OUT/"), outputs.path() + '/');
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        // Without this variable Qt falls back to a runtime folder under the temporary one and
        // prints a warning naming the variable. The checks below look for both traces.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        ToolStart start;
        start.environment = environment;
        const ToolRun run = RunDesignTool(arguments, start);
        QCOMPARE(run.status, status);
        QVERIFY2(!run.err.contains("XDG_RUNTIME_DIR"), run.err.constData());
        // Hidden and System bring in dot files, sockets and broken links, which a plain listing
        // leaves out. The dot entries are excluded because they would keep the list from ever
        // being empty.
        const QDir::Filters everything =
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(temporary.path()).entryList(everything), QStringList());
        // The version row also ends with 0 but writes no files. It has one argument, where the row
        // with the two exports has seven.
        if (status == 0 && arguments.size() > 2)
            QCOMPARE(QDir(outputs.path()).entryList(everything), QStringList({"a.png", "r.pdf"}));
    }

    // A device reports no useful size, so the limit has to hold while reading as well as against a
    // file's stated length.
    void largeDesignFilesAreRefused_data() {
        QTest::addColumn<QString>("file"); // empty: a sparse file just over the limit
        QTest::newRow("an endless device") << "/dev/zero";
        QTest::newRow("a file over 64 MiB") << "";
    }
    void largeDesignFilesAreRefused() {
        QFETCH(QString, file);
        QTemporaryDir dir;
        if (file.isEmpty()) {
            file = dir.filePath("designs.json");
            QFile sparse(file);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            // Setting the length writes no data, so the file takes hardly any disk space. It is
            // 67108865 bytes long, one more than 64 MiB.
            QVERIFY(sparse.resize(qint64(64) * 1024 * 1024 + 1));
        }
        const ToolRun run = RunDesignTool({"--design", file});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("is larger than a design file may be (64 MiB)"),
                 run.err.constData());
    }

    // Taken as values, these arguments would make the tool write to a file called "--json", or
    // treat "--json" as a kind of export.
    void optionsAreNeverFileNames_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("an option where the file goes")
            << QStringList{"--png", "open-loop", "--json"} << "--png takes KIND FILE";
        QTest::newRow("an option where the kind goes")
            << QStringList{"--csv", "--json", "x.csv"} << "--csv takes KIND FILE";
        QTest::newRow("the = form") << QStringList{"--png=open-loop", "a.png"}
                                    << "--png takes two values, KIND and FILE, as two arguments";
    }
    void optionsAreNeverFileNames() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        ToolStart start;
        // A file wrongly named after an option would appear in the working folder, so the run is
        // given an empty one that can be checked afterwards.
        start.workingDirectory = dir.path();
        const ToolRun run = RunDesignTool(kDesign + arguments, start);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Covers the two ways in for user text: a design's name shown in the table, and an option's
    // value repeated in an error message.
    void controlCharactersAreEscaped() {
        QTemporaryDir dir;
        QFile designs(dir.filePath("designs.json"));
        QVERIFY(designs.open(QIODevice::WriteOnly));
        // The doubled backslashes reach the file as JSON escapes, so the tool reads a real line
        // feed and a real escape character in the name.
        designs.write("[{\"name\": \"two\\nlines \\u001b[31mred\", \"lock-time-ms\": 0.2}]");
        designs.close();
        const ToolRun table = RunDesignTool({"--design", designs.fileName()});
        QCOMPARE(table.status, 0);
        // A raw line feed in the name would make this 4.
        QCOMPARE(table.out.count('\n'), 3); // two header lines and the design's
        QVERIFY(!table.out.contains('\x1b'));
        QVERIFY2(table.out.contains("two\\nlines \\e[31mred"), table.out.constData());

        // Here the control characters are in the argument itself, with no JSON between. The
        // refusal has to quote them escaped and stay on one line.
        const ToolRun refused =
            RunDesignTool(kDesign + QStringList{"--detector", "x\x1b[2J\nmore"});
        QCOMPARE(refused.status, 2);
        QVERIFY(!refused.err.contains('\x1b'));
        QCOMPARE(refused.err.count('\n'), 1);
        QVERIFY2(refused.err.contains("detector \"x\\e[2J\\nmore\""), refused.err.constData());
    }

    void writeErrorsTellTheirReason() {
        QTemporaryDir dir;
        ToolStart start;
        // The limit lets the child write no file beyond 4096 bytes, less than the export needs.
        // Going over it also raises SIGXFSZ, which ends a process by default, so a reported "File
        // too large" shows that the tool outlives the signal.
        start.inChild = [] {
            const rlimit size{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &size);
        };
        const QString path = dir.filePath("large.csv");
        const ToolRun run =
            RunDesignTool(kDesign + QStringList{"--csv", "closed-loop", path}, start);
        QCOMPARE(run.status, 1);
        QVERIFY2(
            run.err.contains(QStringLiteral("cannot write %1: File too large").arg(path).toUtf8()),
            run.err.constData());
        // The part that did fit must not be left behind under the name asked for, where it could
        // pass for a full export.
        QVERIFY(!QFile::exists(path));
    }

    // An ordinary run has to be silent on the error stream even when Qt finds no runtime folder.
    // The whole stream is compared, so any other warning fails this as well.
    void noWarningWithoutARuntimeFolder() {
        ToolStart start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        start.environment = environment;
        const ToolRun run = RunDesignTool(kDesign, start);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
    }
};

} // namespace

// Hands the runner a suite whose class is not visible outside this file; the caller owns it.
std::unique_ptr<QObject> MakeToolOutputTest() {
    return std::make_unique<ToolOutputTest>();
}

} // namespace marrowick::testing

#include "test_output.moc"
