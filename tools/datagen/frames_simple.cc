// Plain mouldings: simple cross-sections in one paint, lacquer or metal.

#include "frame_catalog.h"

namespace obramka::datagen {

// Each call returns a fresh list in push order. Every design lists one material, and the only Seg
// calls with more than three arguments are beads and a scoop that pass 0 and then a fifth value.
std::vector<TileDesign> SimpleFrames() {
  using C = Curve;
  using M = MaterialKind;
  using F = FileFormat;
  std::vector<TileDesign> t;
  // In every design of this file the first Seg arguments add up to 1: here 0.08 + 0.8 + 0.08 +
  // 0.04.
  t.push_back({"Black_Flat",
               96,
               F::kBmp,
               {Seg(0.08, C::kRound, 0.03), Seg(0.8, C::kFlat, 0), Seg(0.08, C::kRound, -0.03),
                Seg(0.04, C::kFlat, -0.01)},
               {Paint(M::kPaint, 0x1E1D1F, 14, 0.08)}});
  t.push_back({"White_Bevel",
               128,
               F::kBmp,
               {Seg(0.06, C::kRound, 0.02), Seg(0.2, C::kFlat, 0), Seg(0.56, C::kFlat, 0.1),
                Seg(0.14, C::kRound, -0.12), Seg(0.04, C::kFlat, -0.02)},
               {Paint(M::kPaint, 0xEDEAE3, 20, 0.06)}});
  // Silver_Bead is the only metal among these, with Metal given a kind, a colour and one number,
  // 120.
  t.push_back({"Silver_Bead",
               128,
               F::kPng,
               {Seg(0.34, C::kBead, 0, 0, 0.1), Seg(0.46, C::kCove, -0.1), Seg(0.16, C::kFlat, 0),
                Seg(0.04, C::kFlat, -0.02)},
               {Metal(M::kPolished, 0xC9CDD2, 120)}});
  // A 0.28 flat appears three times between 0.04 segments: 4 × 0.04 + 3 × 0.28 = 1.
  t.push_back({"Grey_Steps",
               112,
               F::kPng,
               {Seg(0.04, C::kRound, 0.02), Seg(0.28, C::kFlat, 0), Seg(0.04, C::kFlat, -0.06),
                Seg(0.28, C::kFlat, 0), Seg(0.04, C::kFlat, -0.06), Seg(0.28, C::kFlat, 0),
                Seg(0.04, C::kFlat, -0.02)},
               {Paint(M::kPaint, 0x8A8C8E, 18, 0.08)}});
  // Navy_Cove and Red_Scoop call Paint with only a kind and a colour, while the other Paint calls
  // here pass four arguments.
  t.push_back({"Navy_Cove",
               128,
               F::kJpeg,
               {Seg(0.1, C::kRound, 0.04), Seg(0.66, C::kCove, -0.2), Seg(0.2, C::kFlat, 0),
                Seg(0.04, C::kFlat, -0.02)},
               {Paint(M::kLacquer, 0x1D2B52)}});
  t.push_back({"Red_Scoop",
               128,
               F::kBmp,
               {Seg(0.1, C::kRound, 0.03), Seg(0.7, C::kScoop, -0.02, 0, 0.12),
                Seg(0.16, C::kRound, -0.04), Seg(0.04, C::kFlat, -0.01)},
               {Paint(M::kLacquer, 0x8C1C1A)}});
  // WoodSpecies is written out in full because this function declares no W alias.
  t.push_back({"Pine_Flat",
               144,
               F::kJpeg,
               {Seg(0.1, C::kRound, 0.04), Seg(0.76, C::kFlat, 0), Seg(0.1, C::kRound, -0.04),
                Seg(0.04, C::kFlat, -0.01)},
               {Wood(WoodSpecies::kPine, 20, 0.1)}});
  t.push_back(
      {"Cream_Cushion",
       128,
       F::kPng,
       {Seg(0.86, C::kBead, -0.04, 0, 0.16), Seg(0.1, C::kFlat, 0), Seg(0.04, C::kFlat, -0.02)},
       {Paint(M::kPaint, 0xE6DAC0, 16, 0.08)}});
  t.push_back({"Brown_Reverse",
               96,
               F::kBmp,
               {Seg(0.06, C::kRound, 0.02), Seg(0.64, C::kFlat, 0.14), Seg(0.22, C::kRound, -0.12),
                Seg(0.08, C::kFlat, -0.02)},
               {Paint(M::kPaint, 0x5B3C29, 16, 0.1)}});
  t.push_back({"Green_Ogee",
               128,
               F::kJpeg,
               {Seg(0.06, C::kRound, 0.02), Seg(0.6, C::kOgee, -0.18), Seg(0.1, C::kFlat, 0),
                Seg(0.2, C::kBead, 0, 0, 0.05), Seg(0.04, C::kFlat, -0.02)},
               {Paint(M::kLacquer, 0x27493A, 90, 0.35)}});
  return t;
}

}  // namespace obramka::datagen
