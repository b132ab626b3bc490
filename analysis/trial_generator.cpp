#include "analysis/trial_generator.h"

#include <bit>

namespace marrowick::analysis {

namespace {

constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15;

/// splitmix64's output function: a bijection of 64-bit words.
std::uint64_t mixed(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

} // namespace

std::string_view GeneratorName(TrialGenerator generator) {
    return generator == TrialGenerator::MersenneTwister64 ? "mt19937_64" : "xoshiro256";
}

std::optional<TrialGenerator> GeneratorNamed(std::string_view name) {
    for (const TrialGenerator g : {TrialGenerator::MersenneTwister64, TrialGenerator::Xoshiro256})
        if (name == GeneratorName(g))
            return g;
    return std::nullopt;
}

std::uint64_t SplitMix64::operator()() {
    m_state += kGoldenGamma;
    return mixed(m_state);
}

std::uint64_t Xoshiro256StarStar::operator()() {
    std::array<std::uint64_t, 4>& s = m_state;
    const std::uint64_t result = std::rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = std::rotl(s[3], 45);
    return result;
}

Xoshiro256StarStar TrialXoshiro(std::uint64_t seed, std::uint64_t trial) {
    SplitMix64 words(mixed(seed) + 4 * trial * kGoldenGamma);
    const std::uint64_t a = words();
    const std::uint64_t b = words();
    const std::uint64_t c = words();
    const std::uint64_t d = words();
    // An all-zero state would stay zero; splitmix64's outputs are a bijection of distinct
    // counters, so four in a row are never all zero.
    return Xoshiro256StarStar({a, b, c, d});
}

} // namespace marrowick::analysis
