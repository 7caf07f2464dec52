#pragma once

#include "tests/support/QtApp.h"

namespace corvana {

// Base of fixtures whose members are widgets: the application exists before they are built.
struct WithApp
{
    WithApp() { corvana::test::qtApp(); }
};

} // namespace corvana
