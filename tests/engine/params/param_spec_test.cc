#include "engine/params/param_spec.h"

#include <gtest/gtest.h>

namespace obramka {
namespace {

struct Sample {
  int width = 0;
  bool ticked = false;
  std::uint32_t colour = 0;
  int kind = 0;
  std::string file;
};

const std::vector<FieldSpec<Sample>>& SampleTable() {
  static const std::vector<FieldSpec<Sample>> kTable = {
      {{"width", ParamKind::kInt, 1, 35, 10}, &Sample::width},
      {{"ticked", ParamKind::kBool, 0, 1, 1}, &Sample::ticked},
      {{"colour", ParamKind::kColour, 0, 0, 0x00E35400}, &Sample::colour},
      {{"kind", ParamKind::kChoice, 0, 0, 1, {"natural", "smooth"}}, &Sample::kind},
      {{"file", ParamKind::kText}, &Sample::file},
  };
  return kTable;
}

TEST(ParamSpec, ParsesCommandLineValues) {
  const auto& t = SampleTable();
  struct Case {
    std::size_t field;
    const char* text;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {0, "1", 1},         {0, "35", 35},        {0, "0", std::nullopt}, {0, "36", std::nullopt},
      {0, "1x", std::nullopt}, {0, "", std::nullopt}, {1, "1", 1},        {1, "2", std::nullopt},
      {2, "#0054E3", 0x00E35400}, {2, "0054E3", std::nullopt}, {2, "#0054G3", std::nullopt},
      {3, "smooth", 1},    {3, "Smooth", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(t[c.field].param.key) + "=" + c.text);
    EXPECT_EQ(ParseParamValue(t[c.field].param, c.text), c.expected);
  }
  EXPECT_EQ(FormatParamValue(t[2].param, 0x00E35400), "#0054E3");
  EXPECT_EQ(FormatParamValue(t[3].param, 0), "natural");
}

TEST(ParamSpec, DefaultsAndFieldAccess) {
  const auto& t = SampleTable();
  Sample s = DefaultParams(t);
  EXPECT_EQ(s.width, 10);
  EXPECT_TRUE(s.ticked);
  EXPECT_EQ(s.colour, 0x00E35400u);
  EXPECT_EQ(s.kind, 1);
  EXPECT_TRUE(SetFieldFromText(s, t[0], "20"));
  EXPECT_FALSE(SetFieldFromText(s, t[0], "99"));
  EXPECT_TRUE(SetFieldFromText(s, t[4], "a b.png"));
  EXPECT_EQ(GetField(s, t[0]), 20);
  EXPECT_EQ(s.file, "a b.png");
}

}  // namespace
}  // namespace obramka
