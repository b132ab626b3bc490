#include "analysis/lock_simulation.h"

#include "analysis/ladder_modes.h"
#include "analysis/loop_network.h"
#include "design/plain_number.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marrowick::analysis {

namespace {

/// The reset delay the run keeps both pumps on for, s: none for an ideal pump.
double resetDelayS(const SimulationOptions& options) {
    return options.idealPump ? 0 : options.resetDelayNs * 1e-9;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// The samples a chart keeps at most: past it every other one goes and the stride doubles.
constexpr std::size_t kMostSamples = 8192;
/// A run stays on for at least this many periods after it locks.
constexpr std::size_t kLeastLockedPeriods = 20;
/// How often a run reports its progress and reads its cancel flag, in events as well as in
/// periods, since a period may hold a great many divider edges: some 1 ms of work.
constexpr std::size_t kProgressEvents = 65536;
constexpr std::size_t kCancelEvents = 4096;
/// Points between events a reference period at most: a fast loop's VCO swings far within a
/// period, and its peak falls between the events; 32 put it within some 0.1 % of the exact one.
constexpr int kPointsAPeriod = 32;

/// Keeps an even subset of a long run's samples.
class Thinned {
public:
    explicit Thinned(std::vector<std::vector<double>*> columns)
        : m_columns(std::move(columns)) {}
    void add(std::initializer_list<double> values) {
        if (due())
            keep(values);
    }
    /// Whether the next sample is kept: a sample costly to find is found only then.
    bool due() { return m_seen++ % m_stride == 0; }
    void keep(std::initializer_list<double> values) {
        const auto* value = values.begin();
        for (std::vector<double>* column : m_columns)
            column->push_back(*value++);
        if (m_columns.front()->size() < kMostSamples)
            return;
        for (std::vector<double>* column : m_columns) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < column->size(); i += 2)
                (*column)[kept++] = (*column)[i];
            column->resize(kept);
        }
        m_stride *= 2;
    }

private:
    std::vector<std::vector<double>*> m_columns;
    std::size_t m_seen = 0;
    std::size_t m_stride = 1;
};

/// (1 - e^(-lambda t)) / lambda, t when lambda is 0.
double decayed(double lambda, double t) {
    return lambda == 0 ? t : -std::expm1(-lambda * t) / lambda;
}

/// The integral of s e^(-lambda s) over [0, t]: t^2 / 2 when lambda is 0, and a series where
/// lambda t is small, which the closed form loses to cancellation.
double rampDecayed(double lambda, double t) {
    const double x = lambda * t;
    if (std::fabs(x) < 0.5) { // t^2 sum over k of (-x)^k / (k! (k + 2))
        double term = 1, sum = 0;
        for (int k = 0; k < 24; ++k) {
            sum += term / (k + 2);
            term *= -x / (k + 1);
        }
        return t * t * sum;
    }
    return (-std::expm1(-x) - x * std::exp(-x)) / (lambda * lambda);
}

/// The VCO's tuning curve: f = Freq_start + K u + c u^2, u the control voltage above the one
/// locked at Freq_start. Kvco linear in the voltage from K_start at u = 0 to K_stop at u1, where
/// its integral (K_start + K_stop) u1 / 2 reaches Freq_stop - Freq_start: K = K_start and
/// c = (K_stop - K_start) / (2 u1) = (K_stop^2 - K_start^2) / (4 (Freq_stop - Freq_start)).
/// Without both ends, c = 0 and K the record's Kvco.
struct TuningCurve {
    double startHz = 0, gain = 0, curve = 0;

    double hzAt(double u) const { return startHz + gain * u + curve * u * u; }
    /// Kvco at u.
    double gainAt(double u) const { return gain + 2 * curve * u; }
    /// The u at which the VCO runs at `hz`, on the branch through u = 0; past the curve's turn,
    /// which it never reaches, infinity on the side of `hz`.
    double voltsAbove(double hz) const {
        const double d = hz - startHz;
        if (curve == 0)
            return d / gain;
        const double discriminant = gain * gain + 4 * curve * d;
        if (discriminant < 0)
            return d > 0 ? kInfinity : -kInfinity;
        return 2 * d / (gain + std::sqrt(discriminant));
    }
};

TuningCurve tuningCurveOf(const SimulationLoop& loop) {
    TuningCurve curve{loop.startHz, loop.vcoGainHzPerV, 0};
    if (const auto& ends = loop.vcoGainEndsHzPerV) {
        curve.gain = ends->first;
        if (const double span = loop.stopHz - loop.startHz; span != 0)
            curve.curve = (ends->second * ends->second - ends->first * ends->first) / (4 * span);
    }
    return curve;
}

/// The ladder between two events: the pump's current constant (or its node held at a rail) and
/// the modes' values at the start. Gives the voltages and the control voltage's integral at any
/// time from the start, exactly.
class Stretch {
public:
    Stretch(const LadderModes& modes, const std::vector<double>& y, double current, double held)
        : m_modes(modes)
        , m_y(y)
        , m_current(current)
        , m_held(held) {}

    double modeAt(std::size_t i, double t) const {
        const double lambda = m_modes.lambda[i];
        const double drive = m_modes.beta[i] * m_current;
        if (lambda == 0)
            return m_y[i] + drive * t;
        const double settled = drive / lambda;
        return settled + (m_y[i] - settled) * std::exp(-lambda * t);
    }
    double modeIntegral(std::size_t i, double t) const {
        const double lambda = m_modes.lambda[i];
        const double drive = m_modes.beta[i] * m_current;
        if (lambda == 0)
            return m_y[i] * t + drive * t * t / 2;
        const double settled = drive / lambda;
        return settled * t + (m_y[i] - settled) * decayed(lambda, t);
    }
    double vco(double t) const { return m_held + weighted(m_modes.vcoWeight, t); }
    double pump(double t) const { return m_held + weighted(m_modes.pumpWeight, t); }
    double vcoIntegral(double t) const {
        double sum = m_held * t;
        for (std::size_t i = 0; i < m_y.size(); ++i)
            sum += m_modes.vcoWeight[i] * modeIntegral(i, t);
        return sum;
    }
    /// The integral of (v - offset)^2 over [0, t], v the control voltage: v - offset is
    /// a + b t + sum of d_i e^(-lambda_i t) (b from the charge's mode), so its square is a sum of
    /// exponentials times powers of t, each integrated exactly.
    double vcoSquareIntegral(double t, double offset) const {
        double a = m_held - offset, b = 0;
        for (std::size_t i = 0; i < m_y.size(); ++i) {
            const double w = m_modes.vcoWeight[i];
            const double drive = m_modes.beta[i] * m_current;
            const double lambda = m_modes.lambda[i];
            a += w * (lambda == 0 ? m_y[i] : drive / lambda);
            b += lambda == 0 ? w * drive : 0;
        }
        double sum = a * a * t + a * b * t * t + b * b * t * t * t / 3;
        for (std::size_t i = 0; i < m_y.size(); ++i) {
            const double li = m_modes.lambda[i];
            if (li == 0)
                continue;
            const double di = decayingPart(i);
            sum += 2 * di * (a * decayed(li, t) + b * rampDecayed(li, t));
            for (std::size_t j = 0; j < m_y.size(); ++j)
                if (m_modes.lambda[j] != 0)
                    sum += di * decayingPart(j) * decayed(li + m_modes.lambda[j], t);
        }
        return sum;
    }
    /// The pump node's slope at the start (free ladder).
    double pumpSlope() const {
        double slope = 0;
        for (std::size_t i = 0; i < m_y.size(); ++i)
            slope +=
                m_modes.pumpWeight[i] * (m_modes.beta[i] * m_current - m_modes.lambda[i] * m_y[i]);
        return slope;
    }
    /// The current the held node feeds the rest at t (held ladder).
    double feed(double t) const { return weighted(m_modes.heldFeed, t); }
    /// The control voltage's slope at the start.
    double vcoSlope() const {
        double slope = 0;
        for (std::size_t i = 0; i < m_y.size(); ++i)
            slope +=
                m_modes.vcoWeight[i] * (m_modes.beta[i] * m_current - m_modes.lambda[i] * m_y[i]);
        return slope;
    }
    /// The modes at t go to `modes` where given.
    std::pair<double, double> vcoAndIntegral(double t, double* modes = nullptr) const {
        double v = m_held, integral = m_held * t;
        for (std::size_t i = 0; i < m_y.size(); ++i) {
            const double lambda = m_modes.lambda[i];
            const double drive = m_modes.beta[i] * m_current;
            const double w = m_modes.vcoWeight[i];
            double mode = 0;
            if (lambda == 0) {
                mode = m_y[i] + drive * t;
                integral += w * (m_y[i] * t + drive * t * t / 2);
            } else {
                const double settled = drive / lambda;
                const double decay = std::expm1(-lambda * t); // e^(-lambda t) - 1
                mode = m_y[i] + (m_y[i] - settled) * decay;
                integral += w * (settled * t - (m_y[i] - settled) * decay / lambda);
            }
            v += w * mode;
            if (modes)
                modes[i] = mode;
        }
        return {v, integral};
    }
    std::vector<double> modesAt(double t) const {
        std::vector<double> y(m_y.size());
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = modeAt(i, t);
        return y;
    }

private:
    /// A decaying mode's share of the control voltage that decays: w (y - its settled value).
    double decayingPart(std::size_t i) const {
        const double settled = m_modes.beta[i] * m_current / m_modes.lambda[i];
        return m_modes.vcoWeight[i] * (m_y[i] - settled);
    }
    double weighted(const std::vector<double>& weight, double t) const {
        double sum = 0;
        for (std::size_t i = 0; i < m_y.size(); ++i)
            sum += weight[i] * modeAt(i, t);
        return sum;
    }

    const LadderModes& m_modes;
    const std::vector<double>& m_y;
    double m_current;
    double m_held;
};

/// The first t in (0, span] where `crossed(t)`, it being false at 0, or infinity: samples the
/// span, then bisects to the last bit.
template <typename C> double firstWhere(C crossed, double span, int samples) {
    double low = 0;
    for (int k = 1; k <= samples; ++k) {
        const double high = span * k / samples;
        if (crossed(high)) {
            double a = low, b = high;
            while (b - a > 4 * std::numeric_limits<double>::epsilon() * b && b - a > 1e-18) {
                const double middle = (a + b) / 2;
                (crossed(middle) ? b : a) = middle;
            }
            return b;
        }
        low = high;
    }
    return kInfinity;
}

/// The first t in (0, span] where f(t) crosses zero from its sign at 0, or infinity (also where
/// f(0) is 0: see firstPast).
template <typename F> double firstCrossing(F f, double span, int samples) {
    const double start = f(0.0);
    if (start == 0)
        return kInfinity;
    return firstWhere(
        [&](double t) {
            const double value = f(t);
            return (value > 0) != (start > 0) || value == 0;
        },
        span, samples);
}

/// The first t in (0, span] where f(t) is above zero, f(0) being at most zero, or infinity.
template <typename F> double firstPast(F f, double span, int samples) {
    return firstWhere([&](double t) { return f(t) > 0; }, span, samples);
}

/// The rounding within which a control voltage counts as at `level`.
double levelTolerance(double level) {
    return 1e-12 * (std::fabs(level) + 1);
}

class Simulator {
public:
    Simulator(const SimulationLoop& loop, const SimulationOptions& options)
        : m_loop(loop)
        , m_options(options)
        , m_free(FreeLadderModes(LadderOf(loop.parts)))
        , m_held(HeldLadderModes(LadderOf(loop.parts)))
        , m_tuning(tuningCurveOf(loop)) {
        m_period = 1 / loop.referenceHz;
        const bool real = !options.idealPump;
        const double m = real ? options.mismatchPercent / 100 : 0;
        m_up = loop.pumpCurrentA * (1 + m / 2);
        m_down = loop.pumpCurrentA * (1 - m / 2);
        m_leakage = real ? options.leakageNa * 1e-9 : 0;
        m_reset = resetDelayS(options);
        m_v0 = options.v0V.value_or(
            options.railsV ? (options.railsV->first + options.railsV->second) / 2 : 0);
        m_fromHz = options.reverse ? loop.stopHz : loop.startHz;
        m_toHz = options.reverse ? loop.startHz : loop.stopHz;
        m_lowHz = options.vcoRangeHz ? std::max(0.0, options.vcoRangeHz->first) : 0;
        m_highHz = options.vcoRangeHz ? options.vcoRangeHz->second
                                      : std::numeric_limits<double>::infinity();
        m_divide = m_toHz / loop.referenceHz;
    }

    LockSimulation run(const std::function<void(std::size_t)>& progress,
                       const std::atomic<bool>* cancel);

private:
    double pumpCurrent() const {
        double i = -m_leakage;
        if (m_upOn)
            i += m_up;
        if (m_downOn)
            i -= m_down;
        return i;
    }
    /// The VCO's frequency at control voltage v, none below 0: a limit of its range while it is
    /// held there, as its cycles are counted (a range that never holds it changes nothing).
    double frequencyAt(double v) const {
        if (m_vcoClamp != 0)
            return m_vcoClamp > 0 ? m_highHz : m_lowHz;
        const double hz = m_tuning.hzAt(v - m_v0);
        return hz < 0 ? 0 : hz;
    }
    /// The VCO's cycles over [0, t] of `stretch` and its frequency at t.
    std::pair<double, double> cyclesAndRate(const Stretch& stretch, double t,
                                            double* modes = nullptr) const {
        if (m_vcoClamp != 0) {
            if (modes)
                stretch.vcoAndIntegral(t, modes);
            const double hz = m_vcoClamp > 0 ? m_highHz : m_lowHz;
            return {hz * t, hz};
        }
        const auto [v, integral] = stretch.vcoAndIntegral(t, modes);
        const double k = m_tuning.gain;
        if (m_tuning.curve == 0)
            return {(m_loop.startHz - k * m_v0) * t + k * integral,
                    m_loop.startHz + k * (v - m_v0)};
        return {m_loop.startHz * t + k * (integral - m_v0 * t) +
                    m_tuning.curve * stretch.vcoSquareIntegral(t, m_v0),
                m_tuning.hzAt(v - m_v0)};
    }
    /// The cycles over [0, t] of `stretch` with the VCO free, on its tuning curve.
    double freeCycles(const Stretch& stretch, double t) const {
        const double integral = stretch.vcoIntegral(t) - m_v0 * t;
        return m_loop.startHz * t + m_tuning.gain * integral +
               m_tuning.curve * stretch.vcoSquareIntegral(t, m_v0);
    }
    /// The first t in (0, span] at which `stretch` has run `needed` cycles, the cycles at span
    /// being at least that: Newton's method on the cycles, whose slope is the frequency, from a
    /// start that takes the frequency's own slope into account, kept within a bracket that
    /// bisects where a step would leave it. The modes and the cycles at the t returned go to
    /// `modes` and `cyclesAt`, that t being within 1e-17 s of the edge (the cycles' rounding is
    /// some 1e-22 s).
    double timeOfCycles(const Stretch& stretch, double needed, double span, double* modes,
                        double& cyclesAt) const {
        double a = 0, b = span;
        double t = span / 2;
        const double rate = cyclesAndRate(stretch, 0).second;
        if (rate > 0) {
            const double gain = m_tuning.gainAt(stretch.vco(0) - m_v0);
            const double slope = m_vcoClamp != 0 ? 0 : gain * stretch.vcoSlope();
            const double discriminant = rate * rate + 2 * slope * needed;
            t = discriminant > 0 ? 2 * needed / (rate + std::sqrt(discriminant)) : needed / rate;
            t = std::clamp(t, 0.0, span);
        }
        for (int iteration = 0; iteration < 200; ++iteration) {
            const auto [cycles, frequency] = cyclesAndRate(stretch, t, modes);
            (cycles >= needed ? b : a) = t;
            const double step = frequency > 0 ? (cycles - needed) / frequency : kInfinity;
            if (std::fabs(step) <= 1e-17 || b - a <= 1e-17) {
                cyclesAt = cycles;
                return t;
            }
            const double next = t - step;
            t = next > a && next < b ? next : (a + b) / 2;
        }
        cyclesAt = cyclesAndRate(stretch, b, modes).first;
        return b;
    }
    double controlVoltage() const { return Stretch(modes(), m_y, 0, heldVoltage()).vco(0); }
    const LadderModes& modes() const { return m_railHeld != 0 ? m_held : m_free; }
    double heldVoltage() const {
        if (m_railHeld == 0)
            return 0;
        return m_railHeld > 0 ? m_options.railsV->second : m_options.railsV->first;
    }
    /// The control voltage at which the VCO reaches `hz`.
    double limitVolts(double hz) const { return m_v0 + m_tuning.voltsAbove(hz); }
    /// Which VCO limit the control voltage v puts it at: +1 high, -1 low, 0 none (nor at one
    /// within rounding: a start at a range's end starts free).
    int vcoClampAt(double v) const {
        for (const int side : {1, -1}) {
            const double hz = side > 0 ? m_highHz : m_lowHz;
            const double level = limitVolts(hz);
            if (std::isfinite(hz) && (v - level) * side > levelTolerance(level))
                return side;
        }
        return 0;
    }
    /// When over (0, span] of `stretch` the VCO reaches its limit of `side` (+1 the upper), free,
    /// or leaves it, held there; 0 for now, infinity for not within the span.
    double vcoLimitEventAt(const Stretch& stretch, int side, double span) const;

    void startInSteadyState();
    void advance(double dt);
    void holdRail(int side);
    void releaseRail();
    /// After the detector's outputs change: a pump held at its rail stays held only while its
    /// current still pushes the node out, beyond what the node feeds the rest of the ladder.
    void settleRail();

    const SimulationLoop& m_loop;
    const SimulationOptions& m_options;
    LadderModes m_free, m_held;
    TuningCurve m_tuning;
    double m_period = 0, m_up = 0, m_down = 0, m_leakage = 0, m_reset = 0, m_v0 = 0;
    double m_fromHz = 0, m_toHz = 0, m_lowHz = 0, m_highHz = kInfinity, m_divide = 0;

    // The state. Time runs from the last reference edge; the divider's cycles from its last edge.
    std::vector<double> m_y, m_scratch, m_edgeModes;
    double m_t = 0;           ///< since the last reference edge
    std::size_t m_edges = 0;  ///< reference edges since the jump
    double m_cycles = 0;      ///< VCO cycles since the last divider edge
    double m_lastDivider = 0; ///< the last divider edge's absolute time
    std::size_t m_dividerEdges = 0;
    bool m_upOn = false, m_downOn = false;
    double m_resetAt = kInfinity; ///< the pending reset, from the last reference edge
    int m_railHeld = 0;           ///< +1 at the upper rail, -1 at the lower
    int m_vcoClamp = 0;           ///< +1 at the VCO's upper limit, -1 at its lower
    double m_phaseOrigin = 0;     ///< divider edges that lag the reference edge they answer
    /// The rail just left: the next stretch does not take it again at its start (the two
    /// sides of the test differ by rounding there), only by a crossing.
    int m_releasedFrom = 0;
    std::size_t m_releases = 0;
};

void Simulator::startInSteadyState() {
    // The locked loop's pump current over one period from the reference edge (see the reference
    // spurs' waveform): the leading edge's lone pump makes the period's charge zero.
    const double charge = (m_up - m_down) * m_reset - m_leakage * m_period;
    struct Piece {
        double duration, current;
    };
    std::vector<Piece> pieces;
    double dividerAt = 0; // the steady state's divider edge, from the reference edge
    if (charge < 0) {     // the reference leads: UP alone, then both for the reset
        const double w = -charge / m_up;
        pieces = {{w, m_up - m_leakage},
                  {m_reset, m_up - m_down - m_leakage},
                  {m_period - w - m_reset, -m_leakage}};
        dividerAt = w;
        m_upOn = true;
        m_phaseOrigin = 1;   // the divider's edge still to come belongs to this reference edge
    } else if (charge > 0) { // the divider leads: DOWN alone before the edge
        const double w = charge / m_down;
        pieces = {{m_reset, m_up - m_down - m_leakage},
                  {m_period - w - m_reset, -m_leakage},
                  {w, -m_down - m_leakage}};
        dividerAt = m_period - w;
        m_upOn = m_downOn = true;
        m_resetAt = m_reset;
    } else {
        pieces = {{m_reset, m_up - m_down - m_leakage}, {m_period - m_reset, -m_leakage}};
        m_upOn = m_downOn = m_reset > 0;
        m_resetAt = m_reset > 0 ? m_reset : std::numeric_limits<double>::infinity();
    }
    for (Piece& piece : pieces)
        piece.duration = std::max(0.0, piece.duration);

    // Each decaying mode's periodic value solves y(T) = y(0); the charge's mode returns to
    // itself over the period and sits where the control voltage's mean is the one locked at the
    // start frequency.
    const std::size_t n = m_free.size();
    std::vector<double> y(n, 0.0);
    double integral = 0;
    for (const Piece& piece : pieces) {
        const Stretch stretch(m_free, y, piece.current, 0);
        integral += stretch.vcoIntegral(piece.duration);
        y = stretch.modesAt(piece.duration);
    }
    for (std::size_t i = 1; i < n; ++i)
        y[i] /= -std::expm1(-m_free.lambda[i] * m_period);
    y[0] = 0;
    integral = 0;
    double integralToDivider = 0, elapsed = 0, square = 0;
    std::vector<double> state = y;
    for (const Piece& piece : pieces) {
        const Stretch stretch(m_free, state, piece.current, 0);
        integral += stretch.vcoIntegral(piece.duration);
        if (m_tuning.curve != 0)
            square += stretch.vcoSquareIntegral(piece.duration, m_v0);
        if (elapsed < dividerAt && dividerAt <= elapsed + piece.duration)
            integralToDivider = integral - stretch.vcoIntegral(piece.duration) +
                                stretch.vcoIntegral(dividerAt - elapsed);
        elapsed += piece.duration;
        state = stretch.modesAt(piece.duration);
    }
    // The divider's cycles since its last edge: all the period's but those still to come.
    const double startDivide = m_fromHz / m_loop.referenceHz;
    double cyclesBefore = 0;
    if (m_tuning.curve == 0) {
        const double lockedAt = m_v0 + (m_fromHz - m_loop.startHz) / m_tuning.gain;
        y[0] = (lockedAt * m_period - integral) / (m_free.vcoWeight[0] * m_period);
        const double voltsToCycles = m_tuning.gain;
        cyclesBefore = (m_loop.startHz - voltsToCycles * m_v0) * dividerAt +
                       voltsToCycles * (integralToDivider + m_free.vcoWeight[0] * y[0] * dividerAt);
    } else {
        // On the curve the period's cycles are Freq_start T + K (p1 + s T) + c (p2 + 2 s p1 +
        // s^2 T), s the charge mode's shift of the voltage and p1, p2 the ripple's integrals of
        // u and u^2 (u above v0): s solves their equality with from-frequency T, on the root
        // that goes to the linear one as c goes to 0.
        const double p1 = integral - m_v0 * m_period, p2 = square;
        const double a = m_tuning.curve * m_period;
        const double b = m_tuning.gain * m_period + 2 * m_tuning.curve * p1;
        const double c =
            (m_loop.startHz - m_fromHz) * m_period + m_tuning.gain * p1 + m_tuning.curve * p2;
        const double discriminant = b * b - 4 * a * c;
        const double shift =
            discriminant >= 0 ? -2 * c / (b + std::sqrt(discriminant)) : -b / (2 * a);
        y[0] = shift / m_free.vcoWeight[0];
        state = y;
        elapsed = 0;
        for (const Piece& piece : pieces) {
            if (elapsed >= dividerAt)
                break;
            const Stretch stretch(m_free, state, piece.current, 0);
            cyclesBefore += freeCycles(stretch, std::min(piece.duration, dividerAt - elapsed));
            elapsed += piece.duration;
            state = stretch.modesAt(piece.duration);
        }
    }
    m_y = y;
    m_scratch = y;
    m_cycles = dividerAt > 0 ? startDivide - cyclesBefore : 0;
    m_lastDivider = dividerAt > 0 ? dividerAt - m_period : 0;
    // The starting phase: the divider's count that share of the new N ahead, its last edge as
    // long before as the VCO, at the start frequency, took to count it.
    if (const double share = m_options.startPhaseDeg / 360; share > 0) {
        m_cycles += share * m_divide;
        m_lastDivider -= share * m_divide / m_fromHz;
        if (m_cycles >= m_divide) { // past an edge: that edge is the jump's
            m_cycles -= m_divide;
            m_phaseOrigin -= 1;
        }
    }
    // A start at a rail whose ripple would cross it starts held there.
    if (m_options.railsV) {
        const double pump = Stretch(m_free, m_y, 0, 0).pump(0);
        if (pump > m_options.railsV->second)
            holdRail(1);
        else if (pump < m_options.railsV->first)
            holdRail(-1);
    }
    m_vcoClamp = vcoClampAt(controlVoltage());
}

double Simulator::vcoLimitEventAt(const Stretch& stretch, int side, double span) const {
    const double level = limitVolts(side > 0 ? m_highHz : m_lowHz);
    const bool held = m_vcoClamp != 0;
    // Past the limit (positive) or within it.
    const auto beyond = [&](double t) {
        return (stretch.vco(t) - level) * side;
    };
    const double start = beyond(0);
    // On its own side: where the voltage crosses the limit's.
    if (held ? start > 0 : start < 0)
        return firstCrossing([&](double t) { return stretch.vco(t) - level; }, span, 4);
    // Clearly on the other side (the samples missed an excursion): the limit changes now.
    const double tolerance = levelTolerance(level);
    if (held ? start < -tolerance : start > tolerance)
        return 0;
    // At the limit within rounding: reached (or left) now where the voltage moves out (or in),
    // else where it is past the limit by more than rounding.
    const double outward = stretch.vcoSlope() * side;
    if (held ? outward < 0 : outward > 0)
        return 0;
    return firstPast([&](double t) { return (held ? -beyond(t) : beyond(t)) - tolerance; }, span,
                     4);
}

void Simulator::advance(double dt) {
    const Stretch stretch(modes(), m_y, m_railHeld != 0 ? 0 : pumpCurrent(), heldVoltage());
    m_scratch.resize(m_y.size());
    m_cycles += cyclesAndRate(stretch, dt, m_scratch.data()).first;
    std::swap(m_y, m_scratch);
    m_t += dt;
}

void Simulator::holdRail(int side) {
    // From free to held: the pump's node sits at the rail, the rest as offsets from it.
    std::vector<double> x = m_free.voltages(m_y);
    const double rail = side > 0 ? m_options.railsV->second : m_options.railsV->first;
    std::vector<double> rest(x.begin() + 1, x.end());
    for (double& v : rest)
        v -= rail;
    m_railHeld = side;
    m_y = m_held.modesOf(rest);
}

void Simulator::settleRail() {
    if (m_railHeld == 0)
        return;
    const Stretch stretch(m_held, m_y, 0, heldVoltage());
    if ((pumpCurrent() - stretch.feed(0)) * m_railHeld < 0)
        releaseRail();
}

void Simulator::releaseRail() {
    m_releasedFrom = m_railHeld;
    ++m_releases;
    const double rail = heldVoltage();
    std::vector<double> rest = m_held.voltages(m_y);
    std::vector<double> x{rail};
    for (const double v : rest)
        x.push_back(v + rail);
    m_railHeld = 0;
    m_y = m_free.modesOf(x);
}

LockSimulation Simulator::run(const std::function<void(std::size_t)>& progress,
                              const std::atomic<bool>* cancel) {
    LockSimulation out;
    out.v0V = m_v0;
    out.linearTuning = m_tuning.curve == 0;
    startInSteadyState();
    Thinned samples({&out.timeS, &out.frequencyErrorHz, &out.controlV});
    Thinned counted({&out.countedStartS, &out.countedTimeS, &out.countedErrorHz});
    Thinned edges({&out.edgeTimeS, &out.phaseErrorCycles});
    // The time from the jump; an event within rounding of the next reference edge could read
    // a hair past it, so the times kept never fall back.
    double latest = 0;
    const auto now = [&] {
        latest = std::max(latest, double(m_edges) * m_period + m_t);
        return latest;
    };
    const auto sample = [&] {
        const double v = controlVoltage();
        samples.add({now(), frequencyAt(v) - m_toHz, v});
    };
    // The phase error in reference cycles: the divider's edges and its part-way count against
    // the reference's edges.
    const auto phaseError = [&](double divide) {
        return double(m_dividerEdges) - m_phaseOrigin - double(m_edges) + m_cycles / divide;
    };
    // The VCO's frequency between the events, from the stretch's closed form at even steps.
    const auto sampleWithin = [&](const Stretch& stretch, double dt) {
        const double step = m_period / kPointsAPeriod;
        const double start = double(m_edges) * m_period + m_t;
        for (double s = step; s < dt; s += step) {
            if (!samples.due())
                continue;
            const double v = stretch.vco(s);
            latest = std::max(latest, start + s);
            samples.keep({latest, frequencyAt(v) - m_toHz, v});
        }
    };
    sample();
    edges.add({0, phaseError(m_fromHz / m_loop.referenceHz)});
    out.reachedVcoLimit = m_vcoClamp != 0;

    double lastOutside = 0; // the last divider edge whose counted frequency was outside
    const bool holdsRails = m_options.railsV.has_value();
    const bool limited = m_options.vcoRangeHz.has_value();

    while (true) {
        const std::size_t releases = m_releases;
        // The next event known in advance: the next reference edge, or a pending reset.
        const bool resetNext = m_resetAt < m_period;
        const double scheduled = resetNext ? m_resetAt : m_period;
        const double span = std::max(0.0, scheduled - m_t);
        const Stretch stretch(modes(), m_y, m_railHeld != 0 ? 0 : pumpCurrent(), heldVoltage());
        // Those found by root finding: the divider's edge, a rail, a VCO limit.
        enum class Event { Scheduled, Divider, Rail, Release, VcoLimit };
        int railSide = 0; // the rail a Rail event reaches
        Event event = Event::Scheduled;
        double next = span;
        int limitSide = 0; // the VCO limit an event reaches or leaves
        // The stretch's end as it would be without an event: kept if none comes first.
        m_scratch.resize(m_y.size());
        const double cyclesToEnd = cyclesAndRate(stretch, span, m_scratch.data()).first;
        double cyclesToEdge = 0;
        if (const double needed = m_divide - m_cycles; cyclesToEnd >= needed) {
            m_edgeModes.resize(m_y.size());
            next = timeOfCycles(stretch, needed, span, m_edgeModes.data(), cyclesToEdge);
            event = Event::Divider;
        }
        if (holdsRails && m_railHeld == 0) {
            // Free, the pump's node may reach either rail; it is held there when its slope
            // points out.
            for (const int side : {1, -1}) {
                const double rail = side > 0 ? m_options.railsV->second : m_options.railsV->first;
                const double beyond = (stretch.pump(0) - rail) * side;
                double at = std::numeric_limits<double>::infinity();
                const double tolerance = 1e-12 * (std::fabs(rail) + 1);
                if (beyond >= -tolerance && side != m_releasedFrom &&
                    stretch.pumpSlope() * side > 0)
                    at = 0;
                else if (beyond >= -tolerance) {
                    // At the rail and moving in, or just let go here: taken again only where
                    // it comes back out, found between the samples around its return. Moving
                    // in at the start is not enough to stay free: what the rest of the ladder
                    // feeds the node may fall, within the stretch, below what the pump and
                    // its leakage draw out.
                    const auto outside = [&](double t) {
                        return (stretch.pump(t) - rail) * side - tolerance;
                    };
                    double inside = 0;
                    for (int k = 1; k <= 8; ++k) {
                        const double t = next * k / 8;
                        if (outside(t) <= 0) {
                            inside = t;
                            continue;
                        }
                        at = inside + firstPast([&](double u) { return outside(inside + u); },
                                                t - inside, 1);
                        break;
                    }
                } else
                    at = firstCrossing([&](double t) { return stretch.pump(t) - rail; }, next, 4);
                if (at < next || (at == 0 && next == 0)) {
                    next = at;
                    event = Event::Rail;
                    railSide = side;
                }
            }
        } else if (holdsRails) {
            // Held, it leaves the rail where the pump no longer pushes it out: the pump's
            // current falls below what the node feeds the rest.
            const double current = pumpCurrent();
            const double at = firstCrossing(
                [&](double t) { return (current - stretch.feed(t)) * m_railHeld; }, next, 4);
            if (at < next) {
                next = at;
                event = Event::Release;
            }
        }
        if (limited) {
            // Free, the VCO may reach either limit; at one, it leaves it where the control
            // voltage comes back.
            for (const int side : {-1, 1}) {
                if (!std::isfinite(side > 0 ? m_highHz : m_lowHz) ||
                    (m_vcoClamp != 0 && m_vcoClamp != side))
                    continue;
                const double at = vcoLimitEventAt(stretch, side, next);
                if (at < next) {
                    next = at;
                    event = Event::VcoLimit;
                    limitSide = side;
                }
            }
        }
        sampleWithin(stretch, next);
        if (event == Event::Scheduled) {
            m_cycles += cyclesToEnd;
            std::swap(m_y, m_scratch);
            m_t += span;
        } else if (event == Event::Divider) {
            m_cycles += cyclesToEdge;
            std::swap(m_y, m_edgeModes);
            m_t += next;
        } else {
            advance(next);
        }

        switch (event) {
        case Event::Divider: {
            // The frequency the divider counted over its period, and the detector's DOWN.
            const double at = now();
            const double countedHz = m_divide / (at - m_lastDivider);
            counted.add({m_lastDivider, at, countedHz - m_toHz});
            if (std::fabs(countedHz - m_toHz) > m_loop.toleranceHz)
                lastOutside = at;
            m_lastDivider = at;
            ++m_dividerEdges;
            m_cycles = 0;
            if (m_downOn)
                ++out.cycleSlips;
            m_downOn = true;
            if (m_upOn) {
                m_resetAt = m_t + m_reset;
                if (m_reset == 0) {
                    m_upOn = m_downOn = false;
                    m_resetAt = kInfinity;
                }
            }
            settleRail();
            sample();
            const double lockedFor = at - lastOutside;
            if (lockedFor >= std::max(lastOutside, double(kLeastLockedPeriods) * m_period)) {
                out.lockTimeS = lastOutside;
                out.locked = true;
            }
            break;
        }
        case Event::Rail:
            holdRail(railSide);
            sample();
            break;
        case Event::Release:
            releaseRail();
            sample();
            break;
        case Event::VcoLimit:
            m_vcoClamp = m_vcoClamp != 0 ? 0 : limitSide;
            out.reachedVcoLimit = out.reachedVcoLimit || m_vcoClamp != 0;
            sample();
            break;
        case Event::Scheduled:
            m_t = scheduled;
            if (resetNext) {
                m_upOn = m_downOn = false;
                m_resetAt = kInfinity;
                settleRail();
                sample();
                break;
            }
            // The reference edge: a new period, its time and a pending reset counted from it.
            ++m_edges;
            m_t = 0;
            if (m_resetAt != kInfinity)
                m_resetAt -= m_period;
            if (m_upOn)
                ++out.cycleSlips;
            m_upOn = true;
            if (m_downOn) {
                m_resetAt = m_reset;
                if (m_reset == 0) {
                    m_upOn = m_downOn = false;
                    m_resetAt = kInfinity;
                }
            }
            settleRail();
            sample();
            edges.add({now(), phaseError(m_divide)});
            if (progress && m_edges % 65536 == 0)
                progress(m_edges);
            if (cancel && cancel->load(std::memory_order_relaxed))
                out.cancelled = true;
            else if (m_edges >= m_options.periodLimit)
                out.limitReached = true;
            break;
        }
        if (m_releases == releases)
            m_releasedFrom = 0;
        ++out.events;
        if (!(out.locked || out.cancelled || out.limitReached)) {
            if (progress && out.events % kProgressEvents == 0)
                progress(m_edges);
            if (cancel && out.events % kCancelEvents == 0 &&
                cancel->load(std::memory_order_relaxed))
                out.cancelled = true;
            else if (out.events >= m_options.eventLimit)
                out.limitReached = out.eventLimitReached = true;
        }
        if (out.locked || out.cancelled || out.limitReached)
            break;
    }
    out.periods = m_edges;
    return out;
}

} // namespace

SimulationLoop SimulationLoopOf(const LoopDesign& design, const FilterParts& parts) {
    return {parts,
            design.ChargePumpCurrent * 1e-6,
            design.VcoGain,
            design.RefFreq,
            design.VcoStartFreq,
            design.VcoStopFreq,
            design.FreqTolerance,
            std::nullopt};
}

SimulationLoop SimulationLoopOf(const LoopDesign& design, const FilterParts& parts,
                                std::optional<double> gainAtStartHzPerV,
                                std::optional<double> gainAtStopHzPerV) {
    SimulationLoop loop = SimulationLoopOf(design, parts);
    if (gainAtStartHzPerV && gainAtStopHzPerV)
        loop.vcoGainEndsHzPerV = std::pair(*gainAtStartHzPerV, *gainAtStopHzPerV);
    return loop;
}

double VcoFrequencyAt(const SimulationLoop& loop, double v0, double v) {
    return tuningCurveOf(loop).hzAt(v - v0);
}

namespace {

/// SimulationProblem but for the work.
std::optional<std::string> inputsProblem(const SimulationLoop& loop,
                                         const SimulationOptions& options) {
    const auto ordered = [](const std::optional<std::pair<double, double>>& range) {
        return !range || (std::isfinite(range->first) && std::isfinite(range->second) &&
                          range->first < range->second);
    };
    if (!ordered(options.railsV))
        return "The pump's rails must be numbers, the lower below the upper.";
    if (!ordered(options.vcoRangeHz))
        return "The VCO's range must be numbers, the lower below the upper.";
    if (!(std::isfinite(options.resetDelayNs) && options.resetDelayNs >= 0))
        return "The reset delay must be 0 ns or longer.";
    if (!(std::isfinite(options.leakageNa) && options.leakageNa >= 0))
        return "The leakage must be 0 nA or more.";
    if (!(std::isfinite(options.mismatchPercent) && std::fabs(options.mismatchPercent) < 100))
        return "The up/down mismatch must lie between -100 % and 100 %.";
    if (!(options.startPhaseDeg >= 0 && options.startPhaseDeg < 360))
        return "The starting phase must lie from 0 up to 360 degrees.";
    if (const auto& ends = loop.vcoGainEndsHzPerV;
        ends && !(ends->first > 0 && ends->second > 0 && std::isfinite(ends->first) &&
                  std::isfinite(ends->second)))
        return "Kvco at Freq_start and at Freq_stop must be positive.";
    if (options.v0V && !std::isfinite(*options.v0V))
        return "The start voltage must be a number.";
    const double v0 = options.v0V.value_or(
        options.railsV ? (options.railsV->first + options.railsV->second) / 2 : 0);
    const double fromHz = options.reverse ? loop.stopHz : loop.startHz;
    const double startV = v0 + tuningCurveOf(loop).voltsAbove(fromHz);
    if (options.railsV && !(startV >= options.railsV->first && startV <= options.railsV->second))
        return "The loop cannot start locked: its control voltage there lies outside the rails.";
    if (options.vcoRangeHz &&
        !(fromHz >= options.vcoRangeHz->first && fromHz <= options.vcoRangeHz->second))
        return "The loop cannot start locked: its frequency there lies outside the VCO's range.";
    return std::nullopt;
}

/// The divider's edges a reference period at the start: the VCO's cycles a period over N.
double dividerEdgesAtStart(const SimulationLoop& loop, bool reverse) {
    return reverse ? loop.stopHz / loop.startHz : loop.startHz / loop.stopHz;
}

/// A period's events at the start: its reference edge, a reset with a reset delay, and the
/// divider's edges, at least one, as there are once locked.
double eventsAPeriod(const SimulationLoop& loop, const SimulationOptions& options) {
    return 1 + (resetDelayS(options) > 0 ? 1 : 0) +
           std::max(1.0, dividerEdgesAtStart(loop, options.reverse));
}

} // namespace

double SimulationEvents(const SimulationLoop& loop, const SimulationOptions& options) {
    return double(options.periodLimit) * eventsAPeriod(loop, options);
}

std::optional<std::string> SimulationWorkProblem(const SimulationLoop& loop,
                                                 const SimulationOptions& options) {
    const double events = SimulationEvents(loop, options);
    if (events <= double(options.eventLimit))
        return std::nullopt;
    const double edges = dividerEdgesAtStart(loop, options.reverse);
    std::string why = "The run could take " + PlainNumber(events, 3) + " events, more than the " +
                      PlainNumber(double(options.eventLimit), 3) +
                      " a run may: " + std::to_string(options.periodLimit) +
                      " reference periods (the period " + "limit) of " +
                      PlainNumber(eventsAPeriod(loop, options), 3) +
                      " events each, a reference edge, ";
    if (resetDelayS(options) > 0)
        why += "a reset, ";
    if (!(edges > 1))
        return why + "and a divider edge. Lower the period limit.";
    return why + "and " + (options.reverse ? "Freq_stop / Freq_start" : "Freq_start / Freq_stop") +
           " = " + PlainNumber(edges, 3) +
           " divider edges. Bring Freq_start and Freq_stop closer together, or lower the period "
           "limit.";
}

std::optional<std::string> SimulationProblem(const SimulationLoop& loop,
                                             const SimulationOptions& options) {
    if (auto problem = inputsProblem(loop, options))
        return problem;
    return SimulationWorkProblem(loop, options);
}

LockSimulation SimulateLock(const SimulationLoop& loop, const SimulationOptions& options,
                            const std::function<void(std::size_t)>& progress,
                            const std::atomic<bool>* cancel) {
    if (inputsProblem(loop, options))
        return {};
    Simulator simulator(loop, options);
    return simulator.run(progress, cancel);
}

} // namespace marrowick::analysis
