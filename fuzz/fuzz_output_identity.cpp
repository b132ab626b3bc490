// The tool's output files named in every way a path can name one: in a folder made afresh for
// each input, a file, a hard link to it, symbolic links to it (one through ".."), a link to the
// folder, a dangling link and names not yet made, each spelt through "./", "//", "..", the
// folder's link or none. Two exports, or an export and the report, that are one file (the same
// device and inode, or for a name not yet made the same name in the same folder) are refused as
// the file of two; any other set is taken, and writing it puts each content in its file, changes
// no other file and leaves no temporary file behind.
#include "fuzz_check.h"
#include "tool/output_files.h"
#include "tool/tool_arguments.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace marrowick;
using namespace marrowick::tool;

constexpr int kMostOutputs = 5;

/// The names in the layout's folder "d": what each is before any write.
constexpr std::array<const char*, 9> kNames = {
    "a",     // a file
    "h",     // a hard link to a
    "s",     // a symbolic link to a
    "t",     // a symbolic link to ../d/a
    "e",     // another file
    "g",     // a dangling symbolic link, to ghost
    "ghost", // not made
    "n",     // not made
    "m",     // not made
};

/// The ways to reach "d" from the layout's root.
constexpr std::array<const char*, 7> kFolders = {"/d/",      "/d//",   "/./d/",   "/l/",
                                                 "/d/../d/", "//l/./", "/l/../d/"};

/// The layout's root, removed at exit; never destroyed, so that it outlives the exit handler.
const std::string& root() {
    static const std::string* const folder = [] {
        auto* pattern = new std::string("/tmp/marrowick-fuzz-outputs.XXXXXX");
        FUZZ_CHECK(::mkdtemp(pattern->data()) != nullptr);
        std::atexit([] { QDir(QString::fromStdString(root())).removeRecursively(); });
        return pattern;
    }();
    return *folder;
}

void writeFile(const std::string& path, const char* content) {
    QFile file(QString::fromStdString(path));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(content) == qint64(std::char_traits<char>::length(content)));
}

void makeLayout() {
    const std::string& top = root();
    QDir(QString::fromStdString(top + "/d")).removeRecursively();
    ::unlink((top + "/l").c_str());
    FUZZ_CHECK(::mkdir((top + "/d").c_str(), 0700) == 0);
    writeFile(top + "/d/a", "a");
    writeFile(top + "/d/e", "e");
    FUZZ_CHECK(::link((top + "/d/a").c_str(), (top + "/d/h").c_str()) == 0);
    FUZZ_CHECK(::symlink("a", (top + "/d/s").c_str()) == 0);
    FUZZ_CHECK(::symlink("../d/a", (top + "/d/t").c_str()) == 0);
    FUZZ_CHECK(::symlink("ghost", (top + "/d/g").c_str()) == 0);
    FUZZ_CHECK(::symlink("d", (top + "/l").c_str()) == 0);
}

/// What a write to `path` changes: the file it names (links followed), or, where that does not
/// exist, the entry of that name in its folder.
struct Identity {
    dev_t device;
    ino_t inode;
    std::string entry; ///< empty for an existing file
    friend bool operator==(const Identity&, const Identity&) = default;
};

Identity identityOf(const std::string& path) {
    struct stat state {};
    if (::stat(path.c_str(), &state) == 0)
        return {state.st_dev, state.st_ino, {}};
    const std::size_t slash = path.rfind('/');
    FUZZ_CHECK(::stat(path.substr(0, slash).c_str(), &state) == 0);
    return {state.st_dev, state.st_ino, path.substr(slash + 1)};
}

QByteArray contentAt(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

struct Output {
    std::string path;
    QByteArray content;
};

void checkWritten(const std::vector<Output>& outputs) {
    std::vector<std::pair<const char*, QByteArray>> untouched;
    std::vector<Identity> written(outputs.size());
    std::transform(outputs.begin(), outputs.end(), written.begin(),
                   [](const Output& output) { return identityOf(output.path); });
    // The files there are; a name not made stays readable as nothing only until a write makes
    // it, or makes the file a dangling link names.
    for (const char* name : kNames) {
        const std::string path = root() + "/d/" + name;
        const Identity identity = identityOf(path);
        if (identity.entry.empty() &&
            std::find(written.begin(), written.end(), identity) == written.end())
            untouched.emplace_back(name, contentAt(path));
    }

    QList<OutputFile> files;
    for (const Output& output : outputs)
        files.append({QString::fromStdString(output.path), output.content});
    const auto problem = WriteOutputFiles(files);
    FUZZ_CHECK(!problem);
    for (const Output& output : outputs)
        FUZZ_CHECK(contentAt(output.path) == output.content);
    for (const auto& [name, content] : untouched)
        FUZZ_CHECK(contentAt(root() + "/d/" + name) == content);
    for (const QString& entry : QDir(QString::fromStdString(root() + "/d"))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        FUZZ_CHECK(entry == "." || entry == ".." || !entry.startsWith(u'.'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    makeLayout();

    QStringList arguments{QStringLiteral("marrowick-design")};
    std::vector<Output> outputs;
    const int count = input.ConsumeIntegralInRange(1, kMostOutputs);
    const bool report = input.ConsumeBool();
    for (int i = 0; i < count; ++i) {
        // Drawn one statement at a time: the operands of + are not read in a set order.
        const char* const folder =
            kFolders[input.ConsumeIntegralInRange<std::size_t>(0, kFolders.size() - 1)];
        const char* const name =
            kNames[input.ConsumeIntegralInRange<std::size_t>(0, kNames.size() - 1)];
        const std::string path = root() + folder + name;
        const QString file = QString::fromStdString(path);
        if (report && i == 0)
            arguments << QStringLiteral("--report") << file;
        else if (input.ConsumeBool())
            arguments << QStringLiteral("--png") << QStringLiteral("closed-loop") << file;
        else
            arguments << QStringLiteral("--csv") << QStringLiteral("settling") << file;
        outputs.push_back({path, QByteArray::number(i) + " of " + arguments.join(' ').toUtf8()});
    }

    bool shared = false;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            shared = shared || identityOf(outputs[i].path) == identityOf(outputs[j].path);

    const auto parsed = ParseToolArguments(arguments);
    if (const auto* exit = std::get_if<ToolExit>(&parsed)) {
        FUZZ_CHECK(shared);
        FUZZ_CHECK(exit->status == kBadInput &&
                   exit->text.contains(QStringLiteral("is the file of")));
        return 0;
    }
    FUZZ_CHECK(!shared);
    const ToolRequest& request = std::get<ToolRequest>(parsed);
    FUZZ_CHECK(request.exports.size() + (request.report ? 1 : 0) == qsizetype(outputs.size()));
    checkWritten(outputs);
    return 0;
}
