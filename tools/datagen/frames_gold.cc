// Gilded mouldings: gold, silver and bronze leaf over carved ornament.

#include "frame_catalog.h"

namespace obramka::datagen {

// Returns the ten gilded designs in catalog order. Each name must have an entry in the file-name
// table, since CheckFileNames looks every one up and throws otherwise, and no two may map to one
// file name within the Gold folder.
std::vector<TileDesign> GoldFrames() {
  using C = Curve;
  using O = OrnamentKind;
  using F = FileFormat;
  // Colours shared by several designs: Baroque_Leaves, Louis_Pearls, Gold_Rope and Black_Rosettes
  // use both, and Dentil_Cornice uses only kRedBole.
  constexpr std::uint32_t kGold = 0xD9B466;
  constexpr std::uint32_t kRedBole = 0x8A3A22;
  std::vector<TileDesign> t;
  // Each entry gives the design name, a number, the file format of its picture, the list of Seg
  // parts (some wrapped in Orn with an OrnamentKind), and the finishes. PNG, BMP and JPEG all
  // occur, so the folder mixes formats.
  t.push_back({"Baroque_Leaves",
               224,
               F::kPng,
               {Seg(0.04, C::kRound, 0.02), Orn(Seg(0.12, C::kFlat, 0), O::kBeads, 0.03),
                Seg(0.04, C::kCove, -0.02), Orn(Seg(0.38, C::kOgee, -0.06), O::kLeaves, 0.05),
                Seg(0.05, C::kFlat, 0), Seg(0.2, C::kScoop, -0.04, 0, 0.05),
                Orn(Seg(0.12, C::kFlat, -0.01), O::kRope, 0.03), Seg(0.05, C::kFlat, -0.02)},
               {Gilt(kGold, kRedBole, 0.2)}});
  t.push_back({"Egg_and_Dart",
               192,
               F::kBmp,
               {Seg(0.05, C::kRound, 0.02), Seg(0.1, C::kCove, -0.02),
                Orn(Seg(0.3, C::kFlat, 0), O::kEggDart, 0.05), Seg(0.05, C::kFlat, -0.01),
                Seg(0.3, C::kScoop, -0.05, 0, 0.05),
                Orn(Seg(0.12, C::kFlat, 0), O::kBeadReel, 0.03), Seg(0.05, C::kFlat, -0.02)},
               {Gilt(0xE2BE64, 0x9A4A2A, 0.1)}});
  // One of the two designs here with more than one finish: two Gilt layers with different colours
  // and last arguments.
  t.push_back({"Louis_Pearls",
               192,
               F::kJpeg,
               {Seg(0.1, C::kBead, 0.02, 0, 0.05), Seg(0.05, C::kFlat, 0),
                Seg(0.45, C::kScoop, -0.06, 1, 0.06), Seg(0.05, C::kFlat, 0),
                Orn(Seg(0.1, C::kFlat, 0), O::kBeads, 0.03), Seg(0.2, C::kCove, -0.08),
                Seg(0.05, C::kFlat, -0.01)},
               {Gilt(kGold, kRedBole, 0.1, 0.9), Gilt(0xD4AE58, kRedBole, 0.1, 0.0)}});
  t.push_back({"Antique_Scoop",
               160,
               F::kJpeg,
               {Seg(0.06, C::kRound, 0.03), Seg(0.12, C::kBead, 0, 0, 0.04),
                Seg(0.58, C::kScoop, -0.05, 0, 0.12), Seg(0.2, C::kRound, -0.08),
                Seg(0.04, C::kFlat, -0.01)},
               {Gilt(0xC9A24E, 0x6E2E1C, 0.7, 0.4)}});
  t.push_back(
      {"Silver_Guilloche",
       192,
       F::kPng,
       {Seg(0.05, C::kRound, 0.02), Seg(0.12, C::kCove, -0.04),
        Orn(Seg(0.32, C::kFlat, 0), O::kGuilloche, 0.04), Seg(0.06, C::kFlat, 0),
        Seg(0.3, C::kOgee, -0.1), Seg(0.1, C::kBead, 0, 0, 0.03), Seg(0.05, C::kFlat, -0.02)},
       {Gilt(0xD0D2D4, 0x3A3A3E, 0.15, 0.3)}});
  t.push_back({"Champagne_Reeds",
               160,
               F::kBmp,
               {Seg(0.06, C::kRound, 0.02), Orn(Seg(0.34, C::kBead, 0, 0, 0.06), O::kReeds, 0.02),
                Seg(0.06, C::kFlat, 0), Seg(0.4, C::kCove, -0.14), Seg(0.1, C::kBead, 0, 0, 0.03),
                Seg(0.04, C::kFlat, -0.01)},
               {Gilt(0xE4CF9A, 0x7A5A3A, 0.05, 0.5)}});
  t.push_back({"Gold_Rope",
               176,
               F::kJpeg,
               {Seg(0.05, C::kRound, 0.02), Seg(0.25, C::kFlat, 0.0),
                Orn(Seg(0.18, C::kFlat, 0), O::kRope, 0.05), Seg(0.36, C::kCove, -0.14),
                Seg(0.12, C::kBead, 0, 0, 0.03), Seg(0.04, C::kFlat, -0.01)},
               {Gilt(kGold, kRedBole, 0.15, 0.6)}});
  t.push_back({"Dentil_Cornice",
               208,
               F::kPng,
               {Seg(0.05, C::kRound, 0.02), Seg(0.1, C::kOgee, -0.03),
                Orn(Seg(0.22, C::kFlat, -0.02), O::kDentils, 0.04), Seg(0.05, C::kFlat, 0),
                Seg(0.4, C::kScoop, -0.06, 0, 0.06), Orn(Seg(0.14, C::kFlat, 0), O::kBeads, 0.03),
                Seg(0.04, C::kFlat, -0.01)},
               {Gilt(0xD8B058, kRedBole, 0.3, 0.2)}});
  // The other design with two finishes: a Gilt paired with a lacquer Paint finish in near-black.
  t.push_back(
      {"Black_Rosettes",
       224,
       F::kJpeg,
       {Seg(0.05, C::kRound, 0.02), Seg(0.08, C::kBead, 0, 0, 0.03), Seg(0.2, C::kFlat, -0.01, 1),
        Orn(Seg(0.3, C::kFlat, 0), O::kRosettes, 0.05), Seg(0.2, C::kCove, -0.08, 1),
        Seg(0.12, C::kBead, 0, 0, 0.03), Seg(0.05, C::kFlat, -0.01)},
       {Gilt(kGold, kRedBole, 0.1, 0.6), Paint(MaterialKind::kLacquer, 0x121112, 80, 0.3)}});
  t.push_back({"Bronze_Hammered",
               128,
               F::kBmp,
               {Seg(0.08, C::kRound, 0.03), Orn(Seg(0.64, C::kFlat, -0.04), O::kHammered, 0.015),
                Seg(0.24, C::kRound, -0.08), Seg(0.04, C::kFlat, -0.01)},
               {Gilt(0xB07A44, 0x3A2418, 0.2, 0.5)}});
  return t;
}

}  // namespace obramka::datagen
