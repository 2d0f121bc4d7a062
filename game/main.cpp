#include <GLFW/glfw3.h>

#include "Game.h"
#include "Kel.h"
#include "ResourceManager.h"

int main() {
    kel::initialize("Kel");
    ResourceManager::loadAll();
    Game* game = new Game();
    while (game->isRunning) {
        game->manageLoop();
    }
    delete game;
    ResourceManager::destroyAll();
    glfwDestroyWindow(kel::window);
    glfwTerminate();
    return 0;
}
