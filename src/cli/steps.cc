#include "cli/steps.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/error.h"

namespace obramka::cli {

namespace {

bool ParseInt(const std::string& text, int& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseColour(const std::string& text, std::uint32_t& win_colour) {
  if (text.size() != 7 || text[0] != '#') return false;
  std::uint32_t rgb = 0;
  auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
  if (ec != std::errc() || ptr != text.data() + 7) return false;
  win_colour = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  return true;
}

void RunSave(Session& session, const StepValues& v) {
  const std::string& file = v.Text("file");
  if (file.empty()) throw UsageError("save: the key file is required");
  if (!HasWriter(FormatOfExtension(file))) {
    throw UsageError(fmt::format("save: no writer for the extension of '{}'", file));
  }
  SaveOptions options;
  options.jpeg.quality = v.Int("quality");
  Document& doc = session.document();
  doc.open_file_name.clear();
  doc.save_file_name = file;
  session.Save(options);
}

}  // namespace

int StepValues::Int(const std::string& key) const {
  int v = 0;
  ParseInt(Text(key), v);
  return v;
}

bool StepValues::Bool(const std::string& key) const { return Text(key) == "1"; }

std::uint32_t StepValues::Colour(const std::string& key) const {
  std::uint32_t c = 0;
  ParseColour(Text(key), c);
  return c;
}

const std::string& StepValues::Text(const std::string& key) const {
  static const std::string kEmpty;
  auto it = values_.find(key);
  return it == values_.end() ? kEmpty : it->second;
}

void CheckValue(const KeySpec& key, const std::string& value) {
  switch (key.kind) {
    case KeyKind::kInt: {
      int v = 0;
      if (!ParseInt(value, v) || v < key.min || v > key.max) {
        throw UsageError(fmt::format("{} must be a whole number from {} to {}, not '{}'", key.name,
                                     key.min, key.max, value));
      }
      break;
    }
    case KeyKind::kBool:
      if (value != "0" && value != "1") {
        throw UsageError(fmt::format("{} must be 0 or 1, not '{}'", key.name, value));
      }
      break;
    case KeyKind::kColour: {
      std::uint32_t c = 0;
      if (!ParseColour(value, c)) {
        throw UsageError(fmt::format("{} must be a colour #RRGGBB, not '{}'", key.name, value));
      }
      break;
    }
    case KeyKind::kChoice: {
      bool found = false;
      for (const std::string& c : key.choices) found = found || c == value;
      if (!found) {
        throw UsageError(fmt::format("{} must be one of {}, not '{}'", key.name,
                                     fmt::join(key.choices, ", "), value));
      }
      break;
    }
    case KeyKind::kText:
      break;
  }
}

const std::vector<OpSpec>& Operations() {
  static const std::vector<OpSpec> kOps = {
      {"save",
       {{"file", KeyKind::kText, 0, 0, ""}, {"quality", KeyKind::kInt, 1, 100, "100"}},
       RunSave,
       "\"Сохранить...\" to that file (JPEG at that quality)"},
      {"undo", {}, [](Session& s, const StepValues&) { s.Undo(); }, "\"Отменить\""},
      {"redo", {}, [](Session& s, const StepValues&) { s.Redo(); }, "\"Повторить\""},
      {"revert", {}, [](Session& s, const StepValues&) { s.Revert(); }, "\"Отменить всё\""},
  };
  return kOps;
}

Step ParseStep(const std::string& text) {
  std::string name = text.substr(0, text.find(':'));
  Step step{nullptr, {}};
  for (const OpSpec& op : Operations()) {
    if (name == op.name) step.op = &op;
  }
  if (step.op == nullptr) throw UsageError(fmt::format("unknown operation '{}'", name));
  if (name.size() == text.size()) return step;
  std::string rest = text.substr(name.size() + 1);
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find(',', start);
    if (end == std::string::npos) end = rest.size();
    std::string pair = rest.substr(start, end - start);
    std::size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) {
      throw UsageError(fmt::format("{}: expected KEY=VALUE, not '{}'", name, pair));
    }
    std::string key = pair.substr(0, eq);
    std::string value = pair.substr(eq + 1);
    const KeySpec* spec = nullptr;
    for (const KeySpec& k : step.op->keys) {
      if (key == k.name) spec = &k;
    }
    if (spec == nullptr) throw UsageError(fmt::format("{}: unknown key '{}'", name, key));
    CheckValue(*spec, value);
    step.given[key] = value;
    start = end + 1;
  }
  return step;
}

void StepRunner::Run(const Step& step) {
  StepValues& values = remembered_[step.op->name];
  for (const KeySpec& key : step.op->keys) {
    if (!values.Has(key.name)) values.Set(key.name, key.default_value);
  }
  for (const auto& [key, value] : step.given) values.Set(key, value);
  step.op->run(session_, values);
}

std::string OperationsHelp() {
  std::string out;
  for (const OpSpec& op : Operations()) {
    std::string keys;
    for (const KeySpec& k : op.keys) {
      if (!keys.empty()) keys += ", ";
      keys += k.name;
      if (!k.default_value.empty()) keys += fmt::format(" ({})", k.default_value);
    }
    out += fmt::format("  {:<22} {}{}{}\n", op.name, op.summary, keys.empty() ? "" : "; keys: ",
                       keys);
  }
  return out;
}

}  // namespace obramka::cli
