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

void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods);
void mouseButtonCallback(GLFWwindow* w, int button, int action, int mods);
void cursorPositionCallback(GLFWwindow* w, double x, double y);
void errorCallback(int code, const char* description);

}  // namespace kel
