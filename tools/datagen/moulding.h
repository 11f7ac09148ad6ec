#pragma once

// What a frame tile is made of: a cross-section across the tile (top row = the frame's outer
// edge, bottom row = the edge at the photograph), relief ornaments that repeat along the
// moulding, and the materials of its zones.

#include <cstdint>
#include <string>
#include <vector>

#include "output.h"
#include "vec.h"

namespace obramka::datagen {

// Shape of one zone of the cross-section between its start and end heights.
enum class Curve {
  kFlat,     // straight: level when rise is 0, a bevel or a step otherwise
  kCove,     // quarter-round hollow
  kRound,    // quarter-round swelling (ovolo)
  kOgee,     // S-curve: swelling, then hollow
  kReverse,  // reverse S-curve: hollow, then swelling
  kBead,     // half-round rising by `bulge` above the straight line
  kScoop,    // half-round hollow sinking by `bulge` below the straight line
};

enum class OrnamentKind {
  kNone,
  kBeads,      // a row of round beads
  kBeadReel,   // long beads between pairs of discs
  kEggDart,    // eggs in raised shells with darts between
  kLeaves,     // leaves pointing towards the photograph, side by side
  kRope,       // twisted strands
  kDentils,    // square blocks with gaps
  kReeds,      // half-round ribs across the moulding
  kFlutes,     // hollow channels along the moulding
  kGuilloche,  // two interlaced ribbons with rosettes in the loops
  kRosettes,   // six-petal flowers
  kHammered,   // hammer dents
  kKnurl,      // diagonal cross-hatching
};

struct Ornament {
  OrnamentKind kind = OrnamentKind::kNone;
  int count = 0;      // repeats along the tile; 0 chooses square cells from the zone's width
  double depth = 0;   // relief height, in tile widths
  double margin = 0;  // empty share of the zone at each side
};

enum class MaterialKind {
  kWood,       // species in `variant` (WoodSpecies)
  kGilt,       // gold or silver leaf: burnished highs, matte lows, bole showing when worn
  kBrushed,    // brushed metal
  kPolished,   // polished metal
  kLacquer,    // glossy paint
  kPaint,      // matte paint
  kRope,       // fibre strands
  kFabric,     // woven cloth; variant 0 linen, 1 velvet, 2 tartan
  kMarquetry,  // inlaid wood pieces; variant 0 chequer, 1 herringbone, 2 diamonds
  kLeather,
  kBamboo,
  kDistressed,  // worn paint over wood of species `variant`
  kCarbon,      // carbon-fibre twill under clear lacquer
  kStone,       // polished stone with veins
};

enum class WoodSpecies {
  kOak,
  kWalnut,
  kCherry,
  kMaple,
  kMahogany,
  kEbony,
  kPine,
  kZebrano,
  kRosewood,
  kAsh,
  kWenge,
  kBirch,
  kTeak,
  kBleachedOak,
  kDriftwood,
};

struct Material {
  MaterialKind kind = MaterialKind::kPaint;
  Vec3 base;              // main colour (linear)
  Vec3 second;            // second colour: bole, stripe, weft, vein, paint under
  int variant = 0;        // species or pattern
  double gloss = 30;      // specular exponent
  double specular = 0.2;  // specular strength (dielectrics)
  double wear = 0;        // 0 new .. 1 much worn
  double scale = 1;       // feature size factor
  double burnish = 0;     // gilt: polish of the leaf where no ornament rises, 0 .. 1
};

struct Segment {
  double width = 1;  // share of the tile height (all widths are normalised)
  Curve curve = Curve::kFlat;
  double rise = 0;   // height change over the zone, in tile widths (negative: down)
  double bulge = 0;  // extra height of a bead or depth of a scoop
  int material = 0;  // index into TileDesign::materials
  Ornament ornament;
};

struct TileDesign {
  std::string name;  // file name without extension
  int size = 128;    // side in pixels
  FileFormat format = FileFormat::kPng;
  std::vector<Segment> profile;
  std::vector<Material> materials;
};

// Helpers that keep the catalog readable.
Material Wood(WoodSpecies species, double gloss = 25, double specular = 0.12);
Material Gilt(std::uint32_t leaf, std::uint32_t bole, double wear = 0.2, double burnish = 0);
Material Metal(MaterialKind kind, std::uint32_t colour, double gloss = 60);
Material Paint(MaterialKind kind, std::uint32_t colour, double gloss = 0, double specular = -1);
Material Special(MaterialKind kind, std::uint32_t colour, std::uint32_t second, int variant = 0);

Segment Seg(double width, Curve curve, double rise, int material = 0, double bulge = 0);
Segment Orn(Segment s, OrnamentKind kind, double depth, int count = 0, double margin = 0);

}  // namespace obramka::datagen
