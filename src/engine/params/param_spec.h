#pragma once

// Every parameter a dialog, a panel or the command line sets is declared once, in a table beside
// its struct: command-line key, kind, range, Russian caption and the widget's object name; its
// default is the struct field's initial value. The widgets, the command-line parser and the tests
// read that table, so they cannot disagree.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace obramka {

enum class ParamKind {
  kInt,     // whole number in [min, max]
  kBool,    // 0 or 1
  kColour,  // a Windows colour $00BBGGRR, written #RRGGBB on the command line
  kChoice,  // an index into choices (the command-line names, in the control's item order)
  kText,    // free text, e.g. a file name
};

struct ParamSpec {
  const char* key;  // command-line key, e.g. "width"
  ParamKind kind;
  int min = 0;
  int max = 0;
  std::vector<const char*> choices = {};
  const char* label = "";        // the control's Russian caption
  const char* object_name = "";  // the widget's objectName
  // A list's Russian item texts (or a radio group's captions), in the order of `choices`.
  std::vector<const char*> items = {};
  // int, bool (0/1), colour, or choice index. A parameter bound to a struct field takes the
  // field's initial value (FieldTable); a free one, such as an operation's key, sets it here.
  std::int64_t default_value = 0;
};

// Parses a command-line value for param: the stored value (int, 0/1, colour $00BBGGRR, choice
// index), or nothing when the text is not a valid value (out of range included).
std::optional<std::int64_t> ParseParamValue(const ParamSpec& param, std::string_view text);
// The command-line form of a stored value.
std::string FormatParamValue(const ParamSpec& param, std::int64_t value);
// "whole number from 1 to 35", "0 or 1", "#RRGGBB", "one of a, b, c".
std::string DescribeParam(const ParamSpec& param);

// A parameter bound to a field of a parameters struct.
template <typename Params>
struct FieldSpec {
  ParamSpec param;
  std::variant<int Params::*, bool Params::*, std::uint32_t Params::*, std::string Params::*> field;
};

template <typename Params>
std::int64_t GetField(const Params& p, const FieldSpec<Params>& f) {
  return std::visit(
      [&](auto member) -> std::int64_t {
        using T = std::remove_cvref_t<decltype(p.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return 0;
        } else {
          return static_cast<std::int64_t>(p.*member);
        }
      },
      f.field);
}

template <typename Params>
void SetField(Params& p, const FieldSpec<Params>& f, std::int64_t value) {
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(p.*member)>;
        if constexpr (!std::is_same_v<T, std::string>) p.*member = static_cast<T>(value);
      },
      f.field);
}

// Sets the field from its command-line text; false when the text is not a valid value.
template <typename Params>
bool SetFieldFromText(Params& p, const FieldSpec<Params>& f, std::string_view text) {
  if (auto* member = std::get_if<std::string Params::*>(&f.field)) {
    p.** member = std::string(text);
    return true;
  }
  std::optional<std::int64_t> v = ParseParamValue(f.param, text);
  if (!v) return false;
  SetField(p, f, *v);
  return true;
}

// The table's entry for the field `member` (a field the table lacks is a fault of the program
// and throws).
template <typename Params, typename T>
const FieldSpec<Params>& FieldOf(const std::vector<FieldSpec<Params>>& table, T Params::*member) {
  for (const FieldSpec<Params>& f : table) {
    if (const auto* held = std::get_if<T Params::*>(&f.field); held != nullptr && *held == member) {
      return f;
    }
  }
  throw std::logic_error("a field without a parameter");
}

// A value from outside (a saved preset, a file) as the parameter may hold it: a number or a
// list's choice within its range, a flag 0 or 1, a colour without the bits above $00FFFFFF.
std::int64_t WithinRange(const ParamSpec& param, std::int64_t value);

// A table of fields whose defaults are the initial values of a default-made Params, so that
// each default is written once, in the struct.
template <typename Params>
std::vector<FieldSpec<Params>> FieldTable(std::vector<FieldSpec<Params>> table) {
  static const Params kDefaults{};
  for (FieldSpec<Params>& f : table) f.param.default_value = GetField(kDefaults, f);
  return table;
}

}  // namespace obramka
