// High-resolution mouldings (512 pixels): rich ornament that stays sharp on large prints.

#include "frame_catalog.h"

namespace obramka::datagen {

// Every design here uses kSize for its second field, the 512 that the heading gives in pixels.
// Most of them wrap several segments in Orn.
std::vector<TileDesign> ProfiFrames() {
  using C = Curve;
  using O = OrnamentKind;
  using M = MaterialKind;
  using W = WoodSpecies;
  using F = FileFormat;
  constexpr int kSize = 512;
  // Built first so that its scale can be set to 3 before Profi_Gold_Linen lists it.
  Material linen = Special(M::kFabric, 0xD9CFBC, 0xCFC3AC, 0);
  linen.scale = 3;
  std::vector<TileDesign> t;
  // Plain segments alternate with four Orn-wrapped ones, beads, leaves, egg-and-dart and rope, at
  // amounts between 0.025 and 0.05. There is a single Gilt material, and the one Seg with a fourth
  // argument, the scoop, passes 0.
  t.push_back({"Profi_Baroque_Gold",
               kSize,
               F::kJpeg,
               {Seg(0.03, C::kRound, 0.02), Orn(Seg(0.08, C::kFlat, 0), O::kBeads, 0.025),
                Seg(0.03, C::kCove, -0.02), Orn(Seg(0.3, C::kOgee, -0.05), O::kLeaves, 0.05),
                Seg(0.03, C::kFlat, 0), Orn(Seg(0.16, C::kFlat, 0), O::kEggDart, 0.04),
                Seg(0.14, C::kScoop, -0.04, 0, 0.04), Orn(Seg(0.08, C::kFlat, 0), O::kRope, 0.025),
                Seg(0.1, C::kCove, -0.04), Seg(0.05, C::kFlat, -0.01)},
               {Gilt(0xD9B466, 0x8A3A22, 0.2)}});
  t.push_back({"Profi_Walnut_Carved",
               kSize,
               F::kJpeg,
               {Seg(0.04, C::kRound, 0.02), Seg(0.12, C::kBead, 0, 0, 0.03),
                Orn(Seg(0.34, C::kOgee, -0.06), O::kLeaves, 0.04), Seg(0.05, C::kFlat, 0),
                Seg(0.25, C::kScoop, -0.05, 0, 0.05), Orn(Seg(0.1, C::kFlat, 0), O::kBeads, 0.025),
                Seg(0.06, C::kCove, -0.03), Seg(0.04, C::kFlat, -0.01)},
               {Wood(W::kWalnut, 50, 0.14)}});
  t.push_back({"Profi_Silver_Ornate",
               kSize,
               F::kJpeg,
               {Seg(0.04, C::kRound, 0.02), Orn(Seg(0.1, C::kFlat, 0), O::kBeadReel, 0.025),
                Seg(0.04, C::kCove, -0.02), Orn(Seg(0.26, C::kFlat, 0), O::kGuilloche, 0.035),
                Seg(0.04, C::kFlat, 0), Seg(0.3, C::kOgee, -0.1),
                Orn(Seg(0.08, C::kFlat, 0), O::kBeads, 0.02), Seg(0.04, C::kFlat, -0.01)},
               {Gilt(0xD2D4D6, 0x3A3A3E, 0.15, 0.3)}});
  t.push_back({"Profi_Oak_Classic",
               kSize,
               F::kJpeg,
               {Seg(0.04, C::kRound, 0.02), Seg(0.1, C::kFlat, 0), Seg(0.36, C::kOgee, -0.14),
                Seg(0.04, C::kFlat, 0), Seg(0.1, C::kBead, 0, 0, 0.035), Seg(0.04, C::kFlat, 0),
                Seg(0.28, C::kCove, -0.08), Seg(0.04, C::kFlat, -0.01)},
               {Wood(W::kOak, 30, 0.14)}});
  // The lacquer comes first and the Gilt second. The Seg calls passing 1 as their fourth argument
  // are the edges, the small cove, the ornamented flat and the bead, all below those two entries.
  t.push_back(
      {"Profi_Black_Gold",
       kSize,
       F::kPng,
       {Seg(0.05, C::kRound, 0.02, 1), Seg(0.4, C::kFlat, -0.03), Seg(0.05, C::kCove, -0.02, 1),
        Orn(Seg(0.1, C::kFlat, 0, 1), O::kBeads, 0.025), Seg(0.28, C::kCove, -0.1),
        Seg(0.08, C::kBead, 0, 1, 0.025), Seg(0.04, C::kFlat, -0.01, 1)},
       {Paint(M::kLacquer, 0x141315, 110, 0.45), Gilt(0xD9B466, 0x8A3A22, 0.05, 0.7)}});
  // This Orn call passes two more arguments, 0 and 0, after the amount 0.04; the other Orn calls
  // in this function stop at the amount.
  t.push_back({"Profi_Mahogany_Rope",
               kSize,
               F::kJpeg,
               {Seg(0.04, C::kRound, 0.02), Seg(0.3, C::kReverse, -0.1), Seg(0.04, C::kFlat, 0),
                Orn(Seg(0.12, C::kFlat, 0), O::kRope, 0.04, 0, 0), Seg(0.04, C::kFlat, 0),
                Seg(0.36, C::kScoop, -0.06, 0, 0.05), Seg(0.06, C::kFlat, -0.01, 1)},
               {Wood(W::kMahogany, 55, 0.2), Gilt(0xD9B466, 0x8A3A22, 0.05, 0.7)}});
  // Profi_Aluminium is the only BMP here and Profi_Black_Gold the only PNG; every other design
  // gives Tile whatever Extension returns for kJpeg.
  t.push_back({"Profi_Aluminium",
               kSize,
               F::kBmp,
               {Seg(0.04, C::kRound, 0.02), Seg(0.3, C::kFlat, 0), Seg(0.03, C::kFlat, -0.05),
                Seg(0.25, C::kFlat, 0), Seg(0.03, C::kFlat, -0.05), Seg(0.3, C::kFlat, -0.02),
                Seg(0.05, C::kRound, -0.03)},
               {Metal(M::kBrushed, 0xC4C7CB, 40)}});
  t.push_back({"Profi_Marquetry",
               kSize,
               F::kJpeg,
               {Seg(0.04, C::kRound, 0.02, 1), Seg(0.16, C::kOgee, -0.05, 1),
                Seg(0.04, C::kFlat, 0, 1), Seg(0.34, C::kFlat, 0), Seg(0.04, C::kFlat, 0, 1),
                Seg(0.3, C::kCove, -0.1, 1), Seg(0.08, C::kBead, 0, 1, 0.025)},
               {Special(M::kMarquetry, 0, 0, 0), Wood(W::kWalnut, 50, 0.14)}});
  // The wide 0.48 flat is the only Seg here passing 1 as its fourth argument, and the list has two
  // entries, the Gilt and linen.
  t.push_back(
      {"Profi_Gold_Linen",
       kSize,
       F::kJpeg,
       {Seg(0.04, C::kRound, 0.02), Orn(Seg(0.1, C::kFlat, 0), O::kBeads, 0.025),
        Seg(0.24, C::kOgee, -0.08), Seg(0.04, C::kBead, 0, 0, 0.015), Seg(0.48, C::kFlat, -0.04, 1),
        Seg(0.06, C::kBead, -0.01, 0, 0.02), Seg(0.04, C::kFlat, -0.01)},
       {Gilt(0xD9B466, 0x8A3A22, 0.1, 0.5), linen}});
  return t;
}

}  // namespace obramka::datagen
