#include "protocolui/EditorColors.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

TEST(EditorColors, EachRoleHasItsOpaqueColour)
{
    const struct
    {
        EditorColors::Role role;
        const char* hex;
    } cases[] = {
        {EditorColors::FieldBackground, "#f5fbfa"}, {EditorColors::FieldBorder, "#dde0e2"},
        {EditorColors::CaptionText, "#606972"},     {EditorColors::ControlText, "#294559"},
        {EditorColors::NameFieldBackground, "#f7fafc"}, {EditorColors::HeaderBackground, "#f6fcfc"},
        {EditorColors::HeaderBorder, "#d8d8d8"},    {EditorColors::EditableMark, "#52b6b8"},
        {EditorColors::SaveButton, "#4ca6a8"},
    };
    for (const auto& c : cases) {
        const QColor& color = EditorColors::color(c.role);
        EXPECT_EQ(color.name(), c.hex);
        EXPECT_EQ(color.alpha(), 255) << c.hex;
        // Made once: every call hands out the same colour.
        EXPECT_EQ(&EditorColors::color(c.role), &color);
    }
}

} // namespace
} // namespace corvana
