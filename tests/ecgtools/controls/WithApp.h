#pragma once

#include "tests/support/QtApp.h"

// Base of fixtures whose members are widgets: the application exists before they are built.
struct WithApp
{
    WithApp() { corvana::test::qtApp(); }
};
