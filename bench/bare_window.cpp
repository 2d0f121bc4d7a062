// The floor under the game's start: a bare GLFW program that opens the
// window the engine opens (default hints, the primary monitor's video-mode
// size, "KEL"), loads GL entry points with GLEW, clears once and swaps once.
//   bench_bare_window [T0]
// T0 is the CLOCK_MONOTONIC time in nanoseconds at which whoever started the
// program took its stopwatch (bench_game_timings passes its own, taken just
// before the fork); without it the time counts from main. Prints
// "first-frame SECONDS" on standard output, or on the descriptor named by
// KEL_BENCH_FD when that is set.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace {

long long monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    long long t0 = argc > 1 ? std::atoll(argv[1]) : monotonicNs();
    if (!glfwInit()) {
        return 1;
    }
    GLFWmonitor* primary = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = primary != nullptr ? glfwGetVideoMode(primary) : nullptr;
    if (mode == nullptr) {
        return 1;
    }
    GLFWwindow* window = glfwCreateWindow(mode->width, mode->height, "KEL", nullptr, nullptr);
    if (window == nullptr) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        return 1;
    }
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    // Same end of the clock as the game's measure: the frame is done, not queued.
    glFinish();
    double seconds = (monotonicNs() - t0) * 1e-9;

    const char* fd = std::getenv("KEL_BENCH_FD");
    FILE* out = fd != nullptr ? fdopen(std::atoi(fd), "w") : stdout;
    std::fprintf(out, "first-frame %.6f\n", seconds);
    std::fflush(out);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
