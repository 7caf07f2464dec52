#pragma once

#include <QByteArray>
#include <QString>

namespace corvana {

// Bytes that libplist 2.2 must never be handed, because it would end the program on them
// rather than fail, are screened out before it parses them:
//  - a binary dictionary key holding U+0000: its key accessor asserts length == strlen, and
//    it has no accessor that reads a key by pointer and length;
//  - nesting deeper than kMaxDepth: its binary reader, and its tree release for any format,
//    recurse once a level and overflow the stack (a 1 MB file nests 100 000 levels);
//  - a binary plist that expands past kMaxValues: it copies an object for every reference to
//    it, so 30 arrays of two references to the next one make 2^30 values.
// Binary plists are walked through their offset table without copying anything; XML text is
// scanned for its element nesting.
class PlistGuard
{
public:
    static constexpr int kMaxDepth = 256;         // values, the top one counting 1; real files nest a few levels
    static constexpr qint64 kMaxValues = 1 << 20; // values and keys libplist would build

    // Why the bytes must not reach libplist, or an empty text when they may. A binary plist whose
    // structure cannot be walked is refused as well: libplist would refuse it too, and what is not
    // walked is not known to be safe.
    static QString refusal(const QByteArray& bytes);
};

} // namespace corvana
