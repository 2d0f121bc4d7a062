#include "FakeWindowSize.h"

#include <dlfcn.h>

#include <GLFW/glfw3.h>

namespace {
bool faking = false;
int fakeWidth = 0;
int fakeHeight = 0;
}  // namespace

FakeWindowSize::FakeWindowSize(int width, int height) {
    fakeWidth = width;
    fakeHeight = height;
    faking = true;
}

FakeWindowSize::~FakeWindowSize() { faking = false; }

// Takes the place of GLFW's function in this test program; passes through
// to GLFW unless a FakeWindowSize is alive.
extern "C" void glfwGetWindowSize(GLFWwindow* window, int* width, int* height) {
    if (faking) {
        if (width != nullptr) {
            *width = fakeWidth;
        }
        if (height != nullptr) {
            *height = fakeHeight;
        }
        return;
    }
    using Query = void (*)(GLFWwindow*, int*, int*);
    static Query glfwQuery = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "glfwGetWindowSize"));
    glfwQuery(window, width, height);
}
