/*
 * Turns the text of a --do step into an operation and checked key values, and runs the steps in
 * order. Operations() builds the table from the four operation families once. ParseStep finds the
 * name and each key in that table and checks each value with CheckValue. StepRunner::Run merges
 * defaults, remembered values and the given ones, then calls the operation's run function. The
 * runner keeps, for each operation name, the last value of each key, so a later step of the same
 * operation reuses it. OperationsHelp lists the same table.
 */
#include "cli/steps.h"

#include <fmt/format.h>

#include "engine/error.h"

namespace obramka::cli {

// Only keys written in this step's own text, with no defaults and nothing remembered from earlier
// steps.
std::optional<Value> StepValues::Given(const std::string& key) const {
  auto it = given_.find(key);
  if (it == given_.end()) return std::nullopt;
  return it->second;
}

// Reads the runner's merged map, which already holds the key's default or the value from an
// earlier step. It returns 0 only for a key the operation does not declare.
std::int64_t StepValues::Number(const std::string& key) const {
  auto it = remembered_->find(key);
  return it == remembered_->end() ? 0 : it->second.number;
}

const std::string& StepValues::Text(const std::string& key) const {
  static const std::string kEmpty;
  auto it = remembered_->find(key);
  return it == remembered_->end() ? kEmpty : it->second.text;
}

// Keeps both the parsed number and the original text, so operations that check their keys later
// (filter) can check the text again against another spec.
Value CheckValue(const ParamSpec& key, const std::string& text) {
  std::optional<std::int64_t> v = ParseParamValue(key, text);
  if (!v) {
    throw UsageError(fmt::format("{} — {}, а не «{}»", key.key, DescribeParam(key), text));
  }
  return Value{*v, text};
}

// Built once on first use: each family's vector is a temporary, so its entries are moved. The
// order of the families is the order of the help.
const std::vector<OpSpec>& Operations() {
  static const std::vector<OpSpec> kOps = [] {
    std::vector<OpSpec> ops;
    for (auto family : {FileOperations, FrameOperations, AdjustOperations, EffectOperations}) {
      for (OpSpec& op : family()) ops.push_back(std::move(op));
    }
    return ops;
  }();
  return kOps;
}

// The name is everything before the first ':'. "blur" returns with no keys;
// "save:file=a.jpg,quality=80" yields two pairs. "save:" or a trailing comma leaves an empty pair,
// which is rejected. A key repeated in one step keeps its last value.
Step ParseStep(const std::string& text) {
  std::string name = text.substr(0, text.find(':'));
  Step step;
  for (const OpSpec& op : Operations()) {
    if (name == op.name) step.op = &op;
  }
  if (step.op == nullptr) throw UsageError(fmt::format("неизвестная операция «{}»", name));
  if (name.size() == text.size()) return step;
  std::string rest = text.substr(name.size() + 1);
  std::size_t start = 0;
  // The loop uses <= so that an empty last piece after a final comma is still checked and
  // rejected.
  while (start <= rest.size()) {
    std::size_t end = rest.find(',', start);
    if (end == std::string::npos) end = rest.size();
    std::string pair = rest.substr(start, end - start);
    std::size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) {
      throw UsageError(fmt::format("{}: ожидается КЛЮЧ=ЗНАЧЕНИЕ, а не «{}»", name, pair));
    }
    std::string key = pair.substr(0, eq);
    const ParamSpec* param = nullptr;
    for (const ParamSpec& k : step.op->keys) {
      if (key == k.key) param = &k;
    }
    if (param == nullptr) throw UsageError(fmt::format("{}: неизвестный ключ «{}»", name, key));
    step.given[key] = CheckValue(*param, pair.substr(eq + 1));
    start = end + 1;
  }
  return step;
}

void StepRunner::Run(const Step& step) {
  // The map is keyed by operation name and lives as long as the runner, so values carry from one
  // step of an operation to the next.
  std::map<std::string, Value>& remembered = remembered_[step.op->name];
  for (const ParamSpec& key : step.op->keys) {
    // Defaults fill only keys not seen before, so a value given in an earlier step is not reset.
    if (!remembered.count(key.key)) {
      remembered[key.key] = Value{key.default_value, FormatParamValue(key, key.default_value)};
    }
  }
  for (const auto& [key, value] : step.given) remembered[key] = value;
  StepValues values;
  values.given_ = step.given;
  values.remembered_ = &remembered;
  step.op->run(session_, values);
}

std::string OperationsHelp() {
  std::string out;
  for (const OpSpec& op : Operations()) {
    std::string keys;
    for (const ParamSpec& k : op.keys) {
      if (!keys.empty()) keys += ", ";
      keys += k.key;
      // A state_defaults text, such as tint's dialog colour, replaces the formatted default. An
      // empty default shows no parentheses.
      const auto state = op.state_defaults.find(k.key);
      std::string def =
          state != op.state_defaults.end() ? state->second : FormatParamValue(k, k.default_value);
      if (!def.empty()) keys += fmt::format(" ({})", def);
    }
    out += fmt::format("  {:<20} {}{}{}\n", op.name, op.summary,
                       keys.empty() ? "" : "; ключи: ", keys);
  }
  return out;
}

}  // namespace obramka::cli
