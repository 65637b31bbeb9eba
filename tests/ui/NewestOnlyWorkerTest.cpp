// The worker both windows decode their pictures with: which requests run,
// which results reach the window, and what its end leaves behind.
#include "ui/NewestOnlyWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace hinatamado {
namespace {

using namespace std::chrono_literals;

// Jobs that wait until the test lets them go, and what came of them.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::vector<int> started;
    std::vector<std::pair<unsigned, int>> delivered;
    int resultsGone = 0;

    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    template <class Condition>
    bool WaitFor(Condition condition) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 60s, condition);
    }
};

using Worker = NewestOnlyWorker<int, std::shared_ptr<int>>;

Worker::Work HeldWork(const std::shared_ptr<Gate>& gate) {
    return [gate](const int& job) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->started.push_back(job);
        gate->changed.notify_all();
        gate->changed.wait(lock, [&] { return gate->open; });
        // A result tells the test when it is gone, on whichever thread.
        return std::shared_ptr<int>(new int(job * 10), [gate](int* result) {
            delete result;
            std::lock_guard<std::mutex> lock(gate->mutex);
            ++gate->resultsGone;
            gate->changed.notify_all();
        });
    };
}

Worker::Deliver Recording(const std::shared_ptr<Gate>& gate) {
    return [gate](unsigned number, std::shared_ptr<int>&& result) {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->delivered.emplace_back(number, *result);
        gate->changed.notify_all();
    };
}

TEST(NewestOnlyWorkerTest, ARequestReplacesOneNotYetStartedAndResultsCarryTheirNumbers) {
    auto gate = std::make_shared<Gate>();
    Worker worker(HeldWork(gate), Recording(gate), 60s);
    const unsigned first = worker.Request(1);
    ASSERT_TRUE(gate->WaitFor([&] { return !gate->started.empty(); }));
    worker.Request(2);
    const unsigned third = worker.Request(3);
    EXPECT_FALSE(worker.IsNewest(first));
    EXPECT_TRUE(worker.IsNewest(third));
    gate->Open();
    ASSERT_TRUE(gate->WaitFor([&] { return gate->delivered.size() == 2; }));
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        EXPECT_EQ(gate->started, (std::vector<int>{1, 3}));
        EXPECT_EQ(gate->delivered, (std::vector<std::pair<unsigned, int>>{{first, 10}, {third, 30}}));
    }
    worker.Drop();
    EXPECT_FALSE(worker.IsNewest(third));
}

// The window's end is not held by a job nothing can interrupt: the job
// finishes on its own and its result goes nowhere.
TEST(NewestOnlyWorkerTest, AJobStillRunningAtTheEndIsLeftToFinishAndDeliversNothing) {
    auto gate = std::make_shared<Gate>();
    {
        Worker worker(HeldWork(gate), Recording(gate), 0ms);
        worker.Request(1);
        ASSERT_TRUE(gate->WaitFor([&] { return !gate->started.empty(); }));
    }
    gate->Open();
    ASSERT_TRUE(gate->WaitFor([&] { return gate->resultsGone == 1; }));
    std::lock_guard<std::mutex> lock(gate->mutex);
    EXPECT_TRUE(gate->delivered.empty());
}

}  // namespace
}  // namespace hinatamado
