// The addresses and identity values of the online services, read from online.ini in the
// program folder: UTF-8 lines of key=value. Nothing is built in: an address left empty is a
// service that is off. Any thread; plain data once read.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct OnlineSettings {
  static constexpr int kShops = 8;
  static constexpr const char* kFileName = "online.ini";

  // The maker's services (version, notifications, catalogue file, buy endpoint) live under this
  // address; their paths are fixed.
  std::string services;
  std::string preview;    // the song shop's preview server
  std::string webSearch;  // a web search engine's address
  std::string welcome;    // the maker's page the welcome notification links to
  std::array<std::string, kShops> shopCaptions;
  std::array<std::string, kShops> shopAddresses;
  // Identity values sent to the services; never written to a log, a message or another file.
  std::string SN, PA, buyKey;

  OnlineSettings();

  // What a file holds; unknown keys, comments ("#" or ";") and lines without "=" are skipped,
  // blanks around keys and values dropped, invalid UTF-8 replaced.
  static OnlineSettings Parse(std::string_view bytes);
  // The whole file, every key present.
  std::string Format() const;
  // Reads the file at `path`; the defaults when it cannot be read.
  static OnlineSettings Load(const std::string& path);
  // Makes the file with the defaults when it is missing, readable by its owner only, as it
  // holds identity values. The program folder's preparation runs it at every start.
  static void CreateWhenMissing(const std::string& path);
};

// The name of an online.ini key, for the message that says it is not set.
std::string NotSetMessage(std::string_view key);
