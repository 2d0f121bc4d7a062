#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramDriver.h"

// The real program with one asset file missing, of each kind, or an image
// damaged. Every such run names the file, and ends with a status of its
// own, never a signal or a core dump. An image is needed before anything
// can be shown, so it ends the program; a sound plays silently and a broken
// screen pass draws nothing, but the game goes on; a mesh that is not there
// is an empty one, which touches nothing, so the level is still there
// seconds later.
TEST(BadInputOnScreen1280x720, AMissingAssetIsNamedAndEndsNothingElse) {
    const struct {
        const char* missing;
        // The level is built at Enter: what it loads is missing only then.
        bool enter;
        // The level reaches the window (its screen pass works).
        bool shown;
        int status;
        // Where the report goes, and what it says.
        const char* stream;
        std::vector<std::string> texts;
        // The file's bytes in place of its own; when empty, it is missing.
        std::string damaged = {};
    } cases[] = {
        {"startSplash.png", false, false, 1, "err", {"image \"../assets/startSplash.png\" could not be loaded"}},
        // 17 bytes that SOIL takes for a TGA of 65535 x 65535 pixels: it
        // writes them through the null pointer its failed allocation gave.
        {"endSplashBad.png",
         false,
         false,
         1,
         "err",
         {"image \"../assets/endSplashBad.png\" could not be loaded: the decoder "},
         std::string("\0\0\2\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x20", 17)},
        {"Lumek-baseloop.ogg", true, true, 0, "out", {"Cannot open audio file \"../assets/Lumek-baseloop.ogg\""}},
        {"RenderSurface.frag",
         true,
         false,
         0,
         "out",
         {"Shader could not be compiled", "file \"../assets/RenderSurface.frag\" could not be opened for reading"}},
        {"monster1.kel",
         true,
         true,
         0,
         "err",
         {"mesh file \"../assets/monster1.kel\" could not be opened for reading"}},
        {"player.kel", true, true, 0, "err", {"mesh file \"../assets/player.kel\" could not be opened for reading"}},
        {"playerThing.kel",
         true,
         true,
         0,
         "err",
         {"mesh file \"../assets/playerThing.kel\" could not be opened for reading"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        const std::string level = R"SH(
started
hold Return 0.3
# The title goes (its destructor reports) once the level is current.
waitText out test7
echo "fps-in-level $(fps)"
sleep 2
echo "fps-at-end $(fps)"
corner level
echo "scenes-gone $(grep -o test7 "$d/out" | wc -l)"
)SH";
        const ProgramRun run = runProgram(c.missing, c.enter ? level : "waitText err " + std::string(c.missing),
                                          c.damaged.empty() ? nullptr : &c.damaged);
        EXPECT_EQ(run.status, c.status) << run.log << run.err;
        EXPECT_FALSE(run.core);
        const std::string& report = std::string(c.stream) == "err" ? run.err : run.out;
        for (const std::string& text : c.texts) {
            EXPECT_NE(report.find(text), std::string::npos) << text << " not in:\n" << report;
        }
        if (c.enter) {
            EXPECT_EQ(run.log.find("no \""), std::string::npos) << run.log;
            // Frames went on, and in the level: only the title has gone
            // (each scene's destructor reports), and where the level is
            // drawn, the view is its dark shaft, not an ending on white.
            EXPECT_GT(loggedNumber(run.log, "fps-at-end"), loggedNumber(run.log, "fps-in-level")) << run.log;
            EXPECT_EQ(loggedNumber(run.log, "scenes-gone"), 1) << run.log;
            if (c.shown) {
                const double corner = loggedNumber(run.log, "level");
                EXPECT_GE(corner, 0) << run.log;
                EXPECT_LT(corner, 0.05) << run.log;
            }
        }
    }
}
