// A dense format-1 song for benchmarks: 16 tracks and about 99,000 events (notes with running
// status, controllers, lyrics, tempo changes, markers), some seven minutes long.
#pragma once

#include <string>

std::string LargeSongBytes();
