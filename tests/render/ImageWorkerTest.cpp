#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "ImageWorker.h"

// A task that a stop drops goes at once, and with it all it holds (for a
// texture, its decoder process), even while its future is still held: the
// future's owner may never let go of it before the program ends.
TEST(ImageWorker, ADroppedTaskLetsGoOfWhatItHoldsBeforeItsFutureDoes) {
    // The worker is inside this when the stop comes, so the next task is
    // still queued, short of a machine that takes 200 ms to start a stop.
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> inside = started->get_future();
    std::future<int> busy = ImageWorker::submit([started] {
        started->set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return 1;
    });
    inside.wait();
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    std::future<int> dropped = ImageWorker::submit([held = std::move(held)] { return *held; });
    ImageWorker::stop();
    EXPECT_EQ(busy.get(), 1);
    // Before the future is read: reading it lets go of it.
    const bool letGo = watch.expired();
    try {
        dropped.get();
        GTEST_SKIP() << "the worker ran the task before the stop came";
    } catch (const std::future_error& e) {
        EXPECT_EQ(e.code(), std::future_errc::broken_promise);
    }
    EXPECT_TRUE(letGo) << "the dropped task still holds what it was given";
}
