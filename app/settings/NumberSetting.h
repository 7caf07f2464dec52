#pragma once

#include <QString>
#include <QVariant>

#include <limits>

namespace corvana {

class SettingsStore;

// One numeric setting with the range its section offers. Values come from the settings
// file or from typed text, so anything may arrive: an absent key, text that is no number,
// or a value of 0 or below takes the fallback (what the section shows by default); a value
// below the range takes `belowMin`, one above it `aboveMax`.
struct NumberSetting
{
    const char* key;
    double fallback;
    double min;
    double max = std::numeric_limits<double>::infinity();
    double belowMin = min;
    double aboveMax = max;

    double fromVariant(const QVariant& value) const;
    double read(const SettingsStore& store) const;
    // The stored value as the whole number a field shows.
    QString readText(const SettingsStore& store) const { return wholeText(read(store)); }
    QString name() const { return QString::fromLatin1(key); }

    static QString wholeText(double value);
};

} // namespace corvana
