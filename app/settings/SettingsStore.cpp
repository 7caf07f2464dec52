#include "app/settings/SettingsStore.h"

#include "app/settings/SettingsLog.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"
#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace corvana {

namespace {

constexpr const char* kBuiltInSeed = ":/settings_default.plist";
constexpr int kMaxAsideAttempts = 100;

// Nested dictionaries as QVariantMap, top-level keys in file order.
PlistDict withPlainNesting(const PlistDict& ordered)
{
    const QVariantMap plain = ordered.toMap();
    PlistDict result;
    for (const QString& key : ordered.keys())
        result.insert(key, plain.value(key));
    return result;
}

std::optional<PlistDict> dictionaryOf(const QVariant& root)
{
    if (root.metaType() != QMetaType::fromType<PlistDict>())
        return std::nullopt;
    return withPlainNesting(root.value<PlistDict>());
}

} // namespace

QString SettingsStore::defaultPath()
{
    return documentsPath(QString::fromLatin1(kFileName), true);
}

QStringList SettingsStore::seedCandidates()
{
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        for (const char* folder : {"/resources/", "/../resources/"})
            candidates << appDir + QLatin1String(folder) + QLatin1String(kSeedName);
    }
    candidates << QString::fromLatin1(kBuiltInSeed);
    return candidates;
}

SettingsStore::SettingsStore(const QString& path, const QStringList& seeds)
    : path_(path)
    , seeds_(seeds)
{
    open();
}

void SettingsStore::open()
{
    // Another account's file is not the user's settings: it is set aside as every such entry is,
    // and the start's alert names it.
    QString name;
    SharedFolder::parentOf(path_, &name).setAsideForeign(name);
    if (QFileInfo::exists(path_)) {
        QString reason;
        if (const auto loaded = dictionaryOf(PropertyList::readOwnFile(path_, &reason, PropertyList::Dictionaries::KeepKeyOrder))) {
            dictionary_ = *loaded;
            return;
        }
        qCWarning(lcSettings) << "Settings file unreadable:" << (reason.isEmpty() ? QStringLiteral("its root is no dictionary") : reason);
        const QString aside = keepAside();
        writable_ = !aside.isEmpty();
        startupNotice_ = writable_
            ? QStringLiteral("The settings file could not be read and was kept as %1. Corvana runs on the default settings.")
                  .arg(QFileInfo(aside).fileName())
            : QStringLiteral("The settings file could not be read. Corvana runs on the default settings and will not "
                             "save settings over that file.");
    }
    const std::optional<Seed> seed = loadSeed();
    if (!seed) {
        qCCritical(lcSettings) << "init main settings file failed.";
        startupNotice_ = QStringLiteral("Main settings init failed, your default file error.");
        return;
    }
    dictionary_ = seed->dictionary;
    if (writable_ && !writeSeed(*seed))
        qCWarning(lcSettings) << "copy default settings file failed.";
}

std::optional<SettingsStore::Seed> SettingsStore::loadSeed() const
{
    for (const QString& candidate : seeds_) {
        QFile file(candidate);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcSettings) << "Default settings" << candidate << "unreadable:" << file.errorString();
            continue;
        }
        Seed seed{file.readAll(), {}};
        QString reason;
        if (const auto dictionary = dictionaryOf(PropertyList::fromBytes(seed.bytes, &reason, PropertyList::Dictionaries::KeepKeyOrder))) {
            seed.dictionary = *dictionary;
            return seed;
        }
        qCWarning(lcSettings) << "Default settings" << candidate << "unreadable:" << reason;
    }
    return std::nullopt;
}

bool SettingsStore::writeSeed(const Seed& seed) const
{
    // The seed's own bytes, so the file keeps the seed's layout.
    return replaceFile(seed.bytes);
}

bool SettingsStore::replaceFile(const QByteArray& bytes) const
{
    QString error;
    if (PropertyList::writeBytes(path_, bytes, &error))
        return true;
    qCWarning(lcSettings) << "Writing settings failed:" << error;
    return false;
}

QString SettingsStore::keepAside() const
{
    // Where the user's own link at the name leads, through the folder as opened, by the user's
    // own entries only.
    const QFileInfo info(SharedFolder::followed(path_));
    const SharedFolder folder = SharedFolder::existing(info.path());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 0; attempt < kMaxAsideAttempts; ++attempt) {
        const QString suffix = attempt == 0 ? stamp : QStringLiteral("%1-%2").arg(stamp).arg(attempt);
        const QString asideName = QStringLiteral("%1.unreadable-%2.plist").arg(info.completeBaseName(), suffix);
        if (folder.rename(info.fileName(), asideName)) {
            const QString aside = info.dir().filePath(asideName);
            qCWarning(lcSettings) << "Unreadable settings file kept as" << aside;
            return aside;
        }
        if (errno != EEXIST)
            break;
    }
    qCCritical(lcSettings) << "Could not move the unreadable settings file" << path_ << "aside; settings will not be saved.";
    return {};
}

QVariantMap SettingsStore::settingsDictionary() const
{
    std::scoped_lock lock(mutex_);
    return dictionary_.toMap();
}

void SettingsStore::setSettingsDictionary(const QVariantMap& dictionary)
{
    std::scoped_lock lock(mutex_);
    PlistDict replaced;
    for (const QString& key : dictionary_.keys()) {
        if (dictionary.contains(key))
            replaced.insert(key, dictionary.value(key));
    }
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        replaced.insert(it.key(), it.value());
    dictionary_ = replaced;
}

QVariant SettingsStore::value(const QString& key, const QVariant& fallback) const
{
    std::scoped_lock lock(mutex_);
    return dictionary_.value(key, fallback);
}

bool SettingsStore::contains(const QString& key) const
{
    std::scoped_lock lock(mutex_);
    return dictionary_.contains(key);
}

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    std::scoped_lock lock(mutex_);
    dictionary_.insert(key, value);
}

void SettingsStore::remove(const QString& key)
{
    std::scoped_lock lock(mutex_);
    dictionary_.remove(key);
}

bool SettingsStore::saveSettings()
{
    std::scoped_lock saving(saveMutex_);
    PlistDict snapshot;
    {
        std::scoped_lock lock(mutex_);
        if (!writable_) {
            qCWarning(lcSettings) << "Settings not saved: the unreadable settings file could not be kept aside.";
            return false;
        }
        snapshot = dictionary_;
    }
    QString reason;
    const QByteArray xml = PropertyList::toXml(QVariant::fromValue(snapshot), &reason);
    if (xml.isEmpty()) {
        qCWarning(lcSettings) << "Settings not saved:" << reason;
        return false;
    }
    return replaceFile(xml);
}

bool SettingsStore::resetToDefaults()
{
    std::scoped_lock saving(saveMutex_);
    const std::optional<Seed> seed = loadSeed();
    if (!seed) {
        qCWarning(lcSettings) << "Reset refused: no readable default settings.";
        return false;
    }
    if (!writeSeed(*seed)) {
        qCWarning(lcSettings) << "copy default settings file failed.";
        return false;
    }
    std::scoped_lock lock(mutex_);
    dictionary_ = seed->dictionary;
    // The user chose to replace whatever the file held.
    writable_ = true;
    return true;
}

} // namespace corvana
