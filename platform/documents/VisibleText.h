#pragma once

#include <QString>

namespace corvana {

// A name from outside the program (a file's, an archive's, a patient's from an import) as the
// user and the log are shown it: a line break would split an alert's sentence and a log line, and
// a right-to-left mark would turn the rest of the text around. Each control or format character
// is shown as what it is: "\n", "\r", "\t", else "<U+202E>".
class VisibleText
{
public:
    static QString of(const QString& text);
};

} // namespace corvana
