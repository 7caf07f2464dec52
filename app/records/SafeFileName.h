#pragma once

#include <QString>

namespace corvana {

// A patient's name as part of a file name: only letters, digits, '-' and '.' stay, everything
// else (separators, spaces, control characters) becomes '_', so the name can never leave
// the folder it is written to; a blank or all-dots name becomes the fallback.
QString safeFileNamePart(const QString& text, const QString& fallback);

} // namespace corvana
