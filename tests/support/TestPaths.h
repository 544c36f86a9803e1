// Where the tests find their files. The build writes the places into one source file rather than
// into every file's compile flags, so that a checkout at another place shares the compiler cache.
#pragma once

#include <string>

// The program's own resources (resources/).
std::string ResourceDir();
// Real files this project did not write, beside the checkout unless the build was told otherwise.
std::string SharedTestDataDir();
// The tests' own files (tests/data).
std::string OwnTestDataDir();
// The built program.
std::string ProgramFile();
// The tests' own LV2 instrument bundle, built with the tests: a sine per note, with an X11 editor.
std::string SineBundleDir();
