// The main of a fuzz target built without libFuzzer: runs the target's function once over each
// file named on the command line, and over every file in each folder named there (a target's
// committed seeds, in name order). A failed check aborts, as under libFuzzer; a file that cannot
// be read, or no input at all, fails the run, so a seed folder gone missing is not a pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsIn(const fs::path& path) {
    if (!fs::is_directory(path))
        return {path};
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool runOne(const fs::path& input) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(input, error);
    std::ifstream file(input, std::ios::binary);
    if (error || !file) {
        std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
        return false;
    }
    // A buffer of the input's own size, never a null pointer (libFuzzer hands the target one
    // even for no bytes).
    const auto data = std::make_unique<std::uint8_t[]>(size);
    file.read(reinterpret_cast<char*>(data.get()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(file.gcount()) != size) {
        std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
        return false;
    }
    // libFuzzer reserves every result but 0 and -1 (an input not to keep).
    const int result = LLVMFuzzerTestOneInput(data.get(), size);
    if (result != 0 && result != -1) {
        std::fprintf(stderr, "%s: the target returned %d\n", input.c_str(), result);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& input : inputsIn(argv[i])) {
            if (!runOne(input))
                return 1;
            ++count;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    std::printf("%zu inputs, every check passed\n", count);
    return 0;
}
