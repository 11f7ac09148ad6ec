/*
 * Converts parameter values between their command-line text and the stored int64 form, following
 * each ParamSpec's kind. It also brings outside values into what a parameter may hold and builds
 * the Russian description of the accepted text. ParseParamValue and FormatParamValue undo each
 * other for valid values. A colour is stored with red in the low byte, so both functions swap the
 * outer bytes of #RRGGBB.
 */
#include "engine/params/param_spec.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace obramka {

std::optional<std::int64_t> ParseParamValue(const ParamSpec& param, std::string_view text) {
  switch (param.kind) {
    case ParamKind::kInt: {
      int v = 0;
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      // Refuses empty text, anything from_chars cannot read (including a value beyond int), and
      // trailing characters: "12px" stops at 'p' and is refused.
      if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return {};
      if (v < param.min || v > param.max) return {};
      return v;
    }
    case ParamKind::kBool:
      if (text == "0") return 0;
      if (text == "1") return 1;
      return {};
    case ParamKind::kColour: {
      if (text.size() != 7 || text[0] != '#') return {};
      std::uint32_t rgb = 0;
      auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
      if (ec != std::errc() || ptr != text.data() + 7) return {};
      // "#112233" reads as 0x112233 and is stored as 0x332211, red in the low byte;
      // FormatParamValue gives "#112233" back.
      return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    }
    case ParamKind::kChoice:
      for (std::size_t i = 0; i < param.choices.size(); ++i) {
        if (text == param.choices[i]) return static_cast<std::int64_t>(i);
      }
      return {};
    case ParamKind::kText:
      // Any text is valid here; its numeric value is always 0.
      return 0;
  }
  return {};
}

std::string FormatParamValue(const ParamSpec& param, std::int64_t value) {
  switch (param.kind) {
    case ParamKind::kColour: {
      auto c = static_cast<std::uint32_t>(value);
      return fmt::format("#{:02X}{:02X}{:02X}", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    case ParamKind::kChoice:
      if (value >= 0 && static_cast<std::size_t>(value) < param.choices.size()) {
        return param.choices[static_cast<std::size_t>(value)];
      }
      // An index outside choices is written as a plain number rather than a name.
      return std::to_string(value);
    case ParamKind::kText:
      return "";
    default:
      return std::to_string(value);
  }
}

std::int64_t WithinRange(const ParamSpec& param, std::int64_t value) {
  switch (param.kind) {
    case ParamKind::kInt:
    case ParamKind::kChoice:
      // A choice index is clamped to the spec's [min, max], not to the size of choices.
      return std::clamp<std::int64_t>(value, param.min, param.max);
    case ParamKind::kBool:
      return value != 0 ? 1 : 0;
    case ParamKind::kColour:
      // Drops the bits above $00FFFFFF: 0xFF123456 becomes 0x123456.
      return value & 0x00FFFFFF;
    case ParamKind::kText:
      break;
  }
  return value;
}

std::string DescribeParam(const ParamSpec& param) {
  switch (param.kind) {
    case ParamKind::kInt:
      return fmt::format("целое число от {} до {}", param.min, param.max);
    case ParamKind::kBool:
      return "0 или 1";
    case ParamKind::kColour:
      return "цвет #RRGGBB";
    case ParamKind::kChoice:
      return fmt::format("одно из: {}", fmt::join(param.choices, ", "));
    case ParamKind::kText:
      return "текст";
  }
  return "";
}

}  // namespace obramka
