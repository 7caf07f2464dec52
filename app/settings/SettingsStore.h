#pragma once

#include "platform/plist/PlistDict.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <mutex>
#include <optional>

namespace corvana {

// The one flat settings dictionary and the property list that mirrors it
// (Documents/zkStressTestSettings.plist). The file is seeded from settings_default.plist on
// first start, so it exists before any save, and is always replaced whole and atomically.
//
// An unreadable settings file is renamed aside (never overwritten) and the store runs on
// the seed; `startupNotice()` then holds the text the user must see. Another account's entry at
// the name is no settings of the user's: it is set aside as "<name>.replaced" and named in the
// start's alert of replaced entries, and the seed is used. The store always holds
// a dictionary, so reads and writes work whatever happened at start.
//
// Threads: any. The device control loop and the amplifier queue read settings while the
// settings screen saves on the main thread: the dictionary is guarded by one mutex, and
// file writes are serialised by another.
class SettingsStore
{
public:
    static constexpr const char* kFileName = "zkStressTestSettings.plist";
    static constexpr const char* kSeedName = "settings_default.plist";

    // Documents/zkStressTestSettings.plist.
    static QString defaultPath();
    // Seeds a user may replace (resources/ beside the program) first, the built-in one last.
    static QStringList seedCandidates();

    explicit SettingsStore(const QString& path = defaultPath(), const QStringList& seeds = seedCandidates());
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString path() const { return path_; }

    // A copy of the whole dictionary; nested dictionaries come as QVariantMap.
    QVariantMap settingsDictionary() const;
    // Replaces the dictionary; keys already present keep their place in the file.
    void setSettingsDictionary(const QVariantMap& dictionary);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Writes the dictionary to the file atomically; false (and a log line) when it could
    // not be written, in which case the file on disk is as it was.
    bool saveSettings();
    // Loads the seed first and replaces the file with it atomically; only then does the
    // dictionary become the seed. False leaves both file and dictionary as they were.
    bool resetToDefaults();

    // Empty after a normal start; otherwise what the user must be told about the settings file.
    QString startupNotice() const { return startupNotice_; }

private:
    struct Seed
    {
        QByteArray bytes;
        PlistDict dictionary;
    };

    void open();
    std::optional<Seed> loadSeed() const;
    bool writeSeed(const Seed& seed) const;
    // Replaces the file atomically; false leaves the old file as it was.
    bool replaceFile(const QByteArray& bytes) const;
    // Renames the unreadable file beside itself; the new name, or empty when it stayed.
    QString keepAside() const;

    const QString path_;
    const QStringList seeds_;
    QString startupNotice_;

    mutable std::mutex mutex_; // guards dictionary_ and writable_
    PlistDict dictionary_;
    // False while an unreadable file could not be moved aside: saving would destroy it.
    bool writable_ = true;

    std::mutex saveMutex_; // one file write at a time
};

} // namespace corvana
