#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "ProgramDriver.h"

// The real program on a screen of its own, played through real key events:
// the white title, Enter into the level, every control of the level, full
// screen and back, and a held Escape that ends it cleanly.
TEST(ProgramOnScreen1280x720, PlaysTheLevelThroughEveryControlAndExitsCleanly) {
    const ProgramRun run = runProgram("", R"SH(
started
shot title
hold Return 0.3
# The title goes (its destructor reports) once the level is current.
waitText out test7 && sleep 1
corner level
echo "fps-in-level $(fps)"
for k in w a d space; do hold $k 1; done
for k in 1 1 1 2 2; do hold $k; done
# No focus given to the full-screen window: without a window manager, GLFW
# would try to iconify it when the next window takes the focus, and say so.
# Each switch unloads the five textures ("1 tex: ..."), and a key sent
# before the new window is up goes to the old one: wait for each.
hold F11; waitCount out ' tex: ' 5; sleep 0.5
hold F11; waitCount out ' tex: ' 10; sleep 0.5; focus
echo "window $(xdotool getwindowgeometry "$wid" | grep -o '[0-9]*x[0-9]*')"
sleep 1
echo "fps-at-end $(fps)"
)SH");
    SCOPED_TRACE(run.log);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.core);
    // SDL's dummy driver, Mesa and GLFW say nothing here: any line is news.
    EXPECT_EQ(run.err, "");

    EXPECT_GT(loggedNumber(run.log, "title"), 0.45) << "the title is drawn on white";
    // The lit area around the player pulses with the music; the corners stay dark.
    const double level = loggedNumber(run.log, "level");
    EXPECT_GE(level, 0);
    EXPECT_LT(level, 0.05) << "the level is dark away from its lit player";
    // Still drawing frames after all the keys, and back in a half-size window.
    EXPECT_GE(loggedNumber(run.log, "fps-at-end"), loggedNumber(run.log, "fps-in-level") + 5);
    EXPECT_NE(run.log.find("window 640x360\n"), std::string::npos);
    // The title went at Enter, the level at the end.
    EXPECT_EQ(countOf(run.out, "test7"), 2) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("[0-9]+\\.[0-9]{6} FPS\n")));
}
