#pragma once

#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "Step.h"

// Process-wide engine state: the window, the timing record and start-up.
namespace kel {

extern GLFWwindow* window;
extern bool fullscreen;
extern Step step;
extern double deltaTimeCorrection;
extern double previousTime;

// The clock every timing reads. glfwGetTime unless a test sets its own.
extern double (*timeSource)();
double getTime();

// Starts GLFW, opens the window "KEL" (the title is not used) with GLFW's
// default context, loads GL entry points and centres the cursor.
// Exits with status 1 when GLFW or the window cannot be had.
void initialize(std::string title);

// Ends the program on an exception nothing caught: its text on standard
// error and exit status 1, never an abort with a core dump.
void reportUncaughtAndExit();

// Refreshes step and deltaTimeCorrection from the clock.
void updateStep();

// Installs the key, mouse-button and cursor callbacks on a window.
void installCallbacks(GLFWwindow* w);

// The primary monitor's current video mode, and the monitor itself in
// *monitor. Ends the program (glfwTerminate, status 1) when there is none.
const GLFWvidmode* primaryVideoMode(GLFWmonitor** monitor);

// Opens a window titled "KEL" with GLFW's default context (full screen on
// monitor, or an ordinary window when it is null) and installs the
// callbacks on it; the context is not made current. Ends the program
// (glfwTerminate, status 1) when the window cannot be had.
GLFWwindow* createWindow(int width, int height, GLFWmonitor* monitor);

// Makes w's context the current one and w the engine's window. Every window
// the engine opens becomes current here.
void makeWindowCurrent(GLFWwindow* w);

// Releases every key and mouse button the engine holds as down that w does
// not report down, through the same path as a release event. A window only
// knows the presses it received itself, so for a key held while the window
// was replaced GLFW drops the release: this is the only release it gets.
void releaseKeysUpIn(GLFWwindow* w);

void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods);
void mouseButtonCallback(GLFWwindow* w, int button, int action, int mods);
void cursorPositionCallback(GLFWwindow* w, double x, double y);
void errorCallback(int code, const char* description);

}  // namespace kel
