// The helper every long run of the window goes through: a run's result comes back on the window's
// thread, a stale run's never does, and the helper goes (the window closing) without waiting for
// work that has not noticed its cancel, the work then ending safely on its own.
#include "app/background_run.h"

#include <QSignalSpy>
#include <QTest>

#include <future>
#include <memory>

namespace marrowick::testing {

namespace {

/// Long enough for any wait here: the threads only have to get to their next step.
constexpr int kWaitMs = 20000;

/// Work that blocks until the test releases it, whatever its cancel flag says: what is left of
/// it once it ends is seen through `alive` expiring.
struct BlockedWork {
    std::shared_future<void> release;
    std::shared_ptr<bool> sawCancel = std::make_shared<bool>(false);
    std::shared_ptr<int> token = std::make_shared<int>(0);

    auto work() const {
        return
            [release = release, sawCancel = sawCancel, token = token](const RunControl& control) {
                release.wait();
                *sawCancel = control.cancelled();
                return 1;
            };
    }
};

class BackgroundRunTest : public QObject {
    Q_OBJECT

private slots:
    void resultComesBackOnTheWindowsThread() {
        BackgroundRun background;
        QThread* delivered = nullptr;
        int result = 0;
        background.Start([](const RunControl&) { return 42; },
                         [&](int value) {
                             result = value;
                             delivered = QThread::currentThread();
                         });
        QVERIFY(background.running());
        QTRY_VERIFY_WITH_TIMEOUT(!background.running(), kWaitMs);
        QCOMPARE(result, 42);
        QCOMPARE(delivered, QThread::currentThread());
    }

    void staleRunsResultIsDropped() {
        std::promise<void> release;
        BlockedWork blocked{release.get_future().share()};
        const std::weak_ptr<int> alive = blocked.token;
        BackgroundRun background;
        int results = 0, last = 0;
        background.Start(blocked.work(), [&](int) { ++results; });
        blocked.token.reset();
        // A newer run stops it without waiting for it; its result is the one that arrives.
        background.Start([](const RunControl&) { return 2; },
                         [&](int value) {
                             ++results;
                             last = value;
                         });
        QTRY_VERIFY_WITH_TIMEOUT(!background.running(), kWaitMs);
        QCOMPARE(results, 1);
        QCOMPARE(last, 2);
        release.set_value();
        QTRY_VERIFY_WITH_TIMEOUT(alive.expired(), kWaitMs);
        QCoreApplication::processEvents();
        QCOMPARE(results, 1);
        QVERIFY(*blocked.sawCancel);
    }

    void goesWithoutWaitingForBlockedWork() {
        std::promise<void> release;
        BlockedWork blocked{release.get_future().share()};
        const std::weak_ptr<int> alive = blocked.token;
        bool delivered = false;
        auto background = std::make_unique<BackgroundRun>();
        background->Start(blocked.work(), [&](int) { delivered = true; });
        blocked.token.reset();
        // The work waits for the release below: a destructor that waited for it would never
        // return.
        background.reset();
        QVERIFY(!alive.expired());
        release.set_value();
        // The work ends on its own, its result going nowhere, nothing it touches gone.
        QTRY_VERIFY_WITH_TIMEOUT(alive.expired(), kWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(!delivered);
        QVERIFY(*blocked.sawCancel);
    }
};

} // namespace

} // namespace marrowick::testing

QTEST_GUILESS_MAIN(marrowick::testing::BackgroundRunTest)
#include "test_background_run.moc"
