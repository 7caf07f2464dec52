#pragma once

namespace corvana {

class UIECGInputTextField;

// Hears every change of a stage field's text or caret.
class UIECGInputTextFieldDelegate
{
public:
    virtual ~UIECGInputTextFieldDelegate() = default;

    // textChanged is false when only the caret or the selection moved.
    virtual void ecgTextFieldDidChange(UIECGInputTextField* field, bool textChanged) = 0;
};

} // namespace corvana
