#include "app/settings/DeviceLoadInput.h"

#include <QRegularExpression>

namespace corvana {

std::optional<float> DeviceLoadInput::parse(const Rule& rule, const QString& text)
{
    const QRegularExpression pattern(QString::fromLatin1(rule.pattern));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const float value = text.toFloat(&ok);
    if (!ok || value < rule.min || value > rule.max)
        return std::nullopt;
    return value;
}

} // namespace corvana
