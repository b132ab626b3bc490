// The tolerance run's random numbers: each trial's generator is made from the run's seed and the
// trial's index alone, so any trial can be drawn again on its own, on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace marrowick::analysis {

enum class TrialGenerator {
    MersenneTwister64, ///< std::mt19937_64 from a std::seed_seq per trial: the boards of earlier
                       ///< files
    Xoshiro256, ///< xoshiro256** seeded by splitmix64: as many draws for a fraction of the cost
};

/// "mt19937_64" or "xoshiro256": how a design file and the tool name it.
std::string_view GeneratorName(TrialGenerator generator);
std::optional<TrialGenerator> GeneratorNamed(std::string_view name);

/// splitmix64: Steele, Lea and Flood, "Fast splittable pseudorandom number generators"
/// (OOPSLA 2014), as in Vigna's reference splitmix64.c.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t state)
        : m_state(state) {}
    std::uint64_t operator()();

private:
    std::uint64_t m_state;
};

/// xoshiro256**: Blackman and Vigna, "Scrambled linear pseudorandom number generators" (ACM TOMS
/// 2021; Vigna's "Further scramblings of Marsaglia's xorshift generators" before it).
class Xoshiro256StarStar {
public:
    explicit Xoshiro256StarStar(const std::array<std::uint64_t, 4>& state)
        : m_state(state) {}
    std::uint64_t operator()();

private:
    std::array<std::uint64_t, 4> m_state;
};

/// Trial `trial`'s xoshiro256** of the run seeded `seed`. Its state is the splitmix64 outputs
/// 4 trial + 1 to 4 trial + 4 of a sequence started at the seed's splitmix64 mix, so no two trials
/// of a run share a word and the trial is reached in constant time.
Xoshiro256StarStar TrialXoshiro(std::uint64_t seed, std::uint64_t trial);

} // namespace marrowick::analysis
