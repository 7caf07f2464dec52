// The test's sounds: each resource is a sound the player can load, and the heart beat follows
// the mute setting. Tests run without an audio output, so the player itself stays silent.
#include "app/control/zkStressTestSoundObject.h"

#include "app/settings/SettingsViewController.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QSoundEffect>
#include <QUrl>

#include <gtest/gtest.h>

namespace corvana {
namespace {

class SoundPlayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::qtApp();
        mute(false);
    }
    void TearDown() override { mute(false); }

    static void mute(bool muted)
    {
        SettingsViewController::defaultSettings().store().setValue(QStringLiteral("beat_sound"), muted);
    }

    test::TempDocuments documents;
    zkStressTestSoundObject player;
};

TEST_F(SoundPlayer, EverySoundIsAWaveTheSoundEffectLoads)
{
    for (int sound = 0; sound < zkStressTestSoundObject::kSounds; ++sound) {
        QSoundEffect effect;
        effect.setSource(QUrl(zkStressTestSoundObject::fileOf(zkStressTestSoundObject::Sound(sound))));
        // Waited for in any case: a sound still loading when it goes away can hold up the exit.
        EXPECT_TRUE(test::waitUntil([&effect] { return effect.status() != QSoundEffect::Loading; }));
        EXPECT_EQ(effect.status(), QSoundEffect::Ready) << effect.source().toString().toStdString();
    }
}

TEST_F(SoundPlayer, AMutedBeatIsNotPlayedWhileTheOthersAre)
{
    mute(true);
    player.beat();
    player.nextLevel();
    player.autoEvent();
    EXPECT_EQ(player.timesPlayed(zkStressTestSoundObject::kBeat), 0);
    EXPECT_EQ(player.timesPlayed(zkStressTestSoundObject::kNextLevel), 1);
    EXPECT_EQ(player.timesPlayed(zkStressTestSoundObject::kAutoEvent), 1);

    mute(false);
    player.beat();
    EXPECT_EQ(player.timesPlayed(zkStressTestSoundObject::kBeat), 1);
}

} // namespace
} // namespace corvana
