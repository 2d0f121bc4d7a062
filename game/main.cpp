#include <cstdlib>

#include <GLFW/glfw3.h>

#include "GlContext.h"
#include "Kel.h"
#include "RK17_Game.h"
#include "RK17_ResourceManager.h"
#include "ResourceManager.h"

int main() {
    kel::initialize("Kel");
    RK17_ResourceManager::init();
    ResourceManager::loadAll();
    Game* game = new RK17_Game();
    while (game->isRunning) {
        game->manageLoop();
    }
    // The game and its scenes first: they hold references on the resources.
    delete game;
    ResourceManager::destroyAll();
    GlContext::released();
    glfwDestroyWindow(kel::window);
    glfwTerminate();
    std::exit(0);
}
