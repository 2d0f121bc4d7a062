#pragma once

// While one of these lives, glfwGetWindowSize reports the given size instead
// of the window's. X11 reports an iconified window's real size, so the 0 x 0
// that a minimised window reports elsewhere can only be had this way.
class FakeWindowSize {
public:
    FakeWindowSize(int width, int height);
    ~FakeWindowSize();
    FakeWindowSize(const FakeWindowSize&) = delete;
    FakeWindowSize& operator=(const FakeWindowSize&) = delete;
};
