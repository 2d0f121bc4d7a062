#pragma once

#include <string>

// The real game program as a child process, driven by real X key events
// (xdotool) on the screen of $DISPLAY, with SDL's silent audio driver. Run
// it only where that screen is its own (an *OnScreen* suite): key events go
// to whatever window has the focus.
struct ProgramRun {
    // The exit status; 128 + n when signal n ended it.
    int status = -1;
    std::string out;
    std::string err;
    // What the steps printed, and the driver's own complaints.
    std::string log;
    // A core file was left in the working directory (core dumps are let through).
    bool core = false;
};

// Starts the program with every asset but the one named missing (none when
// empty) in a temporary tree of its own, or with that one holding the bytes
// of replacement instead when given; runs the shell steps, then holds
// Escape and waits for the end; a program still running after that is
// stopped by its process id. The steps may use:
//   started         wait for the first FPS line, then focus the window
//   hold KEY [S]    key down for S seconds (0.5), then up
//   waitText F TEXT wait until file "out" or "err" holds TEXT (30 s at most)
//   waitCount F TEXT N  the same, until N lines hold TEXT
//   focus           give the "KEL" window the keyboard; sets $wid
//   shot NAME       print "NAME <mean grey level of the screen, 0 to 1>"
//   corner NAME     the same for the screen's top-left 64 x 64 pixels
//   fps             print how many FPS lines have come so far
//   alive           whether the program still runs
//   $game           the program's process id
ProgramRun runProgram(const std::string& missing, const std::string& steps,
                      const std::string* replacement = nullptr);

// The number the steps printed after name at the start of a line, or -1.
double loggedNumber(const std::string& log, const std::string& name);

// Counts the non-overlapping occurrences of what in text.
int countOf(const std::string& text, const std::string& what);
