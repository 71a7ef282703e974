#pragma once
// The swap file C:\FSWAP.TMP where the host layer keeps it (outside the C: drive's directory),
// written and read by the tests as the host sees it.
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos/dos.h"

namespace swaphost {

inline std::string Path() {
  char host[4096];
  return dos::HostPath("C:\\FSWAP.TMP", host, sizeof host) == dos::kOk ? std::string(host) : std::string();
}

inline void Write(const std::string& text) { std::ofstream(Path(), std::ios::binary) << text; }

inline std::string Read() {
  std::ifstream in(Path(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace swaphost
