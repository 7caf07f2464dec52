#pragma once

// The room a text tells the user to free, read back as the user reads it.

#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <optional>
#include <utility>

namespace corvana::test {

// The room a text says is needed ("2.3 MB" of "needs 2.3 MB more", the number and its unit held
// together by a no-break space), and in bytes.
inline std::optional<std::pair<QString, qint64>> neededRoom(const QString& text)
{
    static const QRegularExpression needs(QStringLiteral("needs ((\\d+(?:\\.\\d)?)\u00A0(bytes|kB|MB|GB)) more"));
    const QRegularExpressionMatch match = needs.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(3);
    const double scale = unit == QLatin1String("kB")   ? 1e3
                         : unit == QLatin1String("MB") ? 1e6
                         : unit == QLatin1String("GB") ? 1e9
                                                       : 1.0;
    return std::pair(match.captured(1), qint64(std::ceil(match.captured(2).toDouble() * scale)));
}

} // namespace corvana::test
