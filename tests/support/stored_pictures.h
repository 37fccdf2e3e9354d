#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "picture_assertions.h"
#include "steps.h"

// The pictures of named states stored in tests/e2e/pictures, as the window shows them, and how closely a picture
// seen must match one.

// The states whose pictures are stored, from states.txt; none, with what went wrong in why, when it cannot be read.
std::vector<State> storedStates(std::string& why);

// Where the picture of the state is stored.
std::string storedPicturePath(const std::string& state);

// The name of the renderer the pictures were made with, from renderer.txt; empty when none is recorded.
std::string recordedRenderer();

// Shows a state by its name in GoogleTest's messages.
inline void PrintTo(const State& state, std::ostream* out) { *out << state.name; }

// A state's name as a test's name, which may hold only letters, digits and underscores.
std::string asTestName(std::string stateName);

// Checks that seen is the stored picture of the state: exactly, when it was drawn by the recorded renderer, and
// within a tolerance otherwise. On a difference it writes what was seen and a picture of the differences, and names
// them.
::testing::AssertionResult looksAsStored(const Image& seen, const std::string& state, const std::string& renderer);

// The same for a picture stored elsewhere but made on the same renderer (the tour's, in docs/tour), at path; the
// pictures of a difference take name.
::testing::AssertionResult looksAsStoredAt(const Image& seen, const std::string& path, const std::string& name,
                                           const std::string& renderer);
