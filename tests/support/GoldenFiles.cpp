/*
 * Reads the stored default settings and puts the given folder in place of each @HOME@ mark in
 * them.
 */
#include "support/GoldenFiles.h"

#include "support/TempFolder.h"
#include "support/TestPaths.h"

std::string GoldenDefaults(const std::string& home) {
  std::string text = ReadFileBytes(std::string(OwnTestDataDir()) + "/lxopt-defaults.ini");
  const std::string marker = "@HOME@";
  for (size_t at; (at = text.find(marker)) != std::string::npos;) text.replace(at, marker.size(), home);
  return text;
}
