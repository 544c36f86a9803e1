#include "karaoke/KarEngine.h"

#include "karaoke/LyricModel.h"

void KarEngine::ClearLyricArea() {
  if (RepaintLyricArea) RepaintLyricArea();
}

void KarEngine::RelayoutLyricArea() {
  lyrics_.RowRedraw.fill(-1);
  ClearLyricArea();
}
