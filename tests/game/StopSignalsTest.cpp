#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "ProgramDriver.h"

// Ctrl+C in the terminal that started the game, and a plain kill, end it
// at once wherever it is, as they end any other program: by the signal,
// without a core file.
TEST(StopSignalsOnScreen1280x720, CtrlCAndKillEndTheGameAtTheTitleAndInTheLevel) {
    const struct {
        const char* name;
        int number;
    } signals[] = {{"INT", SIGINT}, {"TERM", SIGTERM}};
    const struct {
        const char* where;
        const char* steps;
    } places[] = {
        {"title", "started\n"},
        // The title goes (its destructor reports) once the level is current.
        {"level", "started\nhold Return 0.3\nwaitText out test7\n"},
    };
    for (const auto& place : places) {
        for (const auto& signal : signals) {
            SCOPED_TRACE(std::string("SIG") + signal.name + " at the " + place.where);
            // Ten seconds for "it ends at all": a loaded machine is slow, a game that ignores it runs on.
            const ProgramRun run = runProgram("", std::string(place.steps) + "kill -" + signal.name + R"SH( "$game"
n=100; while alive && [ $n -gt 0 ]; do sleep 0.1; n=$((n - 1)); done
alive && echo "still running after the signal"
)SH");
            EXPECT_EQ(run.log.find("still running"), std::string::npos) << run.log;
            EXPECT_EQ(run.log.find("no \""), std::string::npos) << run.log;
            EXPECT_EQ(run.status, 128 + signal.number) << run.log << run.err;
            EXPECT_FALSE(run.core);
        }
    }
}
