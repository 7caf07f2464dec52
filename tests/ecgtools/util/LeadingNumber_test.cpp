#include "ecgtools/util/LeadingNumber.h"

#include <gtest/gtest.h>

#include <utility>

namespace corvana {
namespace {

TEST(LeadingNumber, ReadsTheNumberALabelStartsWith)
{
    const std::pair<QString, float> cases[] = {
        {"12.7km/h", 12.7f}, {"12%", 12.0f}, {"150w", 150.0f}, {"0.0km/h", 0.0f}, {"w", 0.0f}};
    for (const auto& [text, number] : cases)
        EXPECT_FLOAT_EQ(float(LeadingNumber::of(text)), number) << text.toStdString();
}

} // namespace
} // namespace corvana
