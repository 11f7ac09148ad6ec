/*
 * Each builder starts from a default Material or Segment, sets only the fields its arguments name
 * and returns the copy, so every other field keeps its declared default. Orn takes a Segment by
 * value, usually straight from Seg, and returns it with an Ornament attached.
 */
#include "moulding.h"

namespace obramka::datagen {

Material Wood(WoodSpecies species, double gloss, double specular) {
  Material m;
  m.kind = MaterialKind::kWood;
  m.variant = static_cast<int>(species);
  m.gloss = gloss;
  m.specular = specular;
  return m;
}

Material Gilt(std::uint32_t leaf, std::uint32_t bole, double wear, double burnish) {
  Material m;
  m.kind = MaterialKind::kGilt;
  m.base = Rgb(leaf);
  m.second = Rgb(bole);
  m.wear = wear;
  m.burnish = burnish;
  return m;
}

Material Metal(MaterialKind kind, std::uint32_t colour, double gloss) {
  Material m;
  m.kind = kind;
  m.base = Rgb(colour);
  m.gloss = gloss;
  return m;
}

Material Paint(MaterialKind kind, std::uint32_t colour, double gloss, double specular) {
  Material m;
  m.kind = kind;
  m.base = Rgb(colour);
  bool lacquer = kind == MaterialKind::kLacquer;
  // The declared defaults of 0 for gloss and -1 for specular fall outside the accepted ranges and
  // so choose per-kind values: lacquer gets gloss 140 and specular 0.5, any other kind gets 10 and
  // 0.04.
  m.gloss = gloss > 0 ? gloss : (lacquer ? 140 : 10);
  m.specular = specular >= 0 ? specular : (lacquer ? 0.5 : 0.04);
  return m;
}

Material Special(MaterialKind kind, std::uint32_t colour, std::uint32_t second, int variant) {
  Material m;
  m.kind = kind;
  m.base = Rgb(colour);
  m.second = Rgb(second);
  m.variant = variant;
  m.gloss = 20;
  m.specular = 0.08;
  return m;
}

Segment Seg(double width, Curve curve, double rise, int material, double bulge) {
  Segment s;
  s.width = width;
  s.curve = curve;
  s.rise = rise;
  s.material = material;
  s.bulge = bulge;
  return s;
}

Segment Orn(Segment s, OrnamentKind kind, double depth, int count, double margin) {
  s.ornament = Ornament{kind, count, depth, margin};
  return s;
}

}  // namespace obramka::datagen
