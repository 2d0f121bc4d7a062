/*
 * Holds the engine's globals (window, step timing) and its GLFW start-up: initialize installs a
 * terminate handler, opens a window on the primary monitor and loads GL entry points through GLEW.
 * updateStep refreshes step once per frame, and the callbacks forward GLFW input into the Keyboard
 * and Mouse singletons.
 */
#include "Kel.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>

#include "GlContext.h"
#include "Keyboard.h"
#include "Mouse.h"

namespace kel {

GLFWwindow* window = nullptr;
bool fullscreen = false;
Step step;
double deltaTimeCorrection = 1.0;
double previousTime = 0.0;

// getTime reads through this pointer, so another clock can be put in its place by assignment.
double (*timeSource)() = glfwGetTime;

double getTime() { return timeSource(); }

void installCallbacks(GLFWwindow* w) {
    glfwSetKeyCallback(w, keyCallback);
    glfwSetMouseButtonCallback(w, mouseButtonCallback);
    glfwSetCursorPosCallback(w, cursorPositionCallback);
}

const GLFWvidmode* primaryVideoMode(GLFWmonitor** monitor) {
    *monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = *monitor != nullptr ? glfwGetVideoMode(*monitor) : nullptr;
    // Exits when there is no monitor or no mode; the context is released first, so holders
    // destroyed during exit issue no GL calls.
    if (mode == nullptr) {
        GlContext::released();
        glfwTerminate();
        std::exit(1);
    }
    return mode;
}

GLFWwindow* createWindow(int width, int height, GLFWmonitor* monitor) {
    GLFWwindow* w = glfwCreateWindow(width, height, "KEL", monitor, nullptr);
    if (w == nullptr) {
        GlContext::released();
        glfwTerminate();
        std::exit(1);
    }
    installCallbacks(w);
    return w;
}

void makeWindowCurrent(GLFWwindow* w) {
    // madeCurrent follows the switch, so the new generation is the one holders record from here
    // on.
    glfwMakeContextCurrent(w);
    GlContext::madeCurrent();
    window = w;
}

namespace {

// Codes outside first..last (GLFW_KEY_UNKNOWN) cannot be asked about, and no
// window will ever report them down: they are released too.
void releaseUp(KeyStates* states, GLFWwindow* w, int (*state)(GLFWwindow*, int), int first, int last) {
    const std::set<int> held = states->pressedKeys;  // keyUpListener changes it
    for (int key : held) {
        // A key counts as up when it is out of range or the window no longer reports it pressed;
        // each such key goes through keyUpListener like a normal release.
        if (key < first || key > last || state(w, key) != GLFW_PRESS) {
            states->keyUpListener(key);
        }
    }
}

}  // namespace

void releaseKeysUpIn(GLFWwindow* w) {
    releaseUp(Keyboard::getInstance(), w, glfwGetKey, GLFW_KEY_SPACE, GLFW_KEY_LAST);
    releaseUp(Mouse::getInstance(), w, glfwGetMouseButton, GLFW_MOUSE_BUTTON_1, GLFW_MOUSE_BUTTON_LAST);
}

void reportUncaughtAndExit() {
    std::string text = "unknown exception";
    // The active exception is rethrown only to read its text from the handled types; anything else
    // keeps the default text.
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            text = x.what();
        } catch (const char* x) {
            text = x;
        } catch (const std::string& x) {
            text = x;
        } catch (...) {
        }
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stdout);
    // _Exit ends at once, running neither atexit handlers nor static destructors.
    std::_Exit(1);
}

void initialize(std::string title) {
    (void)title;
    std::set_terminate(reportUncaughtAndExit);
    step.targetFrameDuration = 0.1667;
    glfwSetErrorCallback(errorCallback);
    if (!glfwInit()) {
        std::exit(1);
    }
    GLFWmonitor* primary = nullptr;
    const GLFWvidmode* mode = primaryVideoMode(&primary);
    // The window takes the primary mode's resolution; only full screen passes the monitor.
    GLFWwindow* w = createWindow(mode->width, mode->height, fullscreen ? primary : nullptr);
    makeWindowCurrent(w);

    glewExperimental = GL_TRUE;
    GLenum result = glewInit();
    if (result != GLEW_OK) {
        std::fprintf(stderr, "\tERROR: %s\n", reinterpret_cast<const char*>(glewGetErrorString(result)));
    }
    // GLEW may leave a GL error behind from probing extensions; nobody should inherit it.
    while (glGetError() != GL_NO_ERROR) {
    }

    int width = 0;
    int height = 0;
    glfwGetWindowSize(w, &width, &height);
    glfwSetCursorPos(w, width / 2, height / 2);
}

void updateStep() {
    double now = getTime();
    double elapsed = now - previousTime;
    // ratio is elapsed over a 60 Hz frame: 25 ms gives 1.5, clamped to 1 with elapsed cut to 1/60
    // s; 10 ms gives 0.6 and stays.
    double ratio = elapsed / (1.0 / 60.0);
    deltaTimeCorrection = ratio;
    if (ratio > 1) {
        ratio = 1;
        elapsed = 1.0 / 60.0;
        deltaTimeCorrection = 1;
    }
    previousTime = now;
    step.targetFrameDuration = 1.0 / 60.0;
    step.time = now;
    step.deltaTime = elapsed;
    // A clock that went backwards gives a negative elapsed and sets reverse.
    step.reverse = elapsed < 0;
    step.deltaTimeCorrection = ratio;
    step.lastTimeStamp = now;
}

void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods) {
    Keyboard* keyboard = Keyboard::getInstance();
    // GLFW_REPEAT matches neither branch, so key repeats while held are not reported.
    if (action == GLFW_PRESS) {
        keyboard->keyDownListener(key);
    } else if (action == GLFW_RELEASE) {
        keyboard->keyUpListener(key);
    }
}

void mouseButtonCallback(GLFWwindow* w, int button, int action, int mods) {
    Mouse* mouse = Mouse::getInstance();
    if (action == GLFW_PRESS) {
        mouse->keyDownListener(button);
    } else if (action == GLFW_RELEASE) {
        mouse->keyUpListener(button);
    }
}

void cursorPositionCallback(GLFWwindow* w, double x, double y) {
    Mouse* mouse = Mouse::getInstance();
    mouse->x = x;
    mouse->y = y;
}

void errorCallback(int code, const char* description) { std::fputs(description, stderr); }

}  // namespace kel
