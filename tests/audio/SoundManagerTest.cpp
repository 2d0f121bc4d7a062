#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "Kel.h"
#include "Sound.h"
#include "SoundManager.h"

namespace {

class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        kel::step.time = 0;
        soundVolume = 100;
    }
    void TearDown() override { soundVolume = 100; }

    // A one-second tone peaking in the given spectrum bin.
    std::string tone(int bin) {
        return writeTone(dir, "bin" + std::to_string(bin) + ".ogg", 1000, 1, sine(binCentre(bin), 0.5));
    }

    bool sounding(const Sound& s) { return !readSpectrum(s.player).silent(); }

    ScratchDir dir;
};

// ---------------------------------------------------------------- sounds

TEST_F(SoundManagerTest, PlayGivesSoundVolumeToBothChannels) {
    Sound sound(tone(6));
    ASSERT_NE(sound.player, nullptr);
    struct {
        int volume;
        bool loop;
    } cases[] = {{0, true}, {100, false}, {37, true}, {0, false}};
    for (auto c : cases) {
        soundVolume = c.volume;
        sound.play(c.loop);
        unsigned left = 999, right = 999;
        sound.player->getVolume(&left, &right);
        EXPECT_EQ(left, static_cast<unsigned>(c.volume));
        EXPECT_EQ(right, static_cast<unsigned>(c.volume));
        // Volume 0 still plays: the spectrum is read before the volume.
        EXPECT_TRUE(waitUntil([&] { return sounding(sound); })) << c.volume;
    }
    sound.player->stop();
}

TEST_F(SoundManagerTest, CopiesShareOnePlayer) {
    Sound sound(tone(6));
    Sound copy = sound;
    EXPECT_EQ(copy.player, sound.player);
    copy.play(true);
    EXPECT_TRUE(waitUntil([&] { return sounding(sound); }));
    sound.player->stop();
}

// A file that fails to open: its error text goes to standard output without a
// line end, the sound keeps its name in the manager, and every play of it,
// looped or not, and the manager's destruction do nothing harmful.
TEST_F(SoundManagerTest, FailedFilesStayNamedAndPlayNothing) {
    std::string missing = dir.file("missing.ogg");
    std::string notAudio = dir.file("readme.ogg");
    { std::ofstream(notAudio) << "plain text, not a sound"; }

    auto* manager = new SoundManager(-1.0);
    testing::internal::CaptureStdout();
    manager->addNewSound("missing", missing);
    manager->addNewSound("text", notAudio);
    manager->addNewSound("good", tone(5));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(missing), std::string::npos) << printed;
    EXPECT_NE(printed.find(notAudio), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\n'), std::string::npos) << "no line end: " << printed;

    ASSERT_EQ(manager->sounds.size(), 3u);
    EXPECT_EQ(manager->sounds.at("missing").player, nullptr);
    EXPECT_EQ(manager->sounds.at("text").player, nullptr);
    ASSERT_NE(manager->sounds.at("good").player, nullptr);

    kel::step.time = 1;
    manager->play(false, "missing");
    EXPECT_EQ(manager->lastPlayTime, 1.0) << "a play that passes the throttle counts, sound or not";
    manager->play(true, "text");
    for (int i = 0; i < 6; ++i) {
        manager->playRandomSound();
    }
    manager->play(true, "good");
    AudioPlayer* good = manager->sounds.at("good").player;
    EXPECT_TRUE(waitUntil([&] { return !readSpectrum(good).silent(); }));
    delete manager;
    EXPECT_TRUE(readSpectrum(good).silent());
}

// ---------------------------------------------------------------- managers

TEST_F(SoundManagerTest, DestructorStopsEveryPlayer) {
    auto* manager = new SoundManager(-1.0);
    manager->addNewSound("a", tone(4));
    manager->addNewSound("b", tone(9));
    manager->play(true, "a");
    manager->play(false, "b");
    std::vector<AudioPlayer*> players = {manager->sounds.at("a").player, manager->sounds.at("b").player};
    for (AudioPlayer* p : players) {
        ASSERT_TRUE(waitUntil([&] { return !readSpectrum(p).silent(); }));
    }
    delete manager;
    // Stopped, not released: the players still answer.
    for (AudioPlayer* p : players) {
        EXPECT_TRUE(readSpectrum(p).silent());
    }
}

TEST_F(SoundManagerTest, AddingUnderAnExistingNameKeepsTheFirstSound) {
    SoundManager manager(-1.0);
    manager.addNewSound("x", tone(4));
    AudioPlayer* first = manager.sounds.at("x").player;
    manager.addNewSound("x", tone(9));
    ASSERT_EQ(manager.sounds.size(), 1u);
    EXPECT_EQ(manager.sounds.at("x").player, first);
    manager.play(false, "x");
    Spectrum s{};
    ASSERT_TRUE(waitUntil([&] {
        s = readSpectrum(first);
        return !s.silent();
    }));
    EXPECT_EQ(s.peakLeft(), 4);
}

TEST_F(SoundManagerTest, LoadAndUnloadLeaveItUnloaded) {
    SoundManager manager(-1.0);
    manager.load();
    EXPECT_FALSE(manager.loaded);
    manager.unload();
    EXPECT_FALSE(manager.loaded);
    EXPECT_TRUE(manager.autoRelease);
    EXPECT_EQ(manager.referenceCount, 0);
}

// A play passes only when more than the throttle has passed since the last
// play that passed; a held-back play never looks its name up.
TEST_F(SoundManagerTest, ThrottleHoldsBackPlaysThatComeTooSoon) {
    struct Call {
        double time;
        const char* name;
        bool passes;
    };
    struct Case {
        double throttle;
        std::vector<Call> calls;
    } cases[] = {
        {0.5, {{1.0, "a", true}, {1.5, "a", false}, {1.6, "a", true}}},
        // Only the first play of a frame gets through a positive throttle.
        {0.5, {{2.0, "a", true}, {2.0, "a", false}, {2.0, "nobody", false}}},
        // From lastPlayTime 0, the throttle first holds back t = 0.25.
        {0.25, {{0.25, "a", false}, {0.26, "a", true}}},
        {-1.0, {{0.0, "a", true}, {3.0, "a", true}, {3.0, "a", true}}},
    };
    for (const Case& c : cases) {
        SoundManager manager(c.throttle);
        manager.addNewSound("a", tone(4));
        double expectedLast = 0;
        for (const Call& call : c.calls) {
            kel::step.time = call.time;
            manager.play(false, call.name);
            if (call.passes) {
                expectedLast = call.time;
            }
            EXPECT_EQ(manager.lastPlayTime, expectedLast) << "throttle " << c.throttle << " at t " << call.time;
        }
        manager.sounds.at("a").player->stop();
    }
}

TEST_F(SoundManagerTest, MissingNameThrowsOnlyWhenThePlayPasses) {
    SoundManager manager(0.5);
    manager.addNewSound("a", tone(4));
    kel::step.time = 0.5;
    EXPECT_NO_THROW(manager.play(false, "nobody"));
    kel::step.time = 0.6;
    try {
        manager.play(false, "nobody");
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    EXPECT_EQ(manager.lastPlayTime, 0.0);
}

// The random pick never repeats the previous pick and, starting from
// position 0, never starts with the first key; keys count in byte order, so
// "10" comes before "8" and "9". The picked sound is the one that plays.
TEST_F(SoundManagerTest, RandomPickNeverRepeatsAndPlaysThePick) {
    SoundManager manager(-1.0);
    manager.addNewSound("8", tone(8));
    manager.addNewSound("9", tone(9));
    manager.addNewSound("10", tone(10));
    std::vector<std::string> keys;
    for (auto& entry : manager.sounds) {
        keys.push_back(entry.first);
    }
    ASSERT_EQ(keys, (std::vector<std::string>{"10", "8", "9"}));

    std::set<int> seen;
    int previous = manager.lastIndex;
    for (int i = 0; i < 300; ++i) {
        manager.playRandomSound();
        int pick = manager.lastIndex;
        ASSERT_GE(pick, 0);
        ASSERT_LT(pick, 3);
        if (i == 0) {
            EXPECT_NE(keys[pick], "10") << "first pick";
        }
        ASSERT_NE(pick, previous) << "pick " << i;
        previous = pick;
        seen.insert(pick);
    }
    EXPECT_EQ(seen.size(), 3u);

    for (int i = 0; i < 4; ++i) {
        for (auto& entry : manager.sounds) {
            entry.second.player->stop();
        }
        manager.playRandomSound();
        const std::string& picked = keys[manager.lastIndex];
        Spectrum s{};
        ASSERT_TRUE(waitUntil([&] {
            s = readSpectrum(manager.sounds.at(picked).player);
            return !s.silent();
        }));
        EXPECT_EQ(s.peakLeft(), std::stoi(picked));
        for (auto& entry : manager.sounds) {
            if (entry.first != picked) {
                EXPECT_TRUE(readSpectrum(entry.second.player).silent()) << entry.first << " plays, " << picked << " picked";
            }
        }
    }
    for (auto& entry : manager.sounds) {
        entry.second.player->stop();
    }
}

TEST_F(SoundManagerTest, RandomPickWithFewSounds) {
    // Two sounds alternate from position 1.
    SoundManager two(-1.0);
    two.addNewSound("a", tone(4));
    two.addNewSound("b", tone(6));
    for (int i = 0; i < 6; ++i) {
        two.playRandomSound();
        EXPECT_EQ(two.lastIndex, (i + 1) % 2) << "pick " << i;
    }

    // One sound always plays and leaves lastIndex alone.
    SoundManager one(-1.0);
    one.addNewSound("only", tone(5));
    one.lastIndex = 7;
    kel::step.time = 4.0;
    one.playRandomSound();
    EXPECT_EQ(one.lastIndex, 7);
    EXPECT_EQ(one.lastPlayTime, 4.0);
    EXPECT_TRUE(waitUntil([&] { return !readSpectrum(one.sounds.at("only").player).silent(); }));

    // An empty manager does nothing.
    SoundManager none(-1.0);
    none.playRandomSound();
    EXPECT_EQ(none.lastIndex, 0);
    EXPECT_EQ(none.lastPlayTime, 0.0);

    // A throttle that holds the play back still moves the pick.
    SoundManager held(10.0);
    held.addNewSound("a", tone(4));
    held.addNewSound("b", tone(6));
    kel::step.time = 5.0;
    held.playRandomSound();
    EXPECT_EQ(held.lastIndex, 1);
    EXPECT_EQ(held.lastPlayTime, 0.0);
    EXPECT_TRUE(readSpectrum(held.sounds.at("b").player).silent());

    for (SoundManager* m : {&two, &one}) {
        for (auto& entry : m->sounds) {
            entry.second.player->stop();
        }
    }
}

}  // namespace
