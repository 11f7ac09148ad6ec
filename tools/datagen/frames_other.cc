// Everything else: rope, marquetry, cloth, bamboo, leather, weathered and painted wood.

#include "frame_catalog.h"

namespace obramka::datagen {

// Materials are built as named locals before the list; three of them then have scale or wear
// assigned after Special returns. In every design here the first Seg arguments add up to 1.
std::vector<TileDesign> OtherFrames() {
  using C = Curve;
  using O = OrnamentKind;
  using M = MaterialKind;
  using W = WoodSpecies;
  using F = FileFormat;
  Material jute = Special(M::kRope, 0xC8A874, 0x8E7048, 0);
  Material tartan = Special(M::kFabric, 0, 0, 2);
  tartan.scale = 1.3;
  // For the distressed kind the last Special argument carries a WoodSpecies cast to int: pine here
  // and oak for white_wash.
  Material barn_blue = Special(M::kDistressed, 0x4F6D8A, 0, static_cast<int>(W::kPine));
  barn_blue.wear = 0.45;
  Material white_wash = Special(M::kDistressed, 0xECE8DF, 0, static_cast<int>(W::kOak));
  white_wash.wear = 0.2;
  std::vector<TileDesign> t;
  // Here 0.04 + 0.92 + 0.04 = 1. The fourth argument, 1 on the two thin edges, stays below the two
  // entries of the material list.
  t.push_back({"Jute_Rope",
               160,
               F::kPng,
               {Seg(0.04, C::kFlat, 0, 1), Orn(Seg(0.92, C::kFlat, 0), O::kRope, 0.12, 4),
                Seg(0.04, C::kFlat, 0, 1)},
               {jute, Paint(M::kPaint, 0x5A4630, 10, 0.03)}});
  // The two marquetry designs differ in Special's last argument, 0 here and 1 below. Each has a
  // Wood entry second in its list, and its Seg calls pass 0 or 1 as the fourth argument.
  t.push_back({"Marquetry_Chequer",
               192,
               F::kJpeg,
               {Seg(0.06, C::kRound, 0.02, 1), Seg(0.12, C::kCove, -0.04, 1),
                Seg(0.44, C::kFlat, 0), Seg(0.3, C::kRound, -0.08, 1), Seg(0.08, C::kFlat, 0, 1)},
               {Special(M::kMarquetry, 0, 0, 0), Wood(W::kWalnut, 50, 0.14)}});
  t.push_back({"Marquetry_Diamonds",
               176,
               F::kBmp,
               {Seg(0.08, C::kBead, 0, 1, 0.03), Seg(0.5, C::kFlat, -0.02),
                Seg(0.36, C::kCove, -0.1, 1), Seg(0.06, C::kFlat, 0, 1)},
               {Special(M::kMarquetry, 0, 0, 1), Wood(W::kMahogany, 50, 0.16)}});
  t.push_back({"Linen_Wrapped",
               160,
               F::kJpeg,
               {Seg(0.1, C::kRound, 0.04), Seg(0.66, C::kFlat, 0), Seg(0.2, C::kRound, -0.08),
                Seg(0.04, C::kFlat, -0.01)},
               {Special(M::kFabric, 0xD6CCB6, 0xCCBFA6, 0)}});
  // Only the two thin flats pass 1 as their fourth Seg argument; the bead passes 0 before its
  // fifth argument, 0.14.
  t.push_back(
      {"Velvet_Red",
       144,
       F::kPng,
       {Seg(0.9, C::kBead, 0, 0, 0.14), Seg(0.06, C::kFlat, 0, 1), Seg(0.04, C::kFlat, -0.01, 1)},
       {Special(M::kFabric, 0x7A1020, 0, 1), Gilt(0xD9B466, 0x8A3A22, 0.05, 0.8)}});
  t.push_back({"Tartan_Cloth",
               160,
               F::kBmp,
               {Seg(0.08, C::kRound, 0.03), Seg(0.78, C::kFlat, 0), Seg(0.1, C::kRound, -0.04),
                Seg(0.04, C::kFlat, -0.01)},
               {tartan}});
  // Three materials: the Seg calls pass 1, 0, 2 and 1 as fourth arguments, each below three. The
  // two halves of the bead take 0 and 2, the two bamboo entries, which differ in Special's last
  // argument.
  t.push_back({"Bamboo",
               160,
               F::kJpeg,
               {Seg(0.02, C::kFlat, 0, 1), Seg(0.46, C::kBead, 0, 0, 0.1),
                Seg(0.46, C::kBead, 0, 2, 0.1), Seg(0.06, C::kFlat, -0.02, 1)},
               {Special(M::kBamboo, 0xD2B071, 0x7A5A2C, 0), Paint(M::kPaint, 0x3A2A18, 10, 0.03),
                Special(M::kBamboo, 0xCBA868, 0x7A5A2C, 1)}});
  t.push_back({"Leather_Brown",
               160,
               F::kPng,
               {Seg(0.1, C::kRound, 0.04), Seg(0.7, C::kOgee, -0.08), Seg(0.16, C::kRound, -0.04),
                Seg(0.04, C::kFlat, -0.01)},
               {Special(M::kLeather, 0x6A3E22, 0, 0)}});
  t.push_back({"Barnwood_Blue",
               192,
               F::kPng,
               {Seg(0.08, C::kRound, 0.03), Seg(0.8, C::kFlat, 0), Seg(0.08, C::kRound, -0.03),
                Seg(0.04, C::kFlat, -0.01)},
               {barn_blue}});
  t.push_back({"Driftwood",
               160,
               F::kBmp,
               {Seg(0.12, C::kRound, 0.05), Seg(0.7, C::kFlat, 0.01), Seg(0.14, C::kRound, -0.06),
                Seg(0.04, C::kFlat, -0.01)},
               {Wood(W::kDriftwood, 8, 0.03)}});
  // Orn wraps the narrow 0.12 flat with beads at the amount 0.03; 0.05 + 0.12 + 0.5 + 0.1 + 0.19 +
  // 0.04 = 1.
  t.push_back({"Shabby_White",
               176,
               F::kPng,
               {Seg(0.05, C::kRound, 0.02), Orn(Seg(0.12, C::kFlat, 0), O::kBeads, 0.03),
                Seg(0.5, C::kOgee, -0.12), Seg(0.1, C::kBead, 0, 0, 0.03),
                Seg(0.19, C::kCove, -0.05), Seg(0.04, C::kFlat, -0.01)},
               {white_wash}});
  return t;
}

}  // namespace obramka::datagen
