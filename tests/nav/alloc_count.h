// Counts heap allocations in the navigation test binary, so a test can hold code to "allocates
// nothing once warmed up". The count lives in its own file so no caller sees the replaced operators.
#pragma once

namespace navtest {
// Allocations made through operator new since the program started.
long allocations();
}  // namespace navtest
