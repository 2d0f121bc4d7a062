// What the frame loop costs in CPU while it keeps 60 frames a second: the
// empty window of the engine-only program, and the game's title screen. Both
// run through Game::manageLoop the way main drives it, for a few seconds
// each. The loop never sleeps: while frames leave it time, the main thread
// takes a whole core calling it; where the renderer cannot keep 60 frames,
// the main thread waits in the buffer swap instead. The process figure adds
// what the renderer's own threads (llvmpipe's) take.
// From run/, so ../assets/ is found:
//   xvfb-run -a -s '-screen 0 1280x720x24 -noreset' env LP_NUM_THREADS=2 ../build/bench/bench_loop_cpu [seconds]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "Game.h"
#include "Kel.h"
#include "RK17_StartupScene.h"
#include "Scene.h"
#include "Texture.h"

namespace {

// CPU seconds of the whole process (RUSAGE_SELF) or of the calling thread (RUSAGE_THREAD).
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the loop for the given seconds after a settling second; prints frames
// a second, calls a frame, the stepped time (the frames' deltaTime) as a share
// of the clock's, and the shares of one core.
void measure(const char* name, Game* game, double seconds) {
    double settle = kel::getTime() + 1.0;
    while (kel::getTime() < settle) {
        game->manageLoop();
    }
    int frames = 0;
    long calls = 0;
    double stepped = 0;
    double lastStep = kel::step.time;
    double process = cpuSeconds(RUSAGE_SELF);
    double mainThread = cpuSeconds(RUSAGE_THREAD);
    double start = kel::getTime();
    while (kel::getTime() - start < seconds) {
        game->manageLoop();
        ++calls;
        if (kel::step.time != lastStep) {
            lastStep = kel::step.time;
            ++frames;
            stepped += kel::step.deltaTime;
        }
    }
    double wall = kel::getTime() - start;
    process = cpuSeconds(RUSAGE_SELF) - process;
    mainThread = cpuSeconds(RUSAGE_THREAD) - mainThread;
    std::printf("%-6s %6.1f frames/s  %8.0f calls a frame  stepped %6.2f %% of the clock  main thread %5.1f %%, "
                "process %5.1f %% of one core\n",
                name, frames / wall, frames > 0 ? static_cast<double>(calls) / frames : 0.0, 100.0 * stepped / wall,
                100.0 * mainThread / wall, 100.0 * process / wall);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    kel::initialize("bench");
    Game* game = new Game();
    game->printFPS = false;
    measure("empty", game, seconds);

    // The title screen itself, showing its image.
    Texture* image = new Texture("../assets/startSplash.png", 1024, 1024, true, false);
    image->load();
    Scene* title = new Scene(game);
    RK17_StartupScene::buildScreen(title, image);
    game->scenes["title"] = title;
    game->currentSceneKey = "title";
    game->currentScene = title;
    measure("title", game, seconds);

    RK17_StartupScene::destroyScreen(title);
    delete game;
    image->unload();
    delete image;
    glfwDestroyWindow(kel::window);
    glfwTerminate();
    return 0;
}
