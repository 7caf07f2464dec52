#pragma once

#include <QString>

#include <ostream>

namespace corvana {

// Readable Qt strings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

} // namespace corvana
