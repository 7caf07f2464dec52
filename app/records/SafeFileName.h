#pragma once

#include <QString>

namespace corvana {

// A patient's name as part of a file name: only letters, digits, '-' and '.' stay, everything
// else (separators, spaces, control characters) becomes '_', so the name can never leave
// the folder it is written to; a blank or all-dots name becomes the fallback.
QString safeFileNamePart(const QString& text, const QString& fallback);
// `prefix`, the safe part of `text` and `suffix` as one file name, the part cut so that the
// whole stays within the 255 bytes a file name may have, however long the name.
QString safeFileName(const QString& prefix, const QString& text, const QString& fallback, const QString& suffix);

} // namespace corvana
