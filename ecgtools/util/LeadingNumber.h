#pragma once

#include <QString>

namespace corvana {

// The number a typed text starts with, as a form field is read: "150 bpm" is 150, "--",
// blanks or an empty field are 0.
class LeadingNumber
{
public:
    LeadingNumber() = delete;
    static double of(const QString& text);
};

} // namespace corvana
