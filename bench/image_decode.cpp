// What decoding in a process of its own costs a file: each of the game's
// five images decoded by decodeImage (a kel-image-decoder process, its
// pixels back through a pipe) against SOIL called here, on the same file,
// best and median of several runs each. Run from run/ after a build:
//   ../build/bench/bench_image_decode [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SOIL/SOIL.h>
#include <SOIL/stb_image_aug.h>

#include "ImageLoader.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    double best;
    double median;
};

Figures of(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const char* files[] = {"startSplash.png", "endSplash.png", "endSplashBad.png", "donutTop.png", "donutBot.png"};
    std::printf("%-18s %10s %10s %10s %10s %10s\n", "file", "process", "(best)", "in here", "(best)", "cost");
    double processSum = 0;
    double hereSum = 0;
    for (const char* name : files) {
        const std::string path = std::string("../assets/") + name;
        std::vector<double> process;
        std::vector<double> here;
        for (int run = 0; run < runs; ++run) {
            Clock::time_point start = Clock::now();
            DecodedImage image = decodeImage(path);
            process.push_back(msSince(start));
            if (image.pixels == nullptr) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), image.failure.c_str());
                return 1;
            }
            start = Clock::now();
            FILE* file = std::fopen(path.c_str(), "rb");
            int width = 0, height = 0, channels = 0;
            unsigned char* pixels = stbi_load_from_file(file, &width, &height, &channels, SOIL_LOAD_AUTO);
            std::fclose(file);
            here.push_back(msSince(start));
            if (pixels == nullptr || width != image.width || height != image.height || channels != image.channels) {
                std::fprintf(stderr, "%s: the two decodes differ\n", path.c_str());
                return 1;
            }
            SOIL_free_image_data(pixels);
        }
        const Figures p = of(process);
        const Figures h = of(here);
        processSum += p.median;
        hereSum += h.median;
        std::printf("%-18s %8.2f ms %7.2f ms %7.2f ms %7.2f ms %7.2f ms\n", name, p.median, p.best, h.median, h.best,
                    p.median - h.median);
    }
    std::printf("%-18s %8.2f ms %10s %7.2f ms %10s %7.2f ms\n", "all five (medians)", processSum, "", hereSum, "",
                processSum - hereSum);
    return 0;
}
