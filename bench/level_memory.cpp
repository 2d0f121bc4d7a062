// Memory over many levels in one process: the game as main runs it, through
// the real loop and its scene switches, for twenty cycles of a level (drawn
// for a while, then lost) and its ending (left with Enter). After each cycle
// it prints the resident memory, malloc's bytes in use (mallinfo2) and the
// live GL programs, then the same after malloc_trim; at the end the growth
// from the second cycle to the last. The first cycle is left out: it fills
// caches that every later one reuses.
// From run/, so ../assets/ is found:
//   xvfb-run -a -s '-screen 0 1280x720x24 -noreset' env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy
//     ../build/bench/bench_level_memory [cycles] [frames per level]
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Kel.h"
#include "RK17_Game.h"
#include "RK17_Player.h"
#include "RK17_ResourceManager.h"
#include "RK17_Scene.h"
#include "ResourceManager.h"

namespace {

// The loop's clock, moved on by a little more than one frame per call:
// every call runs a frame.
double loopTime = 100;
double readLoopTime() { return loopTime; }

struct Sample {
    double residentMiB;
    double inUseMB;
};

Sample sample() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    const double pageBytes = static_cast<double>(sysconf(_SC_PAGESIZE));
    return {resident * pageBytes / (1024.0 * 1024.0), mallinfo2().uordblks / 1e6};
}

int livePrograms() {
    int n = 0;
    for (GLuint name = 1; name < 20000; ++name) {
        n += glIsProgram(name) == GL_TRUE ? 1 : 0;
    }
    return n;
}

// The game prints its scenes' tear-down and its frame rate; none of it here.
void frame(Game* game) {
    loopTime += 1.0 / 59.0;
    std::fflush(stdout);
    game->manageLoop();
}

void tapEnter(Game* game) {
    kel::keyCallback(kel::window, GLFW_KEY_ENTER, 0, GLFW_PRESS, 0);
    frame(game);
    kel::keyCallback(kel::window, GLFW_KEY_ENTER, 0, GLFW_RELEASE, 0);
    frame(game);
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 20;
    const int levelFrames = argc > 2 ? std::atoi(argv[2]) : 10;
    kel::timeSource = readLoopTime;
    kel::initialize("bench");
    RK17_ResourceManager::init();
    ResourceManager::loadAll();
    RK17_Game* game = new RK17_Game();
    game->printFPS = false;

    // What the scenes print on standard output would drown the figures.
    FILE* report = fdopen(dup(fileno(stdout)), "w");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }

    std::vector<Sample> before;
    std::vector<Sample> after;
    std::fprintf(report, "cycle  resident MiB  in use MB  programs | after malloc_trim: resident MiB  in use MB\n");
    tapEnter(game);  // the title's Enter: the first level
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        for (int i = 0; i < levelFrames; ++i) {
            frame(game);
        }
        static_cast<RK17_Scene*>(game->currentScene)->player->dead = true;
        for (int i = 0; i < 5; ++i) {
            frame(game);
        }
        tapEnter(game);  // the ending's Enter: the next level, current and drawn once
        frame(game);

        before.push_back(sample());
        const int programs = livePrograms();
        malloc_trim(0);
        after.push_back(sample());
        std::fprintf(report, "%5d  %12.1f  %9.2f  %8d |                    %12.1f  %9.2f\n", cycle,
                     before.back().residentMiB, before.back().inUseMB, programs, after.back().residentMiB,
                     after.back().inUseMB);
        std::fflush(report);
    }
    if (cycles >= 2) {
        const size_t a = 1;
        const size_t b = before.size() - 1;
        std::fprintf(report,
                     "growth, cycle 2 to %d: in use %.2f MB, resident %.1f MiB; after malloc_trim: in use %.2f MB, "
                     "resident %.1f MiB\n",
                     cycles, before[b].inUseMB - before[a].inUseMB, before[b].residentMiB - before[a].residentMiB,
                     after[b].inUseMB - after[a].inUseMB, after[b].residentMiB - after[a].residentMiB);
    }
    std::fclose(report);

    delete game;
    ResourceManager::destroyAll();
    glfwDestroyWindow(kel::window);
    glfwTerminate();
    return 0;
}
