#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QSoundEffect;

namespace corvana {

// The short sounds of a test: a click on each heart-rate report, a chime when the next stage
// starts, a signal for an automatic event and one for the start of a blood-pressure
// measurement. Each sound is loaded at its first play and kept. On a machine without an audio
// output the sounds stay silent and none is loaded; that is said once in the log.
//
// Main thread.
class zkStressTestSoundObject
{
public:
    enum Sound : int { kBeat, kNextLevel, kAutoEvent, kBeginBP, kSounds };

    // The one sound player of the process, made on first use.
    static zkStressTestSoundObject& shared();

    zkStressTestSoundObject();
    ~zkStressTestSoundObject();
    zkStressTestSoundObject(const zkStressTestSoundObject&) = delete;
    zkStressTestSoundObject& operator=(const zkStressTestSoundObject&) = delete;

    // Nothing while the settings mute the heart beat ("beat_sound").
    void beat();
    void nextLevel();
    void autoEvent();
    void begin_bp();

    // The resource a sound is played from.
    static QString fileOf(Sound sound);
    // How often a sound was played, silent plays included.
    int64_t timesPlayed(Sound sound) const { return played_[sound]; }

private:
    void play(Sound sound);

    std::array<std::unique_ptr<QSoundEffect>, kSounds> effects_;
    std::array<int64_t, kSounds> played_{};
    bool silent_ = false;
};

} // namespace corvana
