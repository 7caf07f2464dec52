#pragma once

#include <QByteArray>
#include <QString>

namespace corvana::plist_guard {

// Bytes that libplist 2.2 must never be handed, because it would end the program on them
// rather than fail, are screened out before it parses them:
//  - a binary dictionary key holding U+0000: its key accessor asserts length == strlen, and
//    it has no accessor that reads a key by pointer and length;
//  - nesting deeper than kMaxDepth: its binary reader, and its tree release for any format,
//    recurse once a level and overflow the stack (from some ten thousand levels on);
//  - a binary plist that expands past kMaxValues: it copies an object for every reference to
//    it, so 30 arrays of two references to the next one make 2^30 values.
// Binary plists are walked through their offset table without copying anything; XML text is
// scanned for its element nesting.
constexpr int kMaxDepth = 256;          // values, the top one counting 1; real files nest a few levels
constexpr qint64 kMaxValues = 1 << 20;  // values and keys libplist would build

// Why the bytes must not reach libplist, or an empty text when they may. A binary plist whose
// structure cannot be walked is refused as well: libplist would refuse it too, and what is not
// walked is not known to be safe.
QString refusal(const QByteArray& bytes);

} // namespace corvana::plist_guard
