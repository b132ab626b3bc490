// Long work off the window's thread: one run at a time on a thread of its own, its progress
// polled for the window, a cancel flag it reads, and its result handed back on the window's
// thread unless a newer run or a stop has made it stale. The window's thread never waits for a
// run long: the threads are detached, holding nothing of the window's but a guarded way back.
// The Analysis window's pages and the Design menu's report all run their work through it.
#pragma once

#include <QObject>

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class QTimer;

namespace marrowick {

/// What the work of a run sees: where to count what it has done and whether to stop.
class RunControl {
public:
    /// Counts `done` steps; read by the window's poll, so it may be called often.
    void Report(std::size_t done) const { m_done->store(done, std::memory_order_relaxed); }
    /// The progress callback the analysis' long runs take.
    std::function<void(std::size_t)> Progress() const {
        return [done = m_done](std::size_t count) {
            done->store(count, std::memory_order_relaxed);
        };
    }
    /// Set once the run is cancelled or stopped; the analysis' long runs read it.
    const std::atomic<bool>* cancelFlag() const { return m_cancelled.get(); }
    bool cancelled() const { return m_cancelled->load(); }

private:
    friend class BackgroundRun;
    std::shared_ptr<std::atomic<std::size_t>> m_done =
        std::make_shared<std::atomic<std::size_t>>(0);
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};

class BackgroundRun : public QObject {
    Q_OBJECT

public:
    explicit BackgroundRun(QObject* parent = nullptr);
    /// Cancels every run still going and waits a little (kLongestWaitMs at most) for them to
    /// notice, so that they end before the program's objects do; a run still going then goes on
    /// alone, its result dropped: its work holds copies, not the window's objects.
    ~BackgroundRun() override;

    /// The longest the destructor waits for the runs still going.
    static constexpr int kLongestWaitMs = 100;

    /// Starts `work(control)` on a thread of its own; the run under way, if any, is stopped
    /// first (its result dropped) without waiting for it. When `work` returns, `done(result)`
    /// runs on this object's thread, unless the run was stopped or another started since.
    template <typename Work, typename Done> void Start(Work work, Done done) {
        StartWork([work = std::move(work), done = std::move(done)](
                      const RunControl& control) mutable -> std::function<void()> {
            auto result = std::make_shared<decltype(work(control))>(work(control));
            return [done, result] {
                done(std::move(*result));
            };
        });
    }

    /// Asks the run under way to stop; its result still arrives (as far as it got).
    void Cancel();
    /// Cancels the run under way and drops its result.
    void Stop();
    /// Whether a run has started and its result has not arrived nor been dropped.
    bool running() const { return m_current != 0; }
    /// Whether the run under way was asked to stop.
    bool cancelled() const { return m_control.cancelled(); }
    /// The steps the run under way (or the last one) has counted.
    std::size_t done() const { return m_control.m_done->load(std::memory_order_relaxed); }

signals:
    /// Every poll while a run is under way, and once more before its result: time to show
    /// `done()`.
    void progressed();

private:
    /// What the threads share with this object, and outlive it with.
    struct Threads;

    void StartWork(std::function<std::function<void()>(const RunControl&)> work);
    void Finished(unsigned run, const std::function<void()>& deliver);

    QTimer* m_poll = nullptr;
    RunControl m_control;
    unsigned m_runs = 0;    ///< counts the runs, so that a stale run's result is told apart
    unsigned m_current = 0; ///< the run whose result is wanted, or 0
    std::shared_ptr<Threads> m_threads;
    /// Every run until its result has come back, stale ones included.
    std::map<unsigned, RunControl> m_controls;
};

} // namespace marrowick
