#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace hinatamado {

// Work for a window done on a thread of its own where only the newest
// request matters (the picture of the row just selected): a request replaces
// one not yet started, and every result carries the number of its request,
// which the window keeps only while IsNewest. Request, Drop and IsNewest
// belong to the window's thread; `deliver` runs on the worker's thread,
// never once the worker is gone.
template <class Job, class Result>
class NewestOnlyWorker {
public:
    using Work = std::function<Result(const Job&)>;
    using Deliver = std::function<void(unsigned number, Result&& result)>;

    // Waits, once no longer wanted, at most `patience` for a job still
    // running: a job that takes longer (a decoder nothing can interrupt) is
    // left to finish alone and its result thrown away, so the window's end
    // is not held by it. `milliseconds::max()` waits for it whatever it takes.
    NewestOnlyWorker(Work work, Deliver deliver, std::chrono::milliseconds patience)
        : state_(std::make_shared<State>()), patience_(patience) {
        state_->work = std::move(work);
        state_->deliver = std::move(deliver);
        thread_ = std::thread(&NewestOnlyWorker::Run, state_);
    }

    ~NewestOnlyWorker() {
        bool ended;
        {
            std::unique_lock<std::mutex> lock(state_->mutex);
            state_->stopping = true;
            state_->next.reset();
            state_->changed.notify_all();
            const auto done = [this] { return state_->ended; };
            if (patience_ == std::chrono::milliseconds::max()) state_->changed.wait(lock, done);
            else state_->changed.wait_for(lock, patience_, done);
            ended = state_->ended;
        }
        // A thread left behind owns the state it still uses.
        if (ended) thread_.join();
        else thread_.detach();
    }

    NewestOnlyWorker(const NewestOnlyWorker&) = delete;
    NewestOnlyWorker& operator=(const NewestOnlyWorker&) = delete;

    unsigned Request(Job job) {
        const unsigned number = ++newest_;
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->next.emplace(std::move(job), number);
        }
        state_->changed.notify_all();
        return number;
    }

    // Every request made so far is too late now.
    void Drop() {
        ++newest_;
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->next.reset();
    }

    bool IsNewest(unsigned number) const { return number == newest_; }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<std::pair<Job, unsigned>> next;
        bool stopping = false;
        bool ended = false;
        Work work;
        Deliver deliver;
    };

    static void Run(std::shared_ptr<State> state) {
        std::unique_lock<std::mutex> lock(state->mutex);
        for (;;) {
            state->changed.wait(lock, [&] { return state->stopping || state->next; });
            if (state->stopping) break;
            std::pair<Job, unsigned> job = std::move(*state->next);
            state->next.reset();
            lock.unlock();
            Result result = state->work(job.first);
            lock.lock();
            // Delivered under the lock, so the owner's end waits for a
            // delivery under way and none starts after it.
            if (!state->stopping) state->deliver(job.second, std::move(result));
        }
        state->ended = true;
        state->changed.notify_all();
    }

    std::shared_ptr<State> state_;
    std::chrono::milliseconds patience_;
    unsigned newest_ = 0;
    std::thread thread_;
};

}  // namespace hinatamado
