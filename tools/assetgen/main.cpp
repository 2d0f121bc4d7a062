// Writes every file the game reads from its assets folder: meshes, images,
// music, sound effects and the screen-pass shader pair. The output is the
// same, byte for byte, on every run.
//
//   assetgen <output folder>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Effects.h"
#include "Images.h"
#include "Meshes.h"
#include "Music.h"
#include "OggWriter.h"
#include "ScreenShaders.h"
#include "TextRenderer.h"

namespace {

// If this font is missing, TextRenderer throws before any file is made. main catches the error and
// exits with 1.
const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// name is the file name inside the output folder. make returns the whole file's bytes and runs on
// a worker thread.
struct Asset {
    std::string name;
    std::function<std::string()> make;
};

std::uint32_t serialFor(const std::string& name) {
    // FNV-1a of the file name: fixed, and different for every file.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// Ogg Vorbis, 44.1 kHz stereo, at the given VBR quality.
std::string encode(const std::string& name, float quality, const assetgen::AudioClip& clip) {
    // Keep the top octave: the game reads the spectrum up to 22 kHz.
    return OggWriter(assetgen::kSampleRate, 2, quality, serialFor(name))
        .lowpass(22.0)
        .tag("ENCODER", "assetgen")
        .encode(clip.frames(), [&](std::size_t frame, int channel) {
            // Channel 0 reads the left samples and every other channel reads the right.
            return channel == 0 ? clip.left[frame] : clip.right[frame];
        });
}

// Captures name and layer by value, so the returned function stays valid after this call. The
// layer's sound is rendered only when the asset is made, and its loop tail is added before
// encoding.
std::function<std::string()> music(const std::string& name, assetgen::AudioClip (*layer)()) {
    return [name, layer] { return encode(name, 0.45f, assetgen::withLoopTail(layer())); };
}

// Effects are encoded at a lower quality than music and get no loop tail.
std::function<std::string()> effect(const std::string& name, std::function<assetgen::AudioClip()> sound) {
    return [name, sound] { return encode(name, 0.4f, sound()); };
}

std::function<std::string()> mesh(const std::string& name, assetgen::MeshBuilder (*build)()) {
    return [name, build] { return build().toText(name + ", made by assetgen"); };
}

// The bytes go to name.part first and are then renamed, so a failed write leaves nothing under the
// final name. The rename replaces any existing file.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

} // namespace

// Exits with 2 on wrong usage, 1 when any asset fails, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        // One font is shared by reference by the three splash images. It stays alive until after
        // the pool below is joined.
        const assetgen::TextRenderer font(kFontPath);
        using namespace assetgen;
        std::vector<Asset> assets = {
            {"player.kel", mesh("player.kel", playerMesh)},
            {"playerThing.kel", mesh("playerThing.kel", playerThingMesh)},
            {"donutTop.kel", [] { return donutMesh(true).toText("donutTop.kel, made by assetgen"); }},
            {"donutBot.kel", [] { return donutMesh(false).toText("donutBot.kel, made by assetgen"); }},
            {"monster1.kel", mesh("monster1.kel", monsterMesh)},
            {"Mushroom.kel", mesh("Mushroom.kel", mushroomMesh)},
            {"ThingGuy.kel", mesh("ThingGuy.kel", thingGuyMesh)},
            {"startSplash.png", [&font] { return startSplashImage(font); }},
            {"endSplash.png", [&font] { return endSplashImage(font, true); }},
            {"endSplashBad.png", [&font] { return endSplashImage(font, false); }},
            {"donutTop.png", donutTopImage},
            {"donutBot.png", donutBottomImage},
            {"Lumek-baseloop.ogg", music("Lumek-baseloop.ogg", drumsAndBass)},
            {"Lumek-birds.ogg", music("Lumek-birds.ogg", birds)},
            {"Lumek-crash.ogg", music("Lumek-crash.ogg", crash)},
            {"Lumek-synth.ogg", music("Lumek-synth.ogg", synth)},
            {"SF1.ogg", effect("SF1.ogg", enemyFired)},
            {"death.ogg", effect("death.ogg", death)},
            {"RenderSurface.vert", screenVertexShader},
            {"RenderSurface.frag", screenFragmentShader},
        };
        // k = 0, 1, 2 gives bumps SF2 to SF4, pushes SF5 to SF7 and hits SF8 to SF10; for k = 1
        // these are SF3, SF6 and SF9. Each generator is passed k.
        for (int k = 0; k < 3; ++k) {
            const std::string bump = "SF" + std::to_string(2 + k) + ".ogg";
            const std::string pushed = "SF" + std::to_string(5 + k) + ".ogg";
            const std::string hurt = "SF" + std::to_string(8 + k) + ".ogg";
            assets.push_back({bump, effect(bump, [k] { return bumper(k); })});
            assets.push_back({pushed, effect(pushed, [k] { return push(k); })});
            assets.push_back({hurt, effect(hurt, [k] { return hit(k); })});
        }

        // Each file is made on its own, so they are made side by side; the
        // bytes do not depend on the order.
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> total{0};
        std::mutex failureLock;
        std::string failure;
        auto work = [&] {
            // The atomic increment hands each index to exactly one thread. A thread stops once the
            // index it draws is past the end.
            for (std::size_t k = next++; k < assets.size(); k = next++) {
                try {
                    const std::string bytes = assets[k].make();
                    writeFile(folder / assets[k].name, bytes);
                    total += bytes.size();
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> lock(failureLock);
                    // Only the first failure is kept. The other assets are still made and written.
                    if (failure.empty()) failure = assets[k].name + ": " + e.what();
                }
            }
        };
        // hardware_concurrency may return 0, so the count is at least 1, and it is never more than
        // the number of assets: 29 here.
        const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(assets.size())));
        std::vector<std::thread> pool;
        for (unsigned k = 0; k < threads; ++k) pool.emplace_back(work);
        for (auto& t : pool) t.join();
        // This runs after every thread has joined. The outer handler prints the error and exits
        // with 1.
        if (!failure.empty()) throw std::runtime_error(failure);

        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // MB here means 10^6 bytes, summed over the files that were written.
        std::printf("assetgen: %zu files, %.1f MB, in %.2f s, into %s\n", assets.size(), double(total) / 1e6, seconds,
                    folder.string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
}
