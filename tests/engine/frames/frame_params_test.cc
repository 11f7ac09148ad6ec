/*
 * Checks the frame parameter tables against their structs, the start values of the frame panel,
 * and that command-line keys set their fields from text.
 */
#include "engine/frames/frame_params.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "support/param_table_check.h"

namespace obramka {
namespace {

using testing::CheckParamTable;

TEST(FrameParams, TablesAgreeWithTheirStructs) {
  CheckParamTable(ClassicFrameSpecs());
  CheckParamTable(OvalFrameSpecs());
  CheckParamTable(MaskFrameSpecs());
  CheckParamTable(BorderSpecs());
  CheckParamTable(ComplexFrameSpecs());
  CheckParamTable(BackgroundSpecs());
}

TEST(FrameParams, StartValuesOfThePanel) {
  const FramePanelState p;
  EXPECT_EQ(p.classic.contour_colour, 0x00E35400u);
  // Color32 turns the stored colour, which has red in the low byte, into opaque ARGB: 0x00E35400
  // becomes 0xFF0054E3.
  EXPECT_EQ(Color32(p.classic.contour_colour), 0xFF0054E3u);
  EXPECT_EQ(p.background.kind, BackgroundSettings::kSolid);
  EXPECT_EQ(p.background.texture_name, "TeName");
  EXPECT_TRUE(p.selected_frame_file.empty());
}

// Finds a table entry by its command-line key. An unknown key throws out_of_range with the key as
// message, so the test fails at once.
template <typename Params>
const FieldSpec<Params>& Key(const std::vector<FieldSpec<Params>>& table, const std::string& key) {
  for (const FieldSpec<Params>& f : table) {
    if (key == f.param.key) return f;
  }
  throw std::out_of_range(key);
}

TEST(FrameParams, CommandLineKeysReachTheirFields) {
  ClassicFrameParams c;
  EXPECT_TRUE(SetFieldFromText(c, Key(ClassicFrameSpecs(), "distance"), "35"));
  // This value is refused, and the field keeps its default of 10, as checked below.
  EXPECT_FALSE(SetFieldFromText(c, Key(ClassicFrameSpecs(), "width"), "36"));
  EXPECT_TRUE(SetFieldFromText(c, Key(ClassicFrameSpecs(), "contour-color"), "#102030"));
  EXPECT_EQ(c.gap_percent, 35);
  EXPECT_EQ(c.frame_width_percent, 10);
  // The text #102030 is red 10, green 20, blue 30, stored with red in the low byte.
  EXPECT_EQ(c.contour_colour, 0x00302010u);
  BorderParams b;
  EXPECT_TRUE(SetFieldFromText(b, Key(BorderSpecs(), "relief"), "3"));
  EXPECT_TRUE(SetFieldFromText(b, Key(BorderSpecs(), "height"), "50"));
  EXPECT_EQ(b.relief, 3);
  EXPECT_EQ(b.top_margin_percent, 50);
  BackgroundSettings g;
  EXPECT_TRUE(SetFieldFromText(g, Key(BackgroundSpecs(), "file"), "a b.png"));
  EXPECT_TRUE(SetFieldFromText(g, Key(BackgroundSpecs(), "direction"), "right"));
  EXPECT_EQ(g.texture_name, "a b.png");
  EXPECT_EQ(g.gradient_direction, 1);
}

}  // namespace
}  // namespace obramka
