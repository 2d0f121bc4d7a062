#include "ImageWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Worker {
    // One stop at a time: two would both try to join.
    std::mutex stopTurn;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) {
                return;
            }
            std::function<void()> job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            job();
            // The job, and a result nobody waits for, go before the next.
            job = nullptr;
            lock.lock();
        }
    }

    void stop() {
        std::lock_guard<std::mutex> turn(stopTurn);
        std::thread ending;
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!thread.joinable()) {
                return;
            }
            stopping = true;
            ending = std::move(thread);
            dropped.swap(queue);
        }
        wake.notify_all();
        ending.join();
        std::lock_guard<std::mutex> lock(mutex);
        // Tasks submitted while it stopped are dropped as well: no thread is
        // left to run them.
        for (std::function<void()>& job : queue) {
            dropped.push_back(std::move(job));
        }
        queue.clear();
        stopping = false;
    }

    // Static destruction at exit ends the thread before the program is gone.
    ~Worker() { stop(); }
};

Worker& worker() {
    static Worker instance;
    return instance;
}

}  // namespace

void ImageWorker::post(std::function<void()> job) {
    Worker& w = worker();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (!w.stopping && !w.thread.joinable()) {
            w.thread = std::thread(&Worker::run, &w);
        }
        w.queue.push_back(std::move(job));
    }
    w.wake.notify_one();
}

void ImageWorker::stop() { worker().stop(); }
