/*
 * Drives a field table for a small struct through parsing, formatting, defaults and field access.
 * Each FieldSpec pairs a parameter description (key, kind, range, choice names) with a member
 * pointer. The tests use the description for parsing text and for its default, and the pointer for
 * reading and writing a Sample.
 */
#include "engine/params/param_spec.h"

#include <gtest/gtest.h>

namespace obramka {
namespace {

struct Sample {
  int width = 10;
  bool ticked = true;
  std::uint32_t colour = 0x00E35400;
  int kind = 1;
  std::string file = "none";
};

const std::vector<FieldSpec<Sample>>& SampleTable() {
  // Built once on first use; the returned reference stays valid for the rest of the run.
  static const std::vector<FieldSpec<Sample>> kTable = FieldTable<Sample>({
      {{"width", ParamKind::kInt, 1, 35}, &Sample::width},
      {{"ticked", ParamKind::kBool, 0, 1}, &Sample::ticked},
      {{"colour", ParamKind::kColour}, &Sample::colour},
      {{"kind", ParamKind::kChoice, 0, 1, {"natural", "smooth"}}, &Sample::kind},
      {{"file", ParamKind::kText}, &Sample::file},
  });
  return kTable;
}

TEST(ParamSpec, ParsesCommandLineValues) {
  const auto& t = SampleTable();
  struct Case {
    std::size_t field;
    const char* text;
    std::optional<std::int64_t> expected;
  };
  // The integer field takes only whole text within 1..35. Colours need a leading # and are stored
  // with their bytes in reverse order, so #0054E3 becomes 0x00E35400. Choice names match
  // case-sensitively.
  const Case cases[] = {
      {0, "1", 1},
      {0, "35", 35},
      {0, "0", std::nullopt},
      {0, "36", std::nullopt},
      {0, "1x", std::nullopt},
      {0, "", std::nullopt},
      {1, "1", 1},
      {1, "2", std::nullopt},
      {2, "#0054E3", 0x00E35400},
      {2, "0054E3", std::nullopt},
      {2, "#0054G3", std::nullopt},
      {3, "smooth", 1},
      {3, "Smooth", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(t[c.field].param.key) + "=" + c.text);
    EXPECT_EQ(ParseParamValue(t[c.field].param, c.text), c.expected);
  }
  EXPECT_EQ(FormatParamValue(t[2].param, 0x00E35400), "#0054E3");
  EXPECT_EQ(FormatParamValue(t[3].param, 0), "natural");
}

// The table's defaults are the struct's initial values; what --help prints and what a control
// shows at first come from there.
TEST(ParamSpec, DefaultsComeFromTheStructAndFieldAccess) {
  const auto& t = SampleTable();
  const std::int64_t expected[] = {10, 1, 0x00E35400, 1, 0};
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].param.default_value, expected[i]);
  Sample s;
  EXPECT_TRUE(SetFieldFromText(s, t[0], "20"));
  // 99 is outside 1..35, so it is refused and width keeps the 20 set before.
  EXPECT_FALSE(SetFieldFromText(s, t[0], "99"));
  EXPECT_TRUE(SetFieldFromText(s, t[4], "a b.png"));
  EXPECT_EQ(GetField(s, t[0]), 20);
  EXPECT_EQ(s.file, "a b.png");
}

}  // namespace
}  // namespace obramka
