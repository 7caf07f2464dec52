#pragma once

#include <QColor>

namespace corvana {

// The protocol editor's shared colours, each opaque and made once, on first use.
class EditorColors
{
public:
    enum Role {
        FieldBackground,     // fields, buttons and the pre-test pull-down
        FieldBorder,         // their borders and the protocol name field's
        CaptionText,         // captions, info lines, the stage table's name label
        ControlText,         // button and pull-down titles, header and row texts
        NameFieldBackground, // the protocol name field
        HeaderBackground,    // the stage table's column header
        HeaderBorder,        // the column header and its labels
        EditableMark,        // marks over the columns that can be edited
        SaveButton,          // the stage table's save button
        RoleCount
    };

    static const QColor& color(Role role);

private:
    static constexpr QRgb kRgb[RoleCount] = {0xF5FBFA, 0xDDE0E2, 0x606972, 0x294559, 0xF7FAFC,
                                             0xF6FCFC, 0xD8D8D8, 0x52B6B8, 0x4CA6A8};
};

} // namespace corvana
