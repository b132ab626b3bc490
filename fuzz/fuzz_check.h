// What the fuzz targets share: a check that stops the run with a readable reason (libFuzzer then
// keeps the input), and a note of the slowest input seen.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace marrowick::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::marrowick::fuzz::Fail(__FILE__, __LINE__, #condition);                               \
    } while (false)

/// Times one input; when it is the slowest so far, says so on standard error, so a run's log
/// ends with the longest time any input took.
class SlowestInput {
public:
    SlowestInput()
        : m_start(std::chrono::steady_clock::now()) {}
    ~SlowestInput() {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start)
                .count();
        static double slowest = 0;
        if (ms > slowest && ms > 1.0) {
            slowest = ms;
            std::fprintf(stderr, "slowest input so far: %.1f ms\n", ms);
        }
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace marrowick::fuzz
