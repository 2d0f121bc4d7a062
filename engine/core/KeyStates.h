#pragma once

#include <set>

// The three key sets shared by Keyboard and Mouse.
class KeyStates {
public:
    std::set<int> pressedKeys;
    std::set<int> justPressedKeys;
    std::set<int> justReleasedKeys;

    bool keyDown(int key);
    bool keyJustDown(int key);
    bool keyJustUp(int key);
    void keyDownListener(int key);
    void keyUpListener(int key);
    void clearFrameSets();
};
