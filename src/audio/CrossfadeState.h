// The cross-fade between two songs: curves, time and the per-channel level scales that the
// tick multiplies note velocities by. Written by the cross-fade and fade-out steps on the
// user-interface thread, read by the tick, so the scales are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct CrossfadeState {
  std::array<int32_t, 5> CurveIn{100, 75, 50, 25, 0};   // reduction in percent at 0..100 %
  std::array<int32_t, 5> CurveOut{0, 25, 50, 75, 100};
  int32_t FadeTimeMs = 3000;
  int32_t RemainingMs = 0;
  int32_t MixCase = 0;
  // channel 1..16 at [channel - 1]; 1.0 plays notes as the song has them
  std::array<std::atomic<double>, 16> ChannelLevelScale{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
