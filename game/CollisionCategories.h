#pragma once

#include <box2d/box2d.h>

// The category bits of every fixture the game makes. Box2D's default filter
// decides from them; the contact listener reads them to tell what the player
// touched. All of them lie in the low eight bits.
enum CollisionCategory : uint16 {
    CategoryWall = 0x0001,
    CategoryPlayer = 0x0002,
    CategoryBumper = 0x0004,
    CategoryEnemy = 0x0008,
    CategoryDeath = 0x0010,
    CategoryGoal = 0x0020,
};

// The filter of a game fixture: collides with what the mask admits, never
// with fixtures that share a negative group.
inline b2Filter categoryFilter(uint16 category, uint16 mask = 0xFFFF, int16 group = 0) {
    b2Filter filter;
    filter.categoryBits = category;
    filter.maskBits = mask;
    filter.groupIndex = group;
    return filter;
}
