// Natural wood mouldings: a different species on each cross-section.

#include "frame_catalog.h"

namespace obramka::datagen {

// Each call returns a fresh list in push order, with one Wood material per design. In every design
// the first Seg arguments add up to 1.
std::vector<TileDesign> WoodFrames() {
  using C = Curve;
  using O = OrnamentKind;
  using W = WoodSpecies;
  using F = FileFormat;
  std::vector<TileDesign> t;
  // Oak_Ogee calls Wood with the species alone, while every other design here also passes two
  // numbers; 0.05 + 0.08 + 0.45 + 0.05 + 0.12 + 0.2 + 0.05 = 1.
  t.push_back({"Oak_Ogee",
               192,
               F::kJpeg,
               {Seg(0.05, C::kRound, 0.02), Seg(0.08, C::kFlat, 0), Seg(0.45, C::kOgee, -0.18),
                Seg(0.05, C::kFlat, 0), Seg(0.12, C::kBead, 0, 0, 0.04), Seg(0.2, C::kCove, -0.06),
                Seg(0.05, C::kFlat, -0.03)},
               {Wood(W::kOak)}});
  // The bead's third argument is written 0.0 here and in Cherry_Cove, the same value as the 0 the
  // other beads pass.
  t.push_back({"Walnut_Scoop",
               160,
               F::kPng,
               {Seg(0.04, C::kRound, 0.02), Seg(0.14, C::kBead, 0.0, 0, 0.03),
                Seg(0.5, C::kScoop, -0.08, 0, 0.09), Seg(0.06, C::kFlat, 0),
                Seg(0.2, C::kRound, -0.07), Seg(0.06, C::kFlat, -0.02)},
               {Wood(W::kWalnut, 60, 0.12)}});
  t.push_back(
      {"Cherry_Cove",
       160,
       F::kBmp,
       {Seg(0.12, C::kBead, 0.0, 0, 0.05), Seg(0.5, C::kCove, -0.16), Seg(0.08, C::kFlat, 0),
        Seg(0.1, C::kBead, 0, 0, 0.03), Seg(0.16, C::kFlat, -0.02), Seg(0.04, C::kFlat, -0.02)},
       {Wood(W::kCherry, 40, 0.16)}});
  t.push_back({"Maple_Round",
               128,
               F::kJpeg,
               {Seg(0.06, C::kFlat, 0), Seg(0.7, C::kBead, 0, 0, 0.14), Seg(0.06, C::kFlat, 0),
                Seg(0.14, C::kCove, -0.05), Seg(0.04, C::kFlat, -0.02)},
               {Wood(W::kMaple, 40, 0.16)}});
  // A 0.2 flat and a 0.12 round repeat twice before the last 0.22 flat.
  t.push_back({"Mahogany_Steps",
               192,
               F::kPng,
               {Seg(0.05, C::kRound, 0.02), Seg(0.2, C::kFlat, 0), Seg(0.12, C::kRound, -0.07),
                Seg(0.2, C::kFlat, 0), Seg(0.12, C::kRound, -0.07), Seg(0.22, C::kFlat, 0),
                Seg(0.05, C::kCove, -0.03), Seg(0.04, C::kFlat, -0.01)},
               {Wood(W::kMahogany, 50, 0.18)}});
  // Ebony_Bevel passes 90 and 0.3 to Wood, the highest of both numbers in this file, and
  // Bleached_Oak_Flat the lowest, 15 and 0.05.
  t.push_back({"Ebony_Bevel",
               128,
               F::kBmp,
               {Seg(0.06, C::kRound, 0.02), Seg(0.8, C::kFlat, -0.2), Seg(0.1, C::kFlat, 0),
                Seg(0.04, C::kFlat, -0.02)},
               {Wood(W::kEbony, 90, 0.3)}});
  t.push_back({"Zebrano_Ogee",
               160,
               F::kPng,
               {Seg(0.08, C::kRound, 0.03), Seg(0.56, C::kReverse, -0.16), Seg(0.08, C::kFlat, 0),
                Seg(0.24, C::kRound, -0.06), Seg(0.04, C::kFlat, -0.01)},
               {Wood(W::kZebrano, 40, 0.14)}});
  // Orn wraps the bead with beads at 0.02; the bead still passes 0 as its fourth argument before
  // its fifth, 0.03.
  t.push_back({"Rosewood_Reverse",
               192,
               F::kJpeg,
               {Seg(0.08, C::kFlat, 0), Seg(0.12, C::kCove, 0.06), Seg(0.5, C::kFlat, 0.1),
                Orn(Seg(0.12, C::kBead, 0, 0, 0.03), O::kBeads, 0.02), Seg(0.14, C::kRound, -0.12),
                Seg(0.04, C::kFlat, -0.01)},
               {Wood(W::kRosewood, 60, 0.18)}});
  t.push_back({"Ash_Scoop",
               144,
               F::kBmp,
               {Seg(0.14, C::kBead, 0, 0, 0.05), Seg(0.6, C::kScoop, 0, 0, 0.12),
                Seg(0.22, C::kRound, -0.08), Seg(0.04, C::kFlat, -0.01)},
               {Wood(W::kAsh, 30, 0.12)}});
  // This Orn passes 5 after the amount 0.012 for the flutes, as Jute_Rope's passes 4;
  // Rosewood_Reverse's Orn stops at the amount.
  t.push_back({"Teak_Reeded",
               176,
               F::kJpeg,
               {Seg(0.06, C::kRound, 0.03), Seg(0.14, C::kFlat, 0),
                Orn(Seg(0.4, C::kBead, 0, 0, 0.04), O::kFlutes, 0.012, 5), Seg(0.1, C::kFlat, 0),
                Seg(0.26, C::kCove, -0.12), Seg(0.04, C::kFlat, -0.02)},
               {Wood(W::kTeak, 35, 0.16)}});
  t.push_back({"Bleached_Oak_Flat",
               160,
               F::kPng,
               {Seg(0.04, C::kRound, 0.02), Seg(0.82, C::kFlat, 0), Seg(0.1, C::kRound, -0.05),
                Seg(0.04, C::kFlat, -0.01)},
               {Wood(W::kBleachedOak, 15, 0.05)}});
  return t;
}

}  // namespace obramka::datagen
