#include "app/background_run.h"

#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace marrowick {

struct BackgroundRun::Threads {
    std::mutex mutex;
    std::condition_variable ended;
    /// Where results go; null once the object is going, so a thread that ends after it drops
    /// its result. A thread posts only while holding the mutex, and the object's own destructor
    /// drops what was posted before.
    BackgroundRun* owner = nullptr;
    std::size_t running = 0; ///< threads whose work has not returned
};

namespace {

/// How often the window is told to show the progress: often enough to look live, rarely
/// enough to cost nothing.
constexpr int kPollMs = 50;

} // namespace

BackgroundRun::BackgroundRun(QObject* parent)
    : QObject(parent)
    , m_poll(new QTimer(this))
    , m_threads(std::make_shared<Threads>()) {
    m_threads->owner = this;
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &BackgroundRun::progressed);
}

BackgroundRun::~BackgroundRun() {
    std::unique_lock lock(m_threads->mutex);
    m_threads->owner = nullptr;
    for (auto& [run, control] : m_controls)
        control.m_cancelled->store(true);
    m_threads->ended.wait_for(lock, std::chrono::milliseconds(kLongestWaitMs),
                              [this] { return m_threads->running == 0; });
}

void BackgroundRun::StartWork(std::function<std::function<void()>(const RunControl&)> work) {
    Stop();
    const unsigned run = ++m_runs;
    m_current = run;
    m_control = RunControl{};
    m_controls.emplace(run, m_control);
    {
        const std::lock_guard lock(m_threads->mutex);
        ++m_threads->running;
    }
    std::thread([threads = m_threads, run, work = std::move(work), control = m_control] {
        const std::function<void()> deliver = work(control);
        const std::lock_guard lock(threads->mutex);
        // Back on the object's thread, where it is still there; a result posted to it is
        // dropped with it if it goes first.
        if (BackgroundRun* owner = threads->owner)
            QMetaObject::invokeMethod(
                owner, [owner, run, deliver] { owner->Finished(run, deliver); },
                Qt::QueuedConnection);
        --threads->running;
        threads->ended.notify_all();
    }).detach();
    m_poll->start();
}

void BackgroundRun::Cancel() {
    if (running())
        m_control.m_cancelled->store(true);
}

void BackgroundRun::Stop() {
    if (!running())
        return;
    // The thread ends by itself once its work sees the flag; waiting for it here would keep
    // the window busy for as long as the work takes to notice.
    m_control.m_cancelled->store(true);
    m_current = 0;
    m_poll->stop();
}

void BackgroundRun::Finished(unsigned run, const std::function<void()>& deliver) {
    m_controls.erase(run);
    if (run != m_current)
        return;
    m_current = 0;
    m_poll->stop();
    emit progressed();
    deliver();
}

} // namespace marrowick
