// The two finite-math entry points that Debian 12's so-synth-lv2 library still asks for, which
// glibc 2.31 dropped: loaded globally by the test that plays that synthesizer, so that its
// library opens at all.
#include <cmath>

extern "C" __attribute__((visibility("default"))) float __powf_finite(float x, float y) { return std::pow(x, y); }
extern "C" __attribute__((visibility("default"))) float __exp2f_finite(float x) { return std::exp2(x); }
