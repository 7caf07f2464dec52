#pragma once

namespace corvana {

// The stage table editor's mode: it decides the title, whether the name can be typed,
// whether stages can be added and deleted, and which columns can be edited.
enum class ListStyle : int {
    pretest = 0,
    addStress = 1,
    editStress = 2,
    editDefaultStress = 3, // a built-in stress protocol: only its timings can change
    addRecovery = 4,
    editRecovery = 5,
    editDefaultRecovery = 6, // a built-in recovery
    defaults = 7,
};

} // namespace corvana
