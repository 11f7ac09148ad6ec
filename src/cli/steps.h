#pragma once

// The operations of `--do OP:KEY=VALUE,...`. Each declares its keys as ParamSpecs (usually the
// engine's own table for the parameters it sets), so parsing, range checks, defaults and the
// help text come from the same declarations the program's controls use.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/params/param_spec.h"
#include "engine/session/session.h"
#include "engine/streamed/streamed_run.h"

namespace obramka::cli {

// A mistake in the command line: status 2 with a one-line hint.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Value {
  std::int64_t number = 0;  // int, 0/1, colour $00BBGGRR or choice index
  std::string text;         // as written
};

// The values a step runs with.
class StepValues {
 public:
  // The keys written in this step.
  const std::map<std::string, Value>& given() const { return given_; }
  std::optional<Value> Given(const std::string& key) const;
  // Written in this step, else as an earlier step of the same operation left it, else the
  // declared default. Operations whose values live in the session's own state (frame panels,
  // dialogs) apply only the given keys to that state instead.
  std::int64_t Number(const std::string& key) const;
  const std::string& Text(const std::string& key) const;

 private:
  friend class StepRunner;
  std::map<std::string, Value> given_;
  std::map<std::string, Value>* remembered_ = nullptr;
};

using OpHandler = void (*)(Session& session, const StepValues& values);

struct OpSpec {
  const char* name;
  std::vector<ParamSpec> keys;
  OpHandler run;
  const char* summary;
  // Keys whose value when not given is the program's state rather than a declared default,
  // with what the help shows in place of a value.
  std::map<std::string, std::string> state_defaults = {};
  // The row-by-row form a streamed run uses for this step, when it has one.
  std::optional<StreamedEffect> streams = std::nullopt;
};

// All operations, in the order --help lists them.
const std::vector<OpSpec>& Operations();
// The operations of each family, joined by Operations().
std::vector<OpSpec> FileOperations();
std::vector<OpSpec> FrameOperations();
std::vector<OpSpec> EffectOperations();
std::vector<OpSpec> AdjustOperations();

struct Step {
  const OpSpec* op = nullptr;
  std::map<std::string, Value> given;
};

// Parses "OP" or "OP:KEY=VALUE,..."; unknown op, unknown key or a bad value is a UsageError.
Step ParseStep(const std::string& text);

// Runs steps in order on one session, as commands one after another in the program.
class StepRunner {
 public:
  explicit StepRunner(Session& session) : session_(session) {}
  void Run(const Step& step);

 private:
  Session& session_;
  std::map<std::string, std::map<std::string, Value>> remembered_;
};

// Checks a value against its declaration; throws UsageError, else returns the parsed value.
Value CheckValue(const ParamSpec& key, const std::string& text);

std::string OperationsHelp();

// ---- the keys of an operation bound to an engine table ----

// The table's parameters as an operation's keys (those without a key stay off the command line).
template <typename Params>
void AppendKeys(std::vector<ParamSpec>& keys, const std::vector<FieldSpec<Params>>& table) {
  for (const FieldSpec<Params>& f : table) {
    if (*f.param.key != '\0') keys.push_back(f.param);
  }
}

template <typename Params>
std::vector<ParamSpec> KeysOf(const std::vector<FieldSpec<Params>>& table) {
  std::vector<ParamSpec> keys;
  AppendKeys(keys, table);
  return keys;
}

// The table's parameter with that key; a key the table lacks is a fault of the program.
template <typename Params>
const ParamSpec& KeyOf(const std::vector<FieldSpec<Params>>& table, std::string_view key) {
  for (const FieldSpec<Params>& f : table) {
    if (key == f.param.key) return f.param;
  }
  throw std::logic_error("no parameter " + std::string(key));
}

// Writes the keys given in this step into `params`, with the values checked when the step was
// read.
template <typename Params>
void ApplyGiven(Params& params, const std::vector<FieldSpec<Params>>& table,
                const StepValues& values) {
  for (const FieldSpec<Params>& f : table) {
    auto given = values.Given(f.param.key);
    if (!given) continue;
    if (f.param.kind == ParamKind::kText) {
      SetFieldFromText(params, f, given->text);
    } else {
      SetField(params, f, given->number);
    }
  }
}

}  // namespace obramka::cli
