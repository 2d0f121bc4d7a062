#pragma once

#include <functional>
#include <future>
#include <memory>

// The one thread that decodes image files ahead of their upload, so that
// the GL thread only uploads: tasks run one after another in the order they
// were submitted. It starts with the first task and runs until stop (or the
// end of the program). A task touches nothing but its own inputs and result;
// whoever holds the future owns the result, and a future let go unread
// frees it when the task is done. Submit and stop may come from any thread
// but a task's own.
class ImageWorker {
public:
    // Queues the task. Its future reports std::future_errc::broken_promise
    // if a stop drops the task before it runs. Throws std::system_error when
    // no thread can be started.
    template <class Task>
    static std::future<decltype(std::declval<Task>()())> submit(Task task) {
        using Result = decltype(task());
        auto job = std::make_shared<std::packaged_task<Result()>>(std::move(task));
        std::future<Result> result = job->get_future();
        post([job] { (*job)(); });
        return result;
    }

    // Drops the tasks that have not started, waits for the one running and
    // ends the thread. A later submit starts a new one.
    static void stop();

private:
    static void post(std::function<void()> job);
};
