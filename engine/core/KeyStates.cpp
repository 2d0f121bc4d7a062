/*
 * Tracks held keys plus per-frame press and release sets; the listeners fill them, and
 * clearFrameSets empties only the two per-frame sets, so held keys persist.
 */
#include "KeyStates.h"

bool KeyStates::keyDown(int key) { return justPressedKeys.count(key) > 0 || pressedKeys.count(key) > 0; }

bool KeyStates::keyJustDown(int key) { return justPressedKeys.count(key) > 0; }

bool KeyStates::keyJustUp(int key) { return justReleasedKeys.count(key) > 0; }

void KeyStates::keyDownListener(int key) {
    justPressedKeys.insert(key);
    pressedKeys.insert(key);
}

void KeyStates::keyUpListener(int key) {
    justReleasedKeys.insert(key);
    pressedKeys.erase(key);
    // A press and release inside one frame leaves keyJustDown false and keyJustUp true.
    justPressedKeys.erase(key);
}

void KeyStates::clearFrameSets() {
    justPressedKeys.clear();
    justReleasedKeys.clear();
}
