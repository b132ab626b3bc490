#include "app/background_run.h"

#include <QMetaObject>
#include <QTimer>

namespace marrowick {

namespace {

/// How often the window is told to show the progress: often enough to look live, rarely
/// enough to cost nothing.
constexpr int kPollMs = 50;

} // namespace

BackgroundRun::BackgroundRun(QObject* parent)
    : QObject(parent)
    , m_poll(new QTimer(this)) {
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &BackgroundRun::progressed);
}

BackgroundRun::~BackgroundRun() {
    for (auto& [run, control] : m_controls)
        control.m_cancelled->store(true);
    for (auto& [run, thread] : m_threads)
        thread.join();
}

void BackgroundRun::StartWork(std::function<std::function<void()>(const RunControl&)> work) {
    Stop();
    const unsigned run = ++m_runs;
    m_current = run;
    m_control = RunControl{};
    m_controls.emplace(run, m_control);
    m_threads.emplace(run, std::thread([this, run, work = std::move(work), control = m_control] {
                          std::function<void()> deliver = work(control);
                          // Back on this object's thread; dropped with it if it is gone by then
                          // (its destructor waits for this thread first).
                          QMetaObject::invokeMethod(
                              this, [this, run, deliver] { Finished(run, deliver); },
                              Qt::QueuedConnection);
                      }));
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
    // The thread's last act was to post this: joining it is immediate.
    if (auto thread = m_threads.find(run); thread != m_threads.end()) {
        thread->second.join();
        m_threads.erase(thread);
    }
    m_controls.erase(run);
    if (run != m_current)
        return;
    m_current = 0;
    m_poll->stop();
    emit progressed();
    deliver();
}

} // namespace marrowick
