// The 808-byte preset record, byte by byte, for each family: the fields a tab's state puts at
// each offset, and the state read back from those bytes.

#include "engine/presets/preset_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/error.h"
#include "engine/presets/preset_params.h"
#include "engine/settings/cp1251.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// The application folder the tests build picture paths under and pass to StateFromPreset.
const fs::path kApp = "/opt/obramka";

std::string Utf8Path(const fs::path& p) { return p.string(); }

// What one offset must hold: a little-endian 32-bit value, one byte, or a short string.
struct Int32 {
  std::uint32_t value;
};
struct Byte {
  std::uint8_t value;
};
struct Text {
  std::string bytes;  // as stored, Windows-1251
};
// One expectation: a record offset and what must be found there.
struct Field {
  std::size_t offset;
  std::variant<Int32, Byte, Text> expected;
};

// Checks the record's length, then each listed offset. Int32 reads four bytes with the least
// significant first, Byte reads one byte, and Text reads a length byte followed by that many
// bytes.
void ExpectFields(const Bytes& b, const std::vector<Field>& fields) {
  ASSERT_EQ(b.size(), kPresetRecordSize);
  for (const Field& f : fields) {
    SCOPED_TRACE(::testing::Message() << "offset " << f.offset);
    if (auto* i = std::get_if<Int32>(&f.expected)) {
      const std::uint32_t v = b[f.offset] | (b[f.offset + 1] << 8) | (b[f.offset + 2] << 16) |
                              (static_cast<std::uint32_t>(b[f.offset + 3]) << 24);
      EXPECT_EQ(v, i->value);
    } else if (auto* one = std::get_if<Byte>(&f.expected)) {
      EXPECT_EQ(b[f.offset], one->value);
    } else {
      const std::string& want = std::get<Text>(f.expected).bytes;
      // The first byte of a string field is its length, so a field holds at most 255 bytes of
      // text.
      EXPECT_EQ(b[f.offset], want.size());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[f.offset + 1]), b[f.offset]), want);
    }
  }
}

// EncodePresetRecord appends to its output, so a fresh vector ends up holding exactly one record.
Bytes Encode(const PresetRecord& r) {
  Bytes b;
  EncodePresetRecord(r, b);
  return b;
}

// One family's round trip: the state saved from, the tab selected at save time, the expected
// bytes, and the tab the load should select, or none.
struct FamilyCase {
  const char* name;
  FrameKind kind;
  FramePanelState state;
  int catalog_tab;  // the tab selected when saving
  std::vector<Field> fields;
  std::optional<int> loaded_tab;
};

std::vector<FamilyCase> FamilyCases() {
  std::vector<FamilyCase> cases;
  {
    // Saved with tab 0 selected, the category still comes from the picture's folder, Gold, and
    // loading selects tab 2.
    FamilyCase c{"classic", FrameKind::kClassic, {}, 0, {}, 2};
    FramePanelState& s = c.state;
    s.selected_frame_file = Utf8Path(kApp / "Data" / "Gold" / "Рама.bmp");
    s.classic = {12, 3, true, 4, 6, 0x00123456};
    s.background.kind = BackgroundSettings::kGradient;
    s.background.gradient_from = 0x00010203;
    s.background.gradient_to = 0x00040506;
    s.background.gradient_direction = 1;
    s.border.relief = 2;
    // The category is the folder above the picture, and the picture's own name is stored in
    // Windows-1251. The gradient's colours sit at 528 and 532 and its direction at 536 as text.
    c.fields = {{0, Text{"Gold"}},        {256, Text{Utf8ToCp1251("Рама.bmp")}},
                {512, Int32{12}},         {516, Int32{3}},
                {520, Byte{1}},           {524, Int32{2}},
                {528, Int32{0x00010203}}, {532, Int32{0x00040506}},
                {536, Text{"1"}},         {792, Byte{1}},
                {796, Int32{4}},          {800, Int32{6}},
                {804, Int32{0x00123456}}};
    cases.push_back(c);
  }
  {
    FamilyCase c{"oval", FrameKind::kOval, {}, 0, {}, 1};
    FramePanelState& s = c.state;
    s.selected_frame_file = Utf8Path(kApp / "Data" / "Wood" / "Вишня.png");
    s.oval = {20, 0, 0x00ABCDEF};
    // An oval preset keeps no background: 536 stays empty, 528 carries the oval's colour, and 796
    // and 804 stay zero.
    c.fields = {{0, Text{"Wood"}}, {256, Text{Utf8ToCp1251("Вишня.png")}},
                {512, Int32{20}},  {516, Int32{0}},
                {520, Byte{0}},    {528, Int32{0x00ABCDEF}},
                {536, Text{""}},   {792, Byte{1}},
                {796, Int32{0}},   {804, Int32{0}}};
    cases.push_back(c);
  }
  {
    FamilyCase c{"mask", FrameKind::kMask, {}, 0, {}, 1};
    FramePanelState& s = c.state;
    s.selected_mask_file = Utf8Path(kApp / "Masks" / "Oval" / "Сердце.bmp");
    s.mask = {55, 3, true, 42, 0x00112233};
    s.background.kind = BackgroundSettings::kTexture;
    s.background.texture_name = Utf8Path(kApp / "Textures" / "Лён.jpg");
    // A mask's category is its folder below the application folder joined with a backslash, and
    // the texture is stored by file name alone.
    c.fields = {{0, Text{"Masks\\Oval"}},
                {256, Text{Utf8ToCp1251("Сердце.bmp")}},
                {512, Int32{55}},
                {516, Int32{3}},
                {520, Byte{2}},
                {528, Int32{0}},
                {536, Text{Utf8ToCp1251("Лён.jpg")}},
                {792, Byte{1}},
                {796, Int32{42}},
                {804, Int32{0x00112233}}};
    cases.push_back(c);
  }
  {
    FamilyCase c{"border", FrameKind::kBorder, {}, 0, {}, std::nullopt};
    FramePanelState& s = c.state;
    s.border = {7, 9, 3, true, true, 25, 0x00445566, 0};
    s.background.kind = BackgroundSettings::kSolid;
    s.background.solid_colour = 0x00777777;
    // Border presets store no picture names: the category field holds 0 as text and the picture
    // field holds Out, and loading selects no tab.
    c.fields = {{0, Text{"0"}},         {256, Text{"Out"}}, {512, Int32{7}},
                {516, Int32{9}},        {520, Byte{0}},     {524, Int32{3}},
                {528, Int32{0x777777}}, {532, Int32{0}},    {536, Text{""}},
                {792, Byte{1}},         {796, Int32{25}},   {804, Int32{0x00445566}}};
    cases.push_back(c);
  }
  {
    FamilyCase c{"complex", FrameKind::kComplex, {}, 0, {}, 4};
    FramePanelState& s = c.state;
    s.selected_frame_file = Utf8Path(kApp / "Data" / "Modern" / "Хром.jpg");
    s.complex = {2, 15, 20, true};
    s.background.kind = BackgroundSettings::kSolid;
    s.background.solid_colour = 0x00ABCDEF;
    // The Modern category loads back with tab 4 selected.
    c.fields = {{0, Text{"Modern"}},      {256, Text{Utf8ToCp1251("Хром.jpg")}},
                {512, Int32{15}},         {516, Int32{20}},
                {520, Byte{0}},           {524, Int32{2}},
                {528, Int32{0x00ABCDEF}}, {792, Byte{1}},
                {796, Int32{0}},          {804, Int32{0}}};
    cases.push_back(c);
  }
  return cases;
}

TEST(PresetRecordTest, EachFamilyPutsItsFieldsAtTheirOffsetsAndReadsThemBack) {
  for (const FamilyCase& c : FamilyCases()) {
    SCOPED_TRACE(c.name);
    const PresetRecord record = PresetFromState(c.kind, c.state, c.catalog_tab);
    const Bytes bytes = Encode(record);
    ExpectFields(bytes, c.fields);

    // The bytes decode to the same record and encode to the same bytes.
    const PresetRecord decoded = DecodePresetRecord(std::span<const std::uint8_t, 808>(bytes));
    EXPECT_EQ(decoded, record);
    EXPECT_EQ(Encode(decoded), bytes);

    // Loaded over a state that differs everywhere, the family's part comes back.
    FramePanelState other;
    other.classic = {30, 30, false, 30, 30, 1};
    other.oval = {30, 1, 1};
    other.mask = {1, 7, false, 1, 1};
    other.border = {1, 1, 0, false, false, 1, 1, 2};
    other.complex = {0, 1, 1, false};
    other.background.kind = BackgroundSettings::kGradient;
    other.background.solid_colour = 0x00999999;
    const LoadedPreset loaded = StateFromPreset(c.kind, decoded, kApp, other);
    EXPECT_EQ(loaded.catalog_tab, c.loaded_tab);
    // Only the loaded family's fields and the background parts its record carries are expected to
    // change; everything else keeps the values of other.
    FramePanelState want = other;
    switch (c.kind) {
      case FrameKind::kClassic:
        want.classic = c.state.classic;
        want.selected_frame_file = c.state.selected_frame_file;
        want.background.kind = BackgroundSettings::kGradient;
        want.background.gradient_from = c.state.background.gradient_from;
        want.background.gradient_to = c.state.background.gradient_to;
        want.background.gradient_direction = c.state.background.gradient_direction;
        break;
      case FrameKind::kOval:  // no background in an oval preset
        want.oval = c.state.oval;
        want.selected_frame_file = c.state.selected_frame_file;
        break;
      case FrameKind::kMask:
        want.mask = c.state.mask;
        want.selected_mask_file = c.state.selected_mask_file;
        want.background.kind = BackgroundSettings::kTexture;
        want.background.texture_name = c.state.background.texture_name;
        break;
      case FrameKind::kBorder:
        want.border = c.state.border;
        want.background.kind = BackgroundSettings::kSolid;
        want.background.solid_colour = c.state.background.solid_colour;
        break;
      case FrameKind::kComplex:
        want.complex = c.state.complex;
        want.selected_frame_file = c.state.selected_frame_file;
        want.background.kind = BackgroundSettings::kSolid;
        want.background.solid_colour = c.state.background.solid_colour;
        break;
    }
    EXPECT_EQ(loaded.state, want);
  }
}

// Two records written back to back must parse into the same two records, in order.
TEST(PresetRecordTest, ListLengthMustBeAWholeNumberOfRecords) {
  PresetRecord a;
  a.category = "Simple";
  a.size = 5;
  PresetRecord b;
  b.size = -7;
  b.contour_colour = 0x00FFFFFF;
  Bytes bytes = Encode(a);
  EncodePresetRecord(b, bytes);
  EXPECT_EQ(ParsePresetList(bytes), (std::vector<PresetRecord>{a, b}));
  // An empty list is valid and holds no records.
  EXPECT_TRUE(ParsePresetList({}).empty());
  // 1 and 807 bytes fall short of one record and 809 is one past it. The error message must name
  // the length that was found.
  for (std::size_t cut : {1u, 807u, 809u}) {
    SCOPED_TRACE(cut);
    const std::span<const std::uint8_t> part(bytes.data(), cut);
    try {
      ParsePresetList(part);
      ADD_FAILURE() << "a list of " << cut << " bytes was read";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(std::to_string(cut)), std::string::npos) << e.what();
    }
  }
}

TEST(PresetRecordTest, AStringLongerThanItsFieldIsRefused) {
  PresetRecord r;
  // 255 bytes is the most a length byte can count, so this still encodes to one full record.
  r.background_detail = std::string(255, 'x');
  EXPECT_EQ(Encode(r).size(), kPresetRecordSize);
  r.background_detail = std::string(256, 'x');
  Bytes out;
  // One byte more is refused, and nothing is appended to the output.
  EXPECT_THROW(EncodePresetRecord(r, out), Error);
  EXPECT_TRUE(out.empty());

  // From the state: a picture name too long for its field, or one Windows-1251 cannot hold.
  FramePanelState s;
  // The file name comes to 256 bytes, one past what its field holds.
  s.selected_frame_file = Utf8Path(kApp / "Data" / "Gold" / (std::string(252, 'a') + ".bmp"));
  EXPECT_THROW(PresetFromState(FrameKind::kClassic, s, 0), Error);
  // A character with no Windows-1251 code.
  s.selected_frame_file = Utf8Path(kApp / "Data" / "Gold" / "框.bmp");
  EXPECT_THROW(PresetFromState(FrameKind::kClassic, s, 0), Error);
  // A backslash inside a picture name is refused, as it is when a record is loaded.
  s.selected_frame_file = Utf8Path(kApp / "Data" / "Gold" / "a\\b.bmp");
  EXPECT_THROW(PresetFromState(FrameKind::kClassic, s, 0), Error);
}

TEST(PresetParamsTest, NamesThatLeaveTheirCatalogFolderAreRefused) {
  struct Case {
    const char* category;
    const char* picture;
    const char* background_detail;  // a texture name (kind 2)
  };
  // Each case tries to leave the catalog folder, in the category, the picture or the texture name.
  // It does so through a parent step, a separator in a file name, a control character, a trailing
  // backslash or an absolute path.
  const Case bad[] = {
      {"Gold", "..", "t.jpg"},       {"Gold", "a/b.bmp", "t.jpg"}, {"Gold", "a\\b.bmp", "t.jpg"},
      {"Gold", "\x01.bmp", "t.jpg"}, {"..", "a.bmp", "t.jpg"},     {"Gold\\..", "a.bmp", "t.jpg"},
      {"Gold\\", "a.bmp", "t.jpg"},  {"/etc", "a.bmp", "t.jpg"},   {"Gold", "a.bmp", "..\\x.jpg"},
      {"Gold", "a.bmp", ".."},
  };
  const FramePanelState current;
  // Every case must be refused for classic, mask and complex presets alike. Each record asks for a
  // texture background, so the texture name is checked too.
  for (FrameKind kind : {FrameKind::kClassic, FrameKind::kMask, FrameKind::kComplex}) {
    for (const Case& c : bad) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << " " << c.category << " | "
                                        << c.picture << " | " << c.background_detail);
      PresetRecord r;
      r.category = c.category;
      r.picture = c.picture;
      r.background_kind = BackgroundSettings::kTexture;
      r.background_detail = c.background_detail;
      EXPECT_THROW(StateFromPreset(kind, r, kApp, current), Error);
    }
  }
  // Nested categories stay below their folder and are allowed, as is an unknown category,
  // which selects no tab.
  PresetRecord r;
  // A backslash in the category becomes a nested folder under Data.
  r.category = "Mine\\Old";
  r.picture = "a.bmp";
  const LoadedPreset loaded = StateFromPreset(FrameKind::kClassic, r, kApp, current);
  EXPECT_EQ(loaded.state.selected_frame_file, Utf8Path(kApp / "Data" / "Mine" / "Old" / "a.bmp"));
  EXPECT_FALSE(loaded.catalog_tab.has_value());
}

TEST(PresetParamsTest, ValuesAreKeptWithinTheControlsRanges) {
  PresetRecord r;
  r.category = "5";
  r.size = 1000;          // UpDown1: 1..50
  r.distance = -3;        // UpDown4: 1..50
  r.shape = 9;            // ChoRel: 0..3
  r.contour_width = 96;   // UpDown2: 1..95
  r.background_kind = 7;  // no kind: the background stays
  r.picture = "out";      // only "Out" ticks the outer contour
  r.contour_colour = 0xFF123456;
  FramePanelState current;
  current.background.kind = BackgroundSettings::kTexture;
  const LoadedPreset loaded = StateFromPreset(FrameKind::kBorder, r, kApp, current);
  const BorderParams& b = loaded.state.border;
  // Out-of-range values are moved to the nearest end of their range: 1000 to 50, -3 to 1, 9 to 3
  // and 96 to 95.
  EXPECT_EQ(b.side_margin_percent, 50);
  EXPECT_EQ(b.top_margin_percent, 1);
  EXPECT_EQ(b.relief, 3);
  EXPECT_EQ(b.contour_percent, 95);
  EXPECT_EQ(b.shape, 2);
  EXPECT_FALSE(b.outer_contour);
  // The top byte of the stored colour is dropped.
  EXPECT_EQ(b.contour_colour, 0x00123456u);
  EXPECT_EQ(loaded.state.background, current.background);

  // A category that is not wholly a number makes the load fail instead of falling back to a value.
  r.category = "x0";  // not a number
  EXPECT_THROW(StateFromPreset(FrameKind::kBorder, r, kApp, current), Error);
}

TEST(PresetParamsTest, TheCategoryComesFromThePicturesFolderNotALaterTab) {
  FramePanelState s;
  s.selected_frame_file = Utf8Path(kApp / "Data" / "Wood" / "a.bmp");
  // Tab 2 is Gold, but the picture's own folder decides the category.
  EXPECT_EQ(PresetFromState(FrameKind::kClassic, s, /*Gold*/ 2).category, "Wood");
  // A picture from elsewhere takes the selected tab's category.
  s.selected_frame_file = "/home/me/a.bmp";
  EXPECT_EQ(PresetFromState(FrameKind::kClassic, s, 2).category, "Gold");
  s.selected_mask_file = Utf8Path(kApp / "Masks" / "Other" / "m.bmp");
  // A mask's category keeps the catalog folder name in front, joined by a backslash.
  EXPECT_EQ(PresetFromState(FrameKind::kMask, s, 0).category, "Masks\\Other");
}

}  // namespace
}  // namespace obramka
