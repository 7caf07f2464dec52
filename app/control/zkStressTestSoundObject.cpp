#include "app/control/zkStressTestSoundObject.h"

#include "app/control/ControlLog.h"
#include "app/settings/SettingsViewController.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace corvana {

namespace {

constexpr std::array<const char*, zkStressTestSoundObject::kSounds> kFiles = {
    "qrc:/zkStressTestSoundObject.bundle/beat.wav", "qrc:/zkStressTestSoundObject.bundle/nextLevel.wav",
    "qrc:/zkStressTestSoundObject.bundle/auto_event.wav", "qrc:/zkStressTestSoundObject.bundle/begin_bp.wav"};

} // namespace

zkStressTestSoundObject& zkStressTestSoundObject::shared()
{
    // Kept to the end of the process: its sounds must not outlive the application object.
    static auto* const instance = new zkStressTestSoundObject;
    return *instance;
}

zkStressTestSoundObject::zkStressTestSoundObject()
    : silent_(QMediaDevices::defaultAudioOutput().isNull())
{
    if (silent_)
        qCWarning(lcControl) << "No audio output: the test's sounds stay silent.";
}

zkStressTestSoundObject::~zkStressTestSoundObject() = default;

void zkStressTestSoundObject::beat()
{
    if (SettingsViewController::defaultSettings().store().value(QStringLiteral("beat_sound")).toBool())
        return;
    play(kBeat);
}

void zkStressTestSoundObject::nextLevel()
{
    play(kNextLevel);
}

void zkStressTestSoundObject::autoEvent()
{
    play(kAutoEvent);
}

void zkStressTestSoundObject::begin_bp()
{
    play(kBeginBP);
}

void zkStressTestSoundObject::play(Sound sound)
{
    ++played_[sound];
    // Without an output no sound is made: it could only fail, and a sound still loading when
    // the process ends can hold up its exit.
    if (silent_)
        return;
    std::unique_ptr<QSoundEffect>& effect = effects_[sound];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl(fileOf(sound)));
    }
    // A play asked for while the file still loads starts once it is loaded.
    effect->play();
}

QString zkStressTestSoundObject::fileOf(Sound sound)
{
    return QString::fromLatin1(kFiles[sound]);
}

} // namespace corvana
