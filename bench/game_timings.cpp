// The game's start, its switch to the level, the level's frames and its
// peak memory, measured on the real game code (the rk17 library), as main
// runs it. Run from run/ under Xvfb with a 1280x720 screen and two
// rasteriser threads; bench/game_timings.sh does all that:
//   bench/game_timings.sh [--runs N] [--frames F] [--hold SECONDS]
//
// Every start is a fresh process: the parent takes the time, forks and
// execs, and the child reports when its first frame is done (drawn, swapped
// and finished), so the figure holds exec, dynamic loading and static
// construction too. Runs alternate with bench_bare_window (the same window,
// cleared once) and with the engine alone (kel::initialize, one clear), so
// that the three are compared under the same conditions.
//
// In a game run the title is shown for --hold seconds (a player reads it
// before pressing Enter; 0 for the worst case), then Enter is pressed for
// one frame and released just before the next frame is due: the release is
// what the title reacts to. The clock runs from the release to the end of
// the first frame that draws the level. The last run then times F level
// frames (update and draw of one manageLoop each, with glFinish) and reads
// VmHWM. Each run also reads the level's mesh files alone in a process of
// their own, to tell how much of the switch is mesh reading. The level
// figures come from the last run only.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Game.h"
#include "Kel.h"
#include "MeshLoader.h"
#include "RK17_Game.h"
#include "RK17_ResourceManager.h"
#include "RK17_Scene.h"
#include "ResourceManager.h"
#include "TriMesh.h"

namespace {

long long monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double secondsSince(long long t0) { return (monotonicNs() - t0) * 1e-9; }

FILE* report = stdout;

void put(const char* key, double value) {
    std::fprintf(report, "%s %.6f\n", key, value);
    std::fflush(report);
}

// Minor page faults of the whole process so far: each is a page of memory
// used for the first time, which costs much more here than filling it.
double minorFaults() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

long vmHwmKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Calls manageLoop until it has run a frame (it returns at once while the
// next frame is not due); true when it did before the game stopped.
bool runOneFrame(Game* game) {
    double before = kel::step.lastTimeStamp;
    while (game->isRunning) {
        game->manageLoop();
        if (kel::step.lastTimeStamp != before) {
            glFinish();
            return true;
        }
    }
    return false;
}

// Waits until the next manageLoop call will run a frame.
void waitForFrameDue(Game* game) {
    while (game->accumulator + (kel::getTime() - game->lastTime) < kel::step.targetFrameDuration) {
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

int engineChild(long long t0) {
    kel::initialize("Kel");
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(kel::window);
    glFinish();
    put("engine.first-frame", secondsSince(t0));
    std::_Exit(0);
}

int gameChild(long long t0, double hold, int frames) {
    long long t = monotonicNs();
    put("start.to-main", (t - t0) * 1e-9);
    kel::initialize("Kel");
    put("start.initialize", secondsSince(t));
    t = monotonicNs();
    RK17_ResourceManager::init();
    put("start.register", secondsSince(t));
    t = monotonicNs();
    ResourceManager::loadAll();
    put("start.load-all", secondsSince(t));
    t = monotonicNs();
    Game* game = new RK17_Game();
    put("start.game", secondsSince(t));
    t = monotonicNs();
    if (!runOneFrame(game)) {
        return 1;
    }
    put("start.frame", secondsSince(t));
    put("start.first-frame", secondsSince(t0));
    put("start.page-faults", minorFaults());

    long long shown = monotonicNs();
    while (secondsSince(shown) < hold) {
        runOneFrame(game);
    }
    waitForFrameDue(game);
    kel::keyCallback(kel::window, GLFW_KEY_ENTER, 0, GLFW_PRESS, 0);
    runOneFrame(game);
    waitForFrameDue(game);

    double faultsBefore = minorFaults();
    long long released = monotonicNs();
    kel::keyCallback(kel::window, GLFW_KEY_ENTER, 0, GLFW_RELEASE, 0);
    // The frame that sees the release builds the level and still draws the title.
    runOneFrame(game);
    put("enter.title-frame", secondsSince(released));
    Scene* level = game->currentScene;
    if (dynamic_cast<RK17_Scene*>(level) == nullptr) {
        std::fprintf(stderr, "Enter did not start the level\n");
        return 1;
    }
    t = monotonicNs();
    runOneFrame(game);
    put("enter.level-frame", secondsSince(t));
    put("enter.to-level", secondsSince(released));
    put("enter.page-faults", minorFaults() - faultsBefore);
    put("memory.after-switch-kb", vmHwmKb());

    if (frames > 0) {
        std::vector<double> times;
        while (static_cast<int>(times.size()) < frames && game->currentScene == level) {
            t = monotonicNs();
            if (!runOneFrame(game)) {
                break;
            }
            times.push_back(secondsSince(t));
        }
        put("level.frames", static_cast<double>(times.size()));
        put("level.median", percentile(times, 0.5));
        put("level.p95", percentile(times, 0.95));
        put("level.max", percentile(times, 1.0));
        put("memory.vmhwm-kb", vmHwmKb());
    }
    // Nothing is shut down: the figures are out, and the exit is not measured.
    std::_Exit(0);
}

// The mesh files the level's constructor reads, in its order, read alone in
// a fresh process as the constructor reads them: into memory never used
// before, which costs here as much as the parsing.
int meshChild() {
    kel::initialize("Kel");
    long long t = monotonicNs();
    std::vector<TriMesh*> meshes;
    meshes.push_back(loadMesh("../assets/player.kel"));
    for (int i = 0; i < 4; ++i) {
        meshes.push_back(loadMesh("../assets/playerThing.kel"));
    }
    for (int i = 0; i < 48; ++i) {
        meshes.push_back(loadMesh("../assets/donutTop.kel"));
        meshes.push_back(loadMesh("../assets/donutBot.kel"));
    }
    meshes.push_back(loadMesh("../assets/monster1.kel"));
    put("meshes.level-read", secondsSince(t));
    std::_Exit(0);
}

// Runs a child with the report on a pipe; its other output goes to /dev/null.
// The argument "T0" becomes the time taken just before the fork.
std::map<std::string, double> runChild(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    long long t0 = monotonicNs();
    std::replace(args.begin(), args.end(), std::string("T0"), std::to_string(t0));
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 3);
        setenv("KEL_BENCH_FD", "3", 1);
        FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 1);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(&a[0]);
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::_Exit(127);
    }
    close(fds[1]);
    std::map<std::string, double> values;
    FILE* in = fdopen(fds[0], "r");
    char key[128];
    double value;
    while (std::fscanf(in, "%127s %lf", key, &value) == 2) {
        values[key] = value;
    }
    std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
        std::exit(1);
    }
    return values;
}

std::string selfPath() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::perror("readlink");
        std::exit(1);
    }
    self[n] = 0;
    return self;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* fd = std::getenv("KEL_BENCH_FD")) {
        report = fdopen(std::atoi(fd), "w");
    }
    if (argc >= 3 && std::strcmp(argv[1], "--engine") == 0) {
        return engineChild(std::atoll(argv[2]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "--meshes") == 0) {
        return meshChild();
    }
    if (argc >= 5 && std::strcmp(argv[1], "--game") == 0) {
        return gameChild(std::atoll(argv[2]), std::atof(argv[3]), std::atoi(argv[4]));
    }

    int runs = 7;
    int frames = 600;
    std::string hold = "1.0";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--hold") == 0) {
            hold = argv[i + 1];
        }
    }
    std::ifstream probe("../assets/donutTop.kel");
    if (!probe) {
        std::fprintf(stderr, "run from run/: ../assets/donutTop.kel is not there (build first)\n");
        return 1;
    }
    std::string self = selfPath();
    std::string bare = self.substr(0, self.rfind('/') + 1) + "bench_bare_window";

    std::map<std::string, std::vector<double>> all;
    auto keep = [&](const std::map<std::string, double>& values) {
        for (const auto& v : values) {
            all[v.first].push_back(v.second);
        }
    };
    // One of each first, unmeasured: the page cache holds the files after it.
    runChild({bare, "T0"});
    runChild({self, "--engine", "T0"});
    runChild({self, "--game", "T0", hold, "0"});
    for (int i = 0; i < runs; ++i) {
        keep(runChild({bare, "T0"}));
        keep(runChild({self, "--engine", "T0"}));
        keep(runChild({self, "--game", "T0", hold, i + 1 == runs ? std::to_string(frames) : "0"}));
        keep(runChild({self, "--meshes", "T0"}));
    }

    std::printf("%d runs each, title shown %s s before Enter, %ld cores\n", runs, hold.c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-26s %10s %10s %10s\n", "", "median", "min", "max");
    for (const auto& entry : all) {
        const std::vector<double>& v = entry.second;
        const bool kb = entry.first.find("-kb") != std::string::npos;
        const bool count = entry.first == "level.frames" || entry.first.find("faults") != std::string::npos;
        const double scale = kb ? 1.0 / 1024 : count ? 1 : 1000;
        const char* unit = kb ? "MiB" : count ? "   " : "ms";
        std::printf("%-26s %8.1f %s %7.1f %s %7.1f %s\n", entry.first.c_str(), percentile(v, 0.5) * scale, unit,
                    percentile(v, 0) * scale, unit, percentile(v, 1) * scale, unit);
    }
    double bareStart = percentile(all["first-frame"], 0.5);
    double gameStart = percentile(all["start.first-frame"], 0.5);
    if (bareStart > 0) {
        std::printf("start, game / bare window: %.2f\n", gameStart / bareStart);
    }
    return 0;
}
