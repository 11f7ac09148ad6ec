// Contemporary mouldings: metals, gloss lacquer, carbon and stone on clean cross-sections.

#include "frame_catalog.h"

namespace obramka::datagen {

// Each call builds and returns a fresh list, with the designs in the order they are pushed.
// InstalledCatalogs::Tile matches the name exactly, and it turns the format field into the
// installed file's extension.
std::vector<TileDesign> ModernFrames() {
  using C = Curve;
  using O = OrnamentKind;
  using M = MaterialKind;
  using F = FileFormat;
  std::vector<TileDesign> t;
  // In every design of this file the first arguments of the Seg calls add up to 1: here 0.05 +
  // 0.86 + 0.05 + 0.04.
  t.push_back({"Aluminium_Flat",
               128,
               F::kPng,
               {Seg(0.05, C::kRound, 0.03), Seg(0.86, C::kFlat, 0), Seg(0.05, C::kRound, -0.03),
                Seg(0.04, C::kFlat, -0.01)},
               {Metal(M::kBrushed, 0xC6C9CD, 40)}});
  t.push_back({"Black_Gloss_Box",
               128,
               F::kBmp,
               {Seg(0.04, C::kRound, 0.02), Seg(0.5, C::kFlat, 0), Seg(0.04, C::kFlat, -0.08),
                Seg(0.38, C::kFlat, 0), Seg(0.04, C::kFlat, -0.01)},
               {Paint(M::kLacquer, 0x111113, 160, 0.6)}});
  // White_Float lists two materials, and only its last two Seg calls pass a fourth argument, 1,
  // below that count; the other designs here have one material and pass 0 or nothing.
  t.push_back({"White_Float",
               128,
               F::kJpeg,
               {Seg(0.05, C::kRound, 0.02), Seg(0.55, C::kFlat, 0), Seg(0.05, C::kRound, -0.03),
                Seg(0.03, C::kFlat, -0.2, 1), Seg(0.32, C::kFlat, 0, 1)},
               {Paint(M::kLacquer, 0xF2F1EE, 120, 0.4), Paint(M::kPaint, 0x2A2A2C, 10, 0.03)}});
  // Chrome_Round and Turquoise_Round give their bead a fifth Seg argument, so the fourth, 0, has
  // to be written out before it.
  t.push_back({"Chrome_Round",
               112,
               F::kPng,
               {Seg(0.75, C::kBead, -0.02, 0, 0.13), Seg(0.21, C::kCove, -0.06),
                Seg(0.04, C::kFlat, -0.01)},
               {Metal(M::kPolished, 0xD8DADD, 200)}});
  t.push_back({"Graphite_Steps",
               144,
               F::kBmp,
               {Seg(0.04, C::kRound, 0.02), Seg(0.2, C::kFlat, 0), Seg(0.04, C::kFlat, 0.05),
                Seg(0.24, C::kFlat, 0), Seg(0.04, C::kFlat, 0.05), Seg(0.3, C::kFlat, 0),
                Seg(0.1, C::kRound, -0.1), Seg(0.04, C::kFlat, -0.01)},
               {Paint(M::kPaint, 0x3A3C40, 20, 0.12)}});
  t.push_back({"Brass_Bevel",
               128,
               F::kJpeg,
               {Seg(0.05, C::kRound, 0.02), Seg(0.3, C::kFlat, 0), Seg(0.55, C::kFlat, -0.14),
                Seg(0.1, C::kFlat, -0.01)},
               {Metal(M::kBrushed, 0xC8A55E, 50)}});
  t.push_back({"Carbon_Flat",
               128,
               F::kPng,
               {Seg(0.06, C::kRound, 0.03), Seg(0.84, C::kFlat, 0), Seg(0.06, C::kRound, -0.03),
                Seg(0.04, C::kFlat, -0.01)},
               {Special(M::kCarbon, 0x2A2B2E, 0, 0)}});
  t.push_back({"Turquoise_Round",
               112,
               F::kBmp,
               {Seg(0.06, C::kFlat, 0), Seg(0.8, C::kBead, 0, 0, 0.1), Seg(0.1, C::kFlat, 0),
                Seg(0.04, C::kFlat, -0.01)},
               {Paint(M::kLacquer, 0x1E8C8A, 130, 0.5)}});
  t.push_back({"Marble_Bevel",
               160,
               F::kJpeg,
               {Seg(0.05, C::kRound, 0.02), Seg(0.75, C::kFlat, -0.12), Seg(0.16, C::kFlat, 0),
                Seg(0.04, C::kFlat, -0.01)},
               {Special(M::kStone, 0xE9E6E1, 0x8A8A90, 0)}});
  // Orn wraps the wide 0.86 middle Seg with the hammered ornament at the amount 0.012; the widths
  // still add up to 1.
  t.push_back({"Copper_Hammered",
               128,
               F::kPng,
               {Seg(0.05, C::kRound, 0.02), Orn(Seg(0.86, C::kFlat, 0), O::kHammered, 0.012),
                Seg(0.05, C::kRound, -0.03), Seg(0.04, C::kFlat, -0.01)},
               {Metal(M::kPolished, 0xC77A52, 90)}});
  return t;
}

}  // namespace obramka::datagen
