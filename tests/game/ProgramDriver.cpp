/*
 * Runs the built game from a generated bash script in a throwaway directory and returns what it
 * printed and how it ended. runProgram links the real assets into that directory, leaving one out
 * or writing given bytes in its place. It writes a script that starts the game in the background,
 * defines the helper shell functions, runs the caller's steps, then holds Escape and waits up to
 * 30 s before killing the game. After the script ends it collects the status, both output streams
 * and any core file, then deletes the directory; loggedNumber and countOf pick results out of the
 * returned text.
 */
#include "ProgramDriver.h"

#include <filesystem>
#include <fstream>
#include <regex>

#include "FileUtils.h"
#include "GlTestContext.h"

namespace {

// Empty for a file the run never wrote.
std::string readAll(const std::string& path) {
    std::string text;
    // The read's success is not checked: callers treat an empty string as absence, as the status
    // parsing in runProgram does.
    tryReadFile(path, &text);
    return text;
}

// Pasted into the script after d and game=$! are set, so every helper can use them; each wait
// polls every 0.1 s for at most 300 rounds, 30 s in all.
const char* const functions = R"SH(
alive() { kill -0 "$game" 2>/dev/null; }
waitText() {
    local n=300
    while [ $n -gt 0 ]; do
        grep -qF -- "$2" "$d/$1" && return 0
        # Gone without it: one last look, for text written just before the end.
        alive || { grep -qF -- "$2" "$d/$1" && return 0; break; }
        sleep 0.1; n=$((n - 1))
    done
    echo "no \"$2\" in $1"; return 1
}
# Until file F holds at least N lines with TEXT (30 s at most).
waitCount() {
    local n=300
    while [ $n -gt 0 ]; do
        [ "$(grep -cF -- "$2" "$d/$1")" -ge "$3" ] && return 0
        alive || break
        sleep 0.1; n=$((n - 1))
    done
    echo "fewer than $3 \"$2\" in $1"; return 1
}
# Bounded: a window replaced meanwhile would leave --sync waiting for ever.
focus() {
    wid=$(xdotool search --name '^KEL$' 2>/dev/null | tail -n 1)
    [ -n "$wid" ] && timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null
}
# Held across frames: a press and a release seen in one frame do not count as held.
hold() { xdotool keydown "$1"; sleep "${2:-0.5}"; xdotool keyup "$1"; sleep 0.2; }
shot() { echo "$1 $(import -window root png:- | convert png:- -colorspace Gray -format '%[fx:mean]' info:)"; }
corner() { echo "$1 $(import -window root png:- | convert png:- -crop 64x64+0+0 -colorspace Gray -format '%[fx:mean]' info:)"; }
fps() { grep -c ' FPS$' "$d/out"; }
started() { waitText out ' FPS' && focus; }
)SH";

}  // namespace

ProgramRun runProgram(const std::string& missing, const std::string& steps, const std::string* replacement) {
    namespace fs = std::filesystem;
    // The program reads ../assets/ from where it runs: a tree of its own
    // with links to the real assets, so that one can be left out and a core
    // file would land where only this run looks.
    const std::string d = makeTempDir();
    fs::create_directory(d + "/assets");
    fs::create_directory(d + "/run");
    for (const auto& entry : fs::directory_iterator(KEL_SOURCE_DIR "/assets")) {
        // With missing empty no file name equals it, so every asset but .gitkeep is linked.
        if (entry.path().filename() != missing && entry.path().filename() != ".gitkeep") {
            fs::create_symlink(entry.path(), d + "/assets/" + entry.path().filename().string());
        }
    }
    if (replacement != nullptr) {
        std::ofstream(d + "/assets/" + missing, std::ios::binary) << *replacement;
    }

    std::ofstream script(d + "/drive.sh");
    script << "d='" << d << "'\n"
           << "cd \"$d/run\" || exit 1\n"
           << "ulimit -c unlimited 2>/dev/null\n"
           // SIGINT at its default, as from a terminal: a job started with & ignores it.
           << "SDL_AUDIODRIVER=dummy env --default-signal=INT '" KEL_GAME_BINARY "' >\"$d/out\" 2>\"$d/err\" & game=$!\n"
           << functions << steps << "\n"
           << "alive && { focus; hold Escape 0.3; }\n"
           << "n=300; while alive && [ $n -gt 0 ]; do sleep 0.1; n=$((n - 1)); done\n"
           << "alive && { echo 'still running after Escape'; kill \"$game\"; }\n"
           << "wait \"$game\"; echo $? >\"$d/status\"\n";
    // Closed, and so flushed, before bash is started on it.
    script.close();

    ProgramRun run;
    runCommand("bash '" + d + "/drive.sh'", &run.log);
    const std::string status = readAll(d + "/status");
    // No status file, as when the script stopped before its last line, gives -1; a run ended by
    // SIGTERM writes "143\n", which stoi reads as 143.
    run.status = status.empty() ? -1 : std::stoi(status);
    run.out = readAll(d + "/out");
    run.err = readAll(d + "/err");
    for (const auto& entry : fs::directory_iterator(d + "/run")) {
        // A prefix test, so both core and core.1234 count.
        run.core = run.core || entry.path().filename().string().rfind("core", 0) == 0;
    }
    // remove_all deletes the links themselves, not the assets they point to.
    fs::remove_all(d);
    return run;
}

double loggedNumber(const std::string& log, const std::string& name) {
    std::smatch m;
    // The name must start the log or follow a newline, then one space, digits or dots, and a
    // newline: "title 0.8123\n" gives 0.8123. Only the first such line counts, and -1 cannot come
    // from a match because the pattern takes no minus sign.
    if (std::regex_search(log, m, std::regex("(^|\n)" + name + " ([0-9.]+)\n"))) {
        return std::stod(m[2]);
    }
    return -1;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    // Searching again from the end of each match keeps matches apart: "aaaa" holds "aa" twice, not
    // three times.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}
