/*
 * Procedural background textures. Each catalog entry maps a position (u,v) in 0..1 to a
 * TexturePoint holding a height and a surface material. RenderTexture samples that function on a
 * supersampled grid and lights the result into a bitmap. The entries combine shared pieces (P for
 * repeating fbm, Paper, Weave, Marble, Watercolour) with noise and cell calls whose periods are
 * whole numbers of cells across the tile, so most layers repeat seamlessly. Every layer has its
 * own fixed seed, so each run draws the same pictures and the layers stay uncorrelated.
 */
#include "textures.h"

#include <algorithm>
#include <cmath>

#include "lighting.h"
#include "noise.h"
#include "random.h"

namespace obramka::datagen {

namespace {

using F = FileFormat;

inline double Sq(double v) { return v * v; }

// Fbm repeating once over the texture in both directions, f cells across.
double P(double u, double v, int f, int octaves, double gain, std::uint32_t seed) {
  // u and v are scaled by f, and f is passed as the period in both axes, so the pattern wraps
  // exactly at u=1 and v=1. Example: f=3 spans three cells that join up again at the edges.
  return Fbm(u * f, v * f, f, f, octaves, gain, seed);
}

Surface Matte(Vec3 albedo, double specular = 0.04, double gloss = 10) {
  // Fields not passed keep their defaults.
  Surface s;
  s.albedo = albedo;
  s.specular = specular;
  s.gloss = gloss;
  return s;
}

// Plain weave of `threads` threads each way; `gap` darkens the holes between threads.
TexturePoint Weave(double u, double v, int threads, Vec3 warp, Vec3 weft, double gap, double slub,
                   std::uint32_t seed) {
  // Thread i covers a band centred at i/threads, so u=0 is a thread centre. The % folds the last
  // half-thread back into thread 0. Example: with threads=48, u=0.999 gives a=48.45, which becomes
  // thread 0.
  double a = u * threads + 0.5;  // threads centred on the edges
  double b = v * threads + 0.5;
  int i = static_cast<int>(std::floor(a)) % threads;
  int j = static_cast<int>(std::floor(b)) % threads;
  double fu = Fract(a);
  double fv = Fract(b);
  // Threads wander a little in width along their length.
  double wi = 0.8 + slub * Noise(i * 0.61, v * 5, kNoWrap, 5, seed);
  double wj = 0.8 + slub * Noise(j * 0.61, u * 5, kNoWrap, 5, seed + 1);
  // This profile is 1 at the thread centre and falls to 0 where |2fu-1| reaches the thread's width
  // factor.
  double cross_warp = Clamp01(1 - Sq((2 * fu - 1) / wi));
  double cross_weft = Clamp01(1 - Sq((2 * fv - 1) / wj));
  // A checkerboard of crossings puts warp over weft on alternate squares, which makes a plain
  // weave. The thread on top rises along sin(pi*f) and the one below stays at 0.35.
  bool warp_up = (i + j) % 2 == 0;
  double hw = std::sqrt(cross_warp) * (warp_up ? 0.6 + 0.4 * std::sin(kPi * fv) : 0.35);
  double hf = std::sqrt(cross_weft) * (warp_up ? 0.35 : 0.6 + 0.4 * std::sin(kPi * fu));
  // The higher thread wins the colour, and each thread's tone varies by up to 6 percent.
  bool warp_on_top = hw >= hf;
  double h = std::max(hw, hf);
  double tone_i = HashUnit(HashInts(i, 7, seed)) - 0.5;
  double tone_j = HashUnit(HashInts(j, 9, seed)) - 0.5;
  Vec3 col = warp_on_top ? warp * (1 + 0.12 * tone_i) : weft * (1 + 0.12 * tone_j);
  double fibre = Noise(u * threads * 8, v * threads * 8, threads * 8, threads * 8, seed + 2);
  // The holes darken where h is below 0.3. Example: gap 0.35 at h=0 keeps 65 percent of the
  // colour.
  col = col * (1 - gap * (1 - SmoothStep(0.0, 0.3, h))) * (1 + 0.06 * fibre);
  TexturePoint t;
  // Dividing by threads keeps the relief in proportion to the thread size in tile widths.
  // RenderTexture multiplies it by the grid size to get pixels.
  t.height = h / threads * 0.35;
  t.surface = Matte(col, 0.05, 12);
  return t;
}

TexturePoint Paper(double u, double v, Vec3 base, std::uint32_t seed) {
  // A coarse mottle and a fine fibre layer each shift the albedo by a few percent and add a little
  // height.
  double mottle = P(u, v, 3, 5, 0.55, seed);
  double fibre = P(u, v, 24, 3, 0.5, seed + 1);
  TexturePoint t;
  t.surface = Matte(base * (1 + 0.035 * mottle + 0.025 * fibre), 0.03, 8);
  t.height = 0.0012 * fibre + 0.002 * mottle;
  return t;
}

TexturePoint Marble(double u, double v, Vec3 base, Vec3 vein_col, std::uint32_t seed) {
  // Veins where slanted stripes, bent by turbulence, cross zero; soft clouds between them.
  double turb = Turbulence(u * 2, v * 2, 2, 2, 5, 0.5, seed);
  double clouds = P(u, v, 3, 4, 0.5, seed + 1);
  // The veins follow stripes where u+v is a whole number, bent by turb. The stripe period of 1 and
  // the turbulence period of 2 over u*2 keep the tile repeating.
  double vein = std::abs(std::sin(kPi * (u + v + 1.3 * turb)));
  double fine = std::abs(std::sin(kPi * (u * 2 - v + 2.0 * turb + 0.4 * clouds)));
  // A sharp core, a broad halo and fine veins add up to at most 0.8. Example: vein=0 and fine=0
  // give 0.45+0.15+0.2.
  double amount = 0.45 * (1 - SmoothStep(0.0, 0.08, vein)) +
                  0.15 * (1 - SmoothStep(0.0, 0.4, vein)) +
                  0.2 * (1 - SmoothStep(0.0, 0.035, fine));
  TexturePoint t;
  // Marble sets no height, so its surface is flat and only the glossy coat and specular light it.
  t.surface.albedo = Mix(base * (1 + 0.05 * clouds), vein_col, amount);
  t.surface.specular = 0.45;
  t.surface.gloss = 90;
  t.surface.coat = 0.05;
  return t;
}

TexturePoint Watercolour(double u, double v, Vec3 pigment, Vec3 second, std::uint32_t seed) {
  TexturePoint paper = Paper(u, v, Rgb(0xF6F2E8), seed);
  // density is roughly 0.5 plus or minus 0.5.
  double density = 0.5 + 0.35 * P(u, v, 1, 6, 0.6, seed + 3) + 0.15 * P(u, v, 3, 3, 0.5, seed + 6);
  // Where wet paint dried its edge collected more pigment: darker rims around the pools.
  double rim = std::exp(-Sq((Fract(density * 2.5) - 0.9) / 0.06)) * 0.5;
  double granules = Cells(u * 60, v * 60, 60, 60, seed + 4).first;
  double amount = Clamp01(0.25 + 0.65 * density + 0.25 * rim + 0.08 * (granules - 0.5));
  Vec3 paint = Mix(pigment, second, 0.5 + 0.5 * P(u, v, 1, 3, 0.5, seed + 5));
  // Subtractive mixing: the paper's colour filtered by the pigment.
  Vec3 filter{std::pow(paint.x, amount), std::pow(paint.y, amount), std::pow(paint.z, amount)};
  paper.surface.albedo = paper.surface.albedo * filter;
  return paper;
}

std::vector<TextureDesign> Catalog() {
  std::vector<TextureDesign> t;
  // Each entry gives a name, a file format, a size in pixels and the point function. Each seed is
  // a fixed constant.
  t.push_back({"Paper_Laid", F::kJpeg, 256, [](double u, double v) {
                 TexturePoint p = Paper(u, v, Rgb(0xF1E7D0), 0x1A1Du);
                 // 48 laid lines run along v and 4 narrow chain lines run along u. Both are whole
                 // counts per tile, so they wrap.
                 double laid = 0.5 + 0.5 * std::cos(2 * kPi * v * 48);
                 double chain = std::exp(-Sq((Fract(u * 4) - 0.5) / 0.012));
                 p.surface.albedo = p.surface.albedo * (1 - 0.012 * laid + 0.025 * chain);
                 p.height += 0.0004 * laid;
                 return p;
               }});
  t.push_back({"Paper_Kraft", F::kJpeg, 256, [](double u, double v) {
                 TexturePoint p = Paper(u, v, Rgb(0xB38A5C), 0x6BAFu);
                 // Three noise layers run at different slants. A diagonal layer also wraps,
                 // because adding 1 to u shifts (u+v)*30 by exactly 30.
                 double f1 = Noise((u + v) * 30, (u - v) * 4, 30, 4, 0x6BB0u);
                 double f2 = Noise((u - v) * 34, (u + v) * 5, 34, 5, 0x6BB1u);
                 double f3 = Noise(u * 40, v * 6, 40, 6, 0x6BB2u);
                 double fibres = SmoothStep(0.45, 0.7, std::max({f1, f2, f3}));
                 CellDistances c = Cells(u * 40, v * 40, 40, 40, 0x6BB3u);
                 // About 7 percent of cells, those whose hash is above 0.93, get a dark fleck near
                 // their centre.
                 double fleck = HashUnit(c.id) > 0.93 ? 1 - SmoothStep(0.05, 0.12, c.first) : 0;
                 p.surface.albedo = p.surface.albedo * (1 + 0.09 * fibres) * (1 - 0.35 * fleck);
                 p.height += 0.0015 * fibres;
                 return p;
               }});
  t.push_back({"Paper_Rice", F::kPng, 256, [](double u, double v) {
                 TexturePoint p = Paper(u, v, Rgb(0xF4F1E7), 0x21CEu);
                 double n1 = P(u, v, 5, 3, 0.5, 0x21CFu);
                 double n2 = P(u, v, 7, 3, 0.5, 0x21D0u);
                 // The fibres are thin lines where each noise layer passes through zero.
                 double fibres = std::max(1 - SmoothStep(0.0, 0.03, std::abs(n1)),
                                          1 - SmoothStep(0.0, 0.025, std::abs(n2)));
                 p.surface.albedo = p.surface.albedo * (1 - 0.07 * fibres);
                 p.height += 0.002 * fibres;
                 return p;
               }});
  t.push_back({"Parchment", F::kJpeg, 256, [](double u, double v) {
                 TexturePoint p = Paper(u, v, Rgb(0xE8D3A4), 0x9A7Cu);
                 double stain = SmoothStep(0.1, 0.6, P(u, v, 2, 5, 0.6, 0x9A7Du));
                 p.surface.albedo = Mix(p.surface.albedo, Rgb(0xB88E52), 0.35 * stain);
                 return p;
               }});
  t.push_back({"Canvas", F::kBmp, 256, [](double u, double v) {
                 // Canvas, linen and burlap differ only in thread count, colours, gap darkening,
                 // slub and seed.
                 return Weave(u, v, 48, Rgb(0xDCD0B4), Rgb(0xD4C6A8), 0.35, 0.15, 0xCA7Au);
               }});
  t.push_back({"Linen", F::kPng, 256, [](double u, double v) {
                 return Weave(u, v, 64, Rgb(0xC2B9A6), Rgb(0xB9AF9A), 0.25, 0.3, 0x11EEu);
               }});
  t.push_back({"Burlap", F::kJpeg, 256, [](double u, double v) {
                 return Weave(u, v, 24, Rgb(0xB08E5E), Rgb(0xA5834F), 0.85, 0.35, 0xB0B0u);
               }});
  t.push_back({"Marble_White", F::kJpeg, 384, [](double u, double v) {
                 return Marble(u, v, Rgb(0xEEEBE6), Rgb(0x7E8088), 0x3A7Bu);
               }});
  t.push_back({"Marble_Green", F::kJpeg, 384, [](double u, double v) {
                 return Marble(u, v, Rgb(0x1F4537), Rgb(0xD3E2D8), 0x6EE7u);
               }});
  t.push_back({"Leather", F::kJpeg, 256, [](double u, double v) {
                 CellDistances c = Cells(u * 28, v * 28, 28, 28, 0x1EA7u);
                 // Creases lie where the two nearest-cell distances are close, that is, along cell
                 // borders.
                 double crease = 1 - SmoothStep(0.0, 0.15, c.second - c.first);
                 double mottle = P(u, v, 3, 4, 0.6, 0x1EA8u);
                 TexturePoint p;
                 p.surface.albedo = Rgb(0x7A4A2A) *
                                    (1 + 0.08 * (HashUnit(c.id) - 0.5) + 0.15 * mottle) *
                                    (1 - 0.3 * crease);
                 p.surface.specular = 0.14;
                 p.surface.gloss = 16;
                 // Creases sink and cell centres rise slightly.
                 p.height = -0.003 * crease + 0.001 * (1 - c.first);
                 return p;
               }});
  t.push_back({"Wood_Planks", F::kJpeg, 384, [](double u, double v) {
                 constexpr int kPlanks = 3;
                 // Planks centred on the edges, so the joins lie inside the texture.
                 int plank = static_cast<int>(std::floor(v * kPlanks + 0.5)) % kPlanks;
                 double in_plank = Fract(v * kPlanks + 0.5);
                 // Each plank's end joint sits at its own hashed position along u.
                 double joint_u = HashUnit(HashInts(plank, 0, 0x9A2Bu));
                 double du = Fract(u - joint_u);
                 std::uint32_t seed = 0x9A2Cu + plank;
                 double warp = 0.6 * P(u, v, 2, 3, 0.5, seed);
                 // There are five rings per plank, bent by warp and offset per plank.
                 double rings = Fract(v * kPlanks * 5 + warp + 0.3 * plank);
                 double late = SmoothStep(0.55, 0.88, rings) * (1 - SmoothStep(0.93, 1, rings));
                 double pore = SmoothStep(0.3, 0.7, Noise(u * 20, v * 160, 20, 160, seed + 1));
                 Vec3 col = Mix(Rgb(0x8A5A36), Rgb(0x5A341C), 0.7 * late) *
                            (1 + 0.12 * P(u, v, 4, 4, 0.5, seed + 2)) * (1 - 0.25 * pore) *
                            (1 + 0.08 * (HashUnit(HashInts(plank, 1, 0x9A2Du)) - 0.5));
                 double groove =
                     std::max(std::exp(-Sq(std::min(in_plank, 1 - in_plank) / kPlanks / 0.0025)),
                              std::exp(-Sq(std::min(du, 1 - du) / 0.0025)));
                 TexturePoint p;
                 p.surface.albedo = col * (1 - 0.6 * groove);
                 p.surface.specular = 0.15;
                 p.surface.gloss = 30;
                 p.height = -0.002 * groove - 0.0005 * pore;
                 return p;
               }});
  t.push_back({"Felt_Green", F::kBmp, 256, [](double u, double v) {
                 double fuzz = P(u, v, 64, 3, 0.6, 0xFE17u);
                 double clouds = P(u, v, 4, 4, 0.5, 0xFE18u);
                 TexturePoint p;
                 p.surface.albedo = Rgb(0x2E5B3B) * (1 + 0.12 * fuzz + 0.08 * clouds);
                 p.surface.specular = 0.01;
                 p.surface.gloss = 4;
                 // Felt gets sheen and almost no specular light.
                 p.surface.sheen = 0.6;
                 p.height = 0.0012 * fuzz;
                 return p;
               }});
  t.push_back({"Watercolour_Blue", F::kJpeg, 384, [](double u, double v) {
                 return Watercolour(u, v, Rgb(0x4F7FB8), Rgb(0x6AA0C8), 0xA1B0u);
               }});
  t.push_back({"Watercolour_Rose", F::kJpeg, 384, [](double u, double v) {
                 return Watercolour(u, v, Rgb(0xD07890), Rgb(0xE6B870), 0xA1B1u);
               }});
  t.push_back({"Cork", F::kJpeg, 256, [](double u, double v) {
                 CellDistances c = Cells(u * 64, v * 64, 64, 64, 0xC0C0u);
                 double tone = HashUnit(c.id) - 0.5 + 0.3 * P(u, v, 4, 3, 0.5, 0xC0C1u);
                 // Pores appear in about 15 percent of cells. Hashing id^0x55 makes this choice
                 // independent of the cell's tone hash.
                 double pore =
                     HashUnit(c.id ^ 0x55u) > 0.85 ? 1 - SmoothStep(0.05, 0.2, c.first) : 0;
                 double edge = 1 - SmoothStep(0.0, 0.08, c.second - c.first);
                 TexturePoint p;
                 p.surface.albedo =
                     Rgb(0xBA8C5C) * (1 + 0.3 * tone) * (1 - 0.25 * edge) * (1 - 0.5 * pore);
                 p.surface.specular = 0.03;
                 p.surface.gloss = 8;
                 p.height = 0.002 * tone - 0.003 * pore - 0.001 * edge;
                 return p;
               }});
  t.push_back({"Plaster", F::kJpeg, 256, [](double u, double v) {
                 double strokes = P(u, v, 3, 5, 0.55, 0x57CCu);
                 // 1-|noise| peaks where the noise crosses zero. The fourth power below narrows
                 // these peaks into thin ridges.
                 double ridge = 1 - std::abs(P(u, v, 2, 4, 0.5, 0x57CDu));
                 double grit = P(u, v, 64, 2, 0.5, 0x57CEu);
                 TexturePoint p;
                 p.surface.albedo = Rgb(0xE7DFD1) * (1 + 0.03 * strokes + 0.02 * grit);
                 p.surface.specular = 0.04;
                 p.surface.gloss = 10;
                 p.height = 0.012 * std::pow(ridge, 4) + 0.004 * strokes + 0.0006 * grit;
                 return p;
               }});
  return t;
}

}  // namespace

// Builds a new catalog on every call.
std::vector<TextureDesign> TextureCatalog() { return Catalog(); }

Bitmap32 RenderTexture(const TextureDesign& design) {
  constexpr int kSamples = 2;
  // The grid is twice the output size in each direction. Example: size 256 gives a 512x512 grid of
  // samples that LightField is told to supersample by 2.
  const int g = design.size * kSamples;
  Field f;
  f.width = g;
  f.height = g;
  f.wrap_y = true;
  f.z.resize(static_cast<std::size_t>(g) * g);
  f.surface.resize(f.z.size());
#pragma omp parallel for schedule(static)
  for (int y = 0; y < g; ++y) {
    for (int x = 0; x < g; ++x) {
      // Samples are taken at cell centres, so u and v never reach exactly 0 or 1.
      TexturePoint t = design.at((x + 0.5) / g, (y + 0.5) / g);
      std::size_t i = static_cast<std::size_t>(y) * g + x;
      // Heights are in tile widths, and multiplying by g turns them into grid pixels.
      f.z[i] = t.height * g;
      f.surface[i] = t.surface;
    }
  }
  return LightField(f, LightOptions{.supersample = kSamples, .occlusion = 0.35, .shadows = 0.6});
}

}  // namespace obramka::datagen
