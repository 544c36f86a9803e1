// Files under tests/data that tests compare the program's output with.
#pragma once

#include <string>

// The settings file with every factory default, for the program folder `home`.
std::string GoldenDefaults(const std::string& home);
