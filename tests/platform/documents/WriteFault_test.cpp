// The room a full disk needs is told rounded up, so that freeing what the text says is enough, its
// number and unit kept together.
#include "platform/documents/WriteFault.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

struct SizeCase
{
    qint64 bytes;
    const char* shown;
};

TEST(WriteFault, SizesAreRoundedUpToATenthOfTheirUnit)
{
    const SizeCase cases[] = {{999, "999 bytes"},   {1000, "1.0 kB"},     {1001, "1.1 kB"},
                              {2250001, "2.3 MB"}, {2300000, "2.3 MB"},  {999900, "999.9 kB"},
                              {999950, "1.0 MB"},  {4500000000, "4.5 GB"}};
    for (const SizeCase& c : cases)
        EXPECT_EQ(WriteFault::size(c.bytes), QString::fromUtf8(c.shown).replace(u' ', QChar(0x00A0))) << c.bytes;
}

} // namespace
} // namespace corvana
