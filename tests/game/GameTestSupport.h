#pragma once

#include <functional>
#include <string>
#include <vector>

class b2Body;
class BaseComponentShader;
class RK17_Player;
class Scene;

// What main has before the game object exists: a real window and GL context,
// the seventeen sounds opened and the ten game resources registered and
// loaded. Done once per test process; the resources stay for the process.
void ensureGameResources();

// Key events through the callback GLFW calls while it polls events.
void pressKey(int key);
void releaseKey(int key);
// Forgets every key: nothing held, nothing pressed or released this frame.
void clearKeys();

// One frame of a scene's logic as the loop runs it, without drawing: the
// global step moves on by 1/60 s, the scene updates, and the per-frame key
// sets are emptied.
void updateFrame(Scene* scene);
void updateFrames(Scene* scene, int count);

// The same, drawn as well (the frame buffer read back afterwards is the frame).
void updateAndDrawFrame(Scene* scene);

// Scenes report their building and tear-down on standard output: work done
// this way keeps it out of the test's log.
void quietly(const std::function<void()>& work);

// A new shader with the texture component, compiled.
BaseComponentShader* compiledShader();

// Every piston joint of the player gets these limits.
void setPistonLimits(RK17_Player* player, float lower, float upper);
// The core and its satellites on one spot, at rest.
void putPlayerAtRest(RK17_Player* player, float x, float y);
// The core's body, then the four satellites'.
std::vector<b2Body*> playerBodies(RK17_Player* player);
