#pragma once

// Running obramka-cli from a test, as a shell script would.

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// s in single quotes for the shell.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs obramka-cli with the arguments (already quoted); standard error goes through a file in
// dir.
inline CliResult RunCli(const TempDir& dir, const std::string& args) {
  const std::string err_file = (dir / "stderr.txt").string();
  const std::string cmd = std::string(OBRAMKA_CLI) + " " + args + " 2>" + Quote(err_file);
  CliResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadFileBytes(err_file);
  return r;
}

// Writes b as a 24-bit BMP file in dir; returns its path quoted for the shell.
inline std::string WriteBmp(const TempDir& dir, const std::string& name, const Bitmap32& b) {
  Bytes bytes;
  EncodeBmp(b, 24, bytes);
  WriteFileAtomically(dir / name, bytes);
  return Quote((dir / name).string());
}

}  // namespace obramka::testing
