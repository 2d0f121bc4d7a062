#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "GlTestContext.h"

// The real program on a screen of its own (every test window is named "KEL"):
// it opens "KEL", reports its frame rate, and a held Escape ends it with status 0.
TEST(ProgramOnScreen1280x720, RunsUntilEscapeAndExitsCleanly) {
    std::string dir = makeTempDir();
    std::string out = dir + "/out.txt";
    // The status goes on a line of its own: the program's last output (a
    // scene's tear-down report) ends without a line break.
    std::string script =
        "cd '" KEL_SOURCE_DIR "/run' && "
        "('" KEL_GAME_BINARY "' > '" + out + "' 2>&1; s=$?; printf '\\nstatus %s\\n' $s >> '" + out + "') >/dev/null 2>&1 & "
        "wid=$(timeout 60 xdotool search --sync --name '^KEL$' | head -n 1); "
        "[ -n \"$wid\" ] || { echo 'no window'; exit 1; }; "
        "for i in $(seq 600); do grep -q FPS '" + out + "' && break; sleep 0.1; done; "
        "xdotool windowfocus --sync \"$wid\"; "
        // held across several frames: a press and release within one frame is not seen as down
        "xdotool keydown Escape; sleep 0.3; xdotool keyup Escape; "
        "for i in $(seq 600); do grep -q '^status' '" + out + "' && exit 0; sleep 0.1; done; "
        "echo 'still running'; pkill -f '" KEL_GAME_BINARY "'; exit 1";
    std::string log;
    ASSERT_EQ(runCommand(script, &log), 0) << log;

    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::string output = text.str();
    EXPECT_TRUE(std::regex_search(output, std::regex("(^|\n)[0-9]+\\.[0-9]{6} FPS\n"))) << output;
    EXPECT_NE(output.find("status 0\n"), std::string::npos) << output;
}
