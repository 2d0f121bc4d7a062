#pragma once

#include <functional>
#include <future>
#include <memory>

// The one thread that decodes image files ahead of their upload, so that
// the GL thread only uploads: tasks run one after another in the order they
// were submitted. It starts with the first task and runs until stop (or the
// end of the program). A task touches nothing but its own inputs and result;
// whoever holds the future owns the result, and a future let go unread
// frees it when the task is done. The worker owns the task itself, and what
// it holds (a decoder process, say), until the task has run or is dropped:
// never the future. Submit and stop may come from any thread but a task's
// own.
class ImageWorker {
public:
    // Queues the task. Its future reports std::future_errc::broken_promise
    // if a stop drops the task before it runs. Throws std::system_error when
    // no thread can be started.
    template <class Task>
    static std::future<decltype(std::declval<Task&>()())> submit(Task task) {
        using Result = decltype(task());
        // Not a packaged_task: that keeps the task alive for as long as its
        // future, which a dropped task must not wait for.
        struct Job {
            Task task;
            std::promise<Result> promise;
        };
        auto job = std::make_shared<Job>(Job{std::move(task), {}});
        std::future<Result> result = job->promise.get_future();
        post([job] {
            try {
                job->promise.set_value(job->task());
            } catch (...) {
                job->promise.set_exception(std::current_exception());
            }
        });
        return result;
    }

    // Drops the tasks that have not started, waits for the one running and
    // ends the thread. A later submit starts a new one.
    static void stop();

private:
    static void post(std::function<void()> job);
};
