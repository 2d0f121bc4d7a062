/*
 * Takes each beginning contact, finds which of its two fixtures is the player's, and calls
 * handlers chosen from the union of both fixtures' low category bits. Entities are recovered by
 * casting a fixture's user-data pointer back to the type each handler expects. Handlers only flag
 * entities and play sounds; the level reads the flags in its own update.
 */
#include "RK17_ContactListener.h"

#include "Box2DWorld.h"
#include "CollisionCategories.h"
#include "RK17_Donut.h"
#include "RK17_Enemy.h"
#include "RK17_Player.h"
#include "RK17_ResourceManager.h"
#include "RK17_Scene.h"
#include "SoundManager.h"

namespace {

// Gives nullptr when the fixture's user-data pointer is 0; every handler tests the result before
// using it.
template <typename T>
T* owner(b2Fixture* fixture) {
    return reinterpret_cast<T*>(fixture->GetUserData().pointer);
}

}  // namespace

RK17_ContactListener::RK17_ContactListener(RK17_Scene* scene) : scene(scene) {
    // From here on the world calls BeginContact on this object; the scene's destructor clears the
    // listener before deleting it.
    scene->world->world->SetContactListener(this);
}

void RK17_ContactListener::BeginContact(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    // Every game category lies in the low eight bits, so any higher bits are ignored.
    const uint16 catA = a->GetFilterData().categoryBits & 0xFF;
    const uint16 catB = b->GetFilterData().categoryBits & 0xFF;

    b2Fixture* playerFixture;
    b2Fixture* otherFixture;
    // Example: wall 0x01 as A, player 0x02 as B: catA has no player bit, catB has it, so the
    // player is b and the other is a.
    if (catA & CategoryPlayer) {
        playerFixture = a;
        otherFixture = b;
    } else if (catB & CategoryPlayer) {
        playerFixture = b;
        otherFixture = a;
    } else {
        return;
    }

    // The player's fixtures carry only the player bit, so the other bits come from the other
    // fixture; player 0x02 with enemy 0x08 gives 0x0A, which runs the enemy handler alone.
    const uint16 c = catA | catB;
    if (c & CategoryEnemy) {
        playerEnemyContact(contact, playerFixture, otherFixture);
    }
    if (c & CategoryBumper) {
        playerBumperContact(contact, playerFixture, otherFixture);
    }
    if (c & CategoryWall) {
        playerWallContact(contact, playerFixture, otherFixture);
    }
    if (c & CategoryDeath) {
        playerDeathContact(contact, playerFixture, otherFixture);
    }
    if (c & CategoryGoal) {
        playerGoalContact(contact, playerFixture, otherFixture);
    }
}

// The sound plays on every bumper contact; the flag is set only when the fixture carries an owner.
void RK17_ContactListener::playerBumperContact(b2Contact*, b2Fixture*, b2Fixture* otherFixture) {
    RK17_ResourceManager::bumperSounds->playRandomSound();
    if (RK17_Donut* donut = owner<RK17_Donut>(otherFixture)) {
        donut->bumped = true;
    }
}

void RK17_ContactListener::playerWallContact(b2Contact*, b2Fixture*, b2Fixture*) {}

void RK17_ContactListener::playerEnemyContact(b2Contact*, b2Fixture* playerFixture, b2Fixture* otherFixture) {
    RK17_Enemy* enemy = owner<RK17_Enemy>(otherFixture);
    // A dead enemy stays in the world until the level's next update removes it, and satellites
    // carry the player too, so this check keeps one enemy from counting twice.
    if (enemy == nullptr || enemy->dead) {
        return;
    }
    if (RK17_Player* player = owner<RK17_Player>(playerFixture)) {
        player->hitCount += 1;
        // Hits one to three play a hit sound; the fourth sets dead.
        if (player->hitCount > 3) {
            player->dead = true;
            RK17_ResourceManager::effects->play(false, "death");
        } else {
            RK17_ResourceManager::hitSounds->playRandomSound();
        }
    }
    // Marked dead even when the player fixture carries no owner.
    enemy->dead = true;
}

void RK17_ContactListener::playerDeathContact(b2Contact*, b2Fixture* playerFixture, b2Fixture*) {
    if (RK17_Player* player = owner<RK17_Player>(playerFixture)) {
        player->dead = true;
        RK17_ResourceManager::effects->play(false, "death");
    }
}

void RK17_ContactListener::playerGoalContact(b2Contact*, b2Fixture* playerFixture, b2Fixture*) {
    if (RK17_Player* player = owner<RK17_Player>(playerFixture)) {
        player->won = true;
        RK17_ResourceManager::effects->play(false, "win");
    }
}
