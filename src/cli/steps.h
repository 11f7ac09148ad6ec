#pragma once

// The operations of `--do OP:KEY=VALUE,...`: each declares its keys once (name, kind, range,
// default); parsing, range checks, defaults and the help text all come from that table.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/session/session.h"

namespace obramka::cli {

// A mistake in the command line: status 2 with a one-line hint.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class KeyKind { kInt, kBool, kColour, kChoice, kText };

struct KeySpec {
  const char* name;
  KeyKind kind;
  int min = 0;  // kInt range
  int max = 0;
  std::string default_value;           // as it would be written on the command line
  std::vector<std::string> choices{};  // kChoice
};

// Values of one step after parsing, defaults filled in.
class StepValues {
 public:
  int Int(const std::string& key) const;
  bool Bool(const std::string& key) const;
  std::uint32_t Colour(const std::string& key) const;  // as $00BBGGRR
  const std::string& Text(const std::string& key) const;
  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }

 private:
  std::map<std::string, std::string> values_;
};

struct OpSpec;
using OpHandler = void (*)(Session& session, const StepValues& values);

struct OpSpec {
  const char* name;
  std::vector<KeySpec> keys;
  OpHandler run;
  const char* summary;
};

const std::vector<OpSpec>& Operations();

// One parsed `--do` argument.
struct Step {
  const OpSpec* op;
  std::map<std::string, std::string> given;  // raw KEY=VALUE pairs as written
};

// Parses "OP" or "OP:KEY=VALUE,..."; unknown op, unknown key or malformed value is a UsageError.
Step ParseStep(const std::string& text);

// Runs steps in order. Keys not given keep the value an earlier step of the same op set, or
// the default (as the program's controls keep their values between commands).
class StepRunner {
 public:
  explicit StepRunner(Session& session) : session_(session) {}
  void Run(const Step& step);

 private:
  Session& session_;
  std::map<std::string, StepValues> remembered_;
};

// Checks a value against its key's declaration; throws UsageError.
void CheckValue(const KeySpec& key, const std::string& value);

std::string OperationsHelp();

}  // namespace obramka::cli
