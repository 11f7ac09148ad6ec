/*
 * Turns a material description and a point on a frame or texture into surface properties: colour,
 * metalness, gloss, blur, specular, coat, sheen and bump. MaterialAt switches on the material
 * kind, handles the simple kinds inline and hands gilt, brushed metal, fabric, marquetry and wood
 * to helpers that take the same inputs. Patterns are driven by the tile coordinates u and v. Most
 * noise calls pass a wrap along u equal to the scale applied to u, so the pattern repeats across
 * the tile. Each case starts from a default Surface, and any field it leaves unset keeps that
 * default.
 */
#include "materials.h"

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "random.h"
#include "wood.h"

namespace obramka::datagen {

namespace {

inline double Sq(double v) { return v * v; }

Surface GiltAt(const Material& m, const SurfaceInput& in, std::uint32_t seed) {
  Surface s;
  // Leaf is laid in squares, a quarter of the tile wide, each row shifted by half a square.
  constexpr int kSquares = 4;
  // Adding 0.5 moves the seams half a square off the tile edge, and % folds the last half column
  // onto column 0, so the square that crosses the tile seam keeps one tone. u = 0.95 gives a = 4.3
  // and column 0, the same column as u = 0.05.
  double a = in.u * kSquares + 0.5;
  int col = static_cast<int>(std::floor(a)) % kSquares;
  // Odd columns are shifted half a square along v, so the seams of neighbouring columns do not
  // line up.
  double b = in.v * kSquares + 0.5 * (col % 2);
  int row = static_cast<int>(std::floor(b));
  double tone = HashUnit(HashInts(col, row, seed)) - 0.5;
  // This is the distance to the nearest square edge in tile widths. The gaussian draws a seam
  // about 0.003 tile widths wide that slightly darkens the leaf.
  double seam_dist = std::min({Fract(a), 1 - Fract(a), Fract(b), 1 - Fract(b)}) / kSquares;
  double seam = std::exp(-Sq(seam_dist / 0.003));
  Vec3 leaf = m.base * (1 + 0.05 * tone - 0.05 * seam);

  double burnish = Clamp01(std::max(in.raised, m.burnish));
  // Rubbed through to the bole in streaks along the moulding, most on what stands out.
  double wear_noise = Fbm(in.u * 5, in.v * 12, 5, kNoWrap, 5, 0.6, seed + 5);
  // More wear lowers the threshold: wear 0.2 gives 0.61 and wear 1 gives 0.17. Raised parts add up
  // to 0.15 to the noise so they rub through first, and zero wear never exposes the bole.
  double threshold = 0.72 - 0.55 * m.wear;
  double exposed =
      m.wear > 0 ? SmoothStep(threshold, threshold + 0.06, wear_noise + 0.15 * in.raised) : 0;
  double grain = Noise(in.u * 120, in.v * 120, 120, kNoWrap, seed + 9);
  // Where the bole is exposed, the albedo becomes the second colour, metalness drops to 0 and the
  // bump sinks, so bare patches sit below the leaf.
  s.albedo = Mix(leaf, m.second * (1 + 0.1 * grain), exposed);
  s.metal = 1 - exposed;
  // Burnished parts get tighter reflections, with gloss rising from 22 to 150 and blur falling
  // from 0.6 to 0.12.
  s.gloss = Mix(22, 150, burnish);
  s.blur = Mix(0.6, 0.12, burnish);
  s.specular = 0.1;
  s.bump = 0.0005 * grain * (1 - burnish) - 0.0012 * exposed;
  return s;
}

Surface BrushedAt(const Material& m, const SurfaceInput& in, std::uint32_t seed) {
  // Hundreds of cycles along v against a few along u stretch the noise into fine lines running
  // along u.
  double streak = 0.6 * Noise(in.u * 3, in.v * 500, 3, kNoWrap, seed) +
                  0.4 * Noise(in.u * 11, in.v * 900, 11, kNoWrap, seed + 1);
  Surface s;
  s.albedo = m.base * (1 + 0.1 * streak);
  s.metal = 1;
  s.gloss = m.gloss;
  s.blur = 0.45;
  s.bump = 0.0003 * streak;
  return s;
}

Surface FabricAt(const Material& m, const SurfaceInput& in, std::uint32_t seed) {
  Surface s;
  // Velvet returns early with a soft pile and high sheen and no thread pattern.
  if (m.variant == 1) {  // velvet: no visible weave, soft pile
    double pile = Fbm(in.u * 40, in.v * 40, 40, kNoWrap, 3, 0.5, seed);
    s.albedo = m.base * (1 + 0.12 * pile);
    s.sheen = 0.9;
    s.specular = 0.02;
    s.gloss = 6;
    s.bump = 0.0004 * pile;
    return s;
  }
  // Plain weave alternates every thread and tartan repeats its sett every 28 threads: the
  // count across the tile must be a whole number of repeats.
  const int repeat = m.variant == 2 ? 28 : 2;
  // threads is rounded to a whole number of repeats, at least one. Scale 1 gives 56 for both plain
  // and tartan, while scale 0.3 gives 16 plain threads but 28 tartan ones.
  const int threads = repeat * std::max(1, static_cast<int>(std::lround(56 * m.scale / repeat)));
  double a = in.u * threads + 0.5;
  double b = in.v * threads;
  // Only the thread index across u wraps; j keeps counting along v.
  int i = static_cast<int>(std::floor(a)) % threads;
  int j = static_cast<int>(std::floor(b));
  double fu = Fract(a);
  double fv = Fract(b);
  bool warp_on_top;
  Vec3 warp_col = m.base;
  Vec3 weft_col = m.second;
  if (m.variant == 2) {  // tartan: 2/2 twill with a repeating sett of coloured stripes
    // C++ % keeps the sign, so adding 4 before the second % keeps the index in 0..3 when j > i.
    // Each thread stays on top for two crossings, and the step of one per row draws the twill's
    // diagonal.
    warp_on_top = ((i - j) % 4 + 4) % 4 < 2;
    static const std::uint32_t kSett[] = {0x1E3A5F, 0x1E3A5F, 0x1E3A5F, 0x0F4D2A, 0x0F4D2A,
                                          0x0F4D2A, 0x0F4D2A, 0x8E1B1B, 0x0F4D2A, 0x0F4D2A,
                                          0x0F4D2A, 0x0F4D2A, 0xC9A437, 0x1E3A5F};
    constexpr int kLen = sizeof kSett / sizeof kSett[0];
    // Each sett entry colours two neighbouring threads, so the 14 entries cover exactly the
    // 28-thread repeat and the stripes meet at the tile wrap.
    warp_col = Rgb(kSett[(i / 2) % kLen]);
    weft_col = Rgb(kSett[(j / 2) % kLen]);
  } else {
    warp_on_top = (i + j) % 2 == 0;
  }
  // Linen threads are uneven: thick slubs and thin stretches.
  double warp_slub = 0.12 * Noise(i * 0.37, in.v * 6, kNoWrap, kNoWrap, seed + 3);
  double weft_slub = 0.12 * Noise(j * 0.37, in.u * 6, kNoWrap, 6, seed + 4);
  // Per-thread hashes vary each thread's colour by up to 7% either way.
  double tw = HashUnit(HashInts(i, 0, seed)) - 0.5;
  double tf = HashUnit(HashInts(j, 1, seed)) - 0.5;
  // Each thread is rounded across its width and dips towards the edges of its cell along its
  // length, down to 60% height where it passes under a crossing thread.
  double warp_h =
      std::pow(std::max(0.0, std::sin(kPi * fu)), 0.6) * (0.6 + 0.4 * std::sin(kPi * fv));
  double weft_h =
      std::pow(std::max(0.0, std::sin(kPi * fv)), 0.6) * (0.6 + 0.4 * std::sin(kPi * fu));
  double h = warp_on_top ? warp_h * (1 + warp_slub) : weft_h * (1 + weft_slub);
  Vec3 col = warp_on_top ? warp_col * (1 + 0.14 * tw) : weft_col * (1 + 0.14 * tf);
  double fibre = Noise(in.u * threads * 6, in.v * threads * 6, threads * 6, kNoWrap, seed + 7);
  s.albedo = col * (0.72 + 0.28 * h) * (1 + 0.05 * fibre);
  s.specular = 0.05;
  s.gloss = 12;
  // Dividing by scale keeps the bump in step with the thread size, so finer weaves get shallower
  // threads.
  s.bump = 0.0035 * h / m.scale;
  return s;
}

Surface MarquetryAt(const Material& m, const SurfaceInput& in, std::uint32_t seed) {
  Surface s;
  double w = std::max(in.width, 1e-6);
  const double edge = 0.012;  // stringing at both sides of the band, tile widths
  // from_edge is the distance from the nearer side of the band, in tile widths, with t running
  // from 0 to 1 across the band.
  double from_edge = std::min(in.t, 1 - in.t) * w;
  if (from_edge < edge) {
    // Within each stringing 0.012 tile widths wide, a light birch line from 0.35 to 0.7 of its
    // width sits between two ebony lines.
    bool holly = from_edge > edge * 0.35 && from_edge < edge * 0.7;
    WoodSample ws =
        WoodAt(holly ? WoodSpecies::kBirch : WoodSpecies::kEbony, in.u, in.v, 0, 2, seed + 2);
    s.albedo = ws.albedo;
    s.specular = 0.18;
    s.gloss = 45;
    s.coat = 0.03;
    return s;
  }
  // tt maps the inner field to 0..1 from one stringing to the other. It measures from whichever
  // side is nearer, so the two halves meet in the middle.
  double tt = (from_edge - edge) / (w - 2 * edge) * (in.t < 0.5 ? 1 : -1) + (in.t < 0.5 ? 0 : 1);
  double inner = w - 2 * edge;
  WoodSample ws;
  double line = 0;
  if (m.variant == 1) {  // diamonds
    // n diamonds fit across the tile width, each about as wide as the band is tall. x1 and x2 are
    // diagonal coordinates whose integer lines cross to form the lozenges, and their parity
    // alternates walnut and maple. With inner = 0.2, n = 5 and k = 1.
    int n = std::max(1, static_cast<int>(std::lround(1 / inner)));
    double k = inner * n;
    double x1 = in.u * n + tt * k;
    double x2 = in.u * n - tt * k;
    int parity = static_cast<int>(std::floor(x1) + std::floor(x2)) & 1;
    double d = std::min({Fract(x1), 1 - Fract(x1), Fract(x2), 1 - Fract(x2)}) / n;
    line = std::exp(-Sq(d / 0.0015));
    ws = WoodAt(parity ? WoodSpecies::kWalnut : WoodSpecies::kMaple, in.u, in.v, 0, 1,
                seed + 10 + parity);
  } else {  // chequer in two rows; the seam falls inside a light square
    const int rows = 2;
    // Each square is about half the band's height wide, so inner = 0.2 gives n = 10. The 0.5 shift
    // puts the tile wrap inside a square, and % n folds that square onto column 0.
    int n = std::max(1, static_cast<int>(std::lround(rows / inner)));
    double a = in.u * n + 0.5;
    double b = tt * rows;
    int i = static_cast<int>(std::floor(a)) % n;
    int j = std::min(rows - 1, static_cast<int>(std::floor(b)));
    bool dark = ((i + j) & 1) != 0;
    double d = std::min({Fract(a), 1 - Fract(a)}) / n;
    // db is the distance from the middle line between the two rows, in tile widths. line darkens
    // the wood by up to 70% and sinks the bump along both sets of joins.
    double db = std::abs(b - 1) * inner / rows;
    line = std::exp(-Sq(std::min(d, db) / 0.0015));
    // Seeding each dark square by its column gives it its own piece of walnut, while all light
    // squares share one maple.
    if (dark) {
      // Dark squares run their grain across the moulding.
      ws = WoodAt(WoodSpecies::kWalnut, tt * 0.7, Fract(a) / n, 0, 1, seed + 20 + i);
    } else {
      ws = WoodAt(WoodSpecies::kMaple, in.u, in.v, 0, 1, seed + 21);
    }
  }
  s.albedo = ws.albedo * (1 - 0.7 * line);
  s.specular = 0.18;
  s.gloss = 45;
  s.coat = 0.03;
  s.bump = -0.0004 * line - 0.0006 * ws.pore;
  return s;
}

Surface WoodSurface(const Material& m, const SurfaceInput& in, std::uint32_t seed) {
  // The variant number is read as the wood species.
  WoodSample ws = WoodAt(static_cast<WoodSpecies>(m.variant), in.u, in.v, in.height, 1, seed);
  Surface s;
  s.albedo = ws.albedo;
  s.specular = m.specular * (1 + 0.6 * ws.sheen);
  s.gloss = m.gloss;
  s.coat = 0.02;
  s.bump = -0.0012 * ws.pore;
  // Driftwood drops the coat and most of its specular, so it reads as dry and matte.
  if (static_cast<WoodSpecies>(m.variant) == WoodSpecies::kDriftwood) {
    s.bump += 0.004 * ws.late;  // weathered: the soft earlywood is washed out between rings
    s.specular = 0.03;
    s.coat = 0;
  }
  return s;
}

}  // namespace

Surface MaterialAt(const Material& m, const SurfaceInput& in, std::uint32_t seed) {
  Surface s;
  // Each case returns its own Surface. The return after the switch runs only for a kind the switch
  // does not list, and it gives a default Surface.
  switch (m.kind) {
    case MaterialKind::kWood:
      return WoodSurface(m, in, seed);
    case MaterialKind::kGilt:
      return GiltAt(m, in, seed);
    case MaterialKind::kBrushed:
      return BrushedAt(m, in, seed);
    case MaterialKind::kPolished: {
      // Polished metal varies its colour by only 2% and has the smallest blur of any material
      // here.
      double n = Noise(in.u * 30, in.v * 30, 30, kNoWrap, seed);
      s.albedo = m.base * (1 + 0.02 * n);
      s.metal = 1;
      s.gloss = m.gloss;
      s.blur = 0.08;
      return s;
    }
    case MaterialKind::kLacquer: {
      double peel = Fbm(in.u * 24, in.v * 24, 24, kNoWrap, 2, 0.5, seed);
      s.albedo = m.base * (1 + 0.015 * peel);
      s.specular = m.specular;
      s.gloss = m.gloss;
      s.coat = 0.1;
      s.bump = 0.0002 * peel;
      return s;
    }
    case MaterialKind::kPaint: {
      // The strokes stretch along v, with 140 cycles along v against 8 along u.
      double strokes = Noise(in.u * 8, in.v * 140, 8, kNoWrap, seed);
      double speck = Noise(in.u * 90, in.v * 90, 90, kNoWrap, seed + 1);
      s.albedo = m.base * (1 + 0.04 * strokes + 0.03 * speck);
      s.specular = m.specular;
      s.gloss = m.gloss;
      s.bump = 0.0004 * strokes + 0.0002 * speck;
      return s;
    }
    case MaterialKind::kRope: {
      // Subtracting v from u slants the fibres. The wrap applies to the slanted coordinate, which
      // still advances by one whole period of 60 when u advances by one.
      double fibre = Noise(in.u * 60 - in.v * 50, in.v * 4, 60, kNoWrap, seed) * 0.7 +
                     Noise(in.u * 150 - in.v * 125, in.v * 9, 150, kNoWrap, seed + 1) * 0.3;
      // Hollows, where raised is 0, are darkened to 70%.
      s.albedo = Mix(m.base, m.second, 0.5 + 0.5 * fibre) * (0.7 + 0.3 * in.raised);
      s.specular = m.specular;
      s.gloss = m.gloss;
      // A cord counts as metal only when its red channel is above 0.5 and its gloss is above 60.
      s.metal = m.base.x > 0.5 && m.gloss > 60 ? 1 : 0;  // gilded cord
      s.blur = 0.4;
      s.bump = 0.0008 * fibre;
      return s;
    }
    case MaterialKind::kFabric:
      return FabricAt(m, in, seed);
    case MaterialKind::kMarquetry:
      return MarquetryAt(m, in, seed);
    case MaterialKind::kLeather: {
      // Each tile has at least 4 cells. A crease forms where the second-nearest cell centre is
      // almost as close as the nearest, that is, along cell borders, and each cell takes its own
      // tone from its id.
      int n = std::max(4, static_cast<int>(std::lround(48 * m.scale)));
      CellDistances c = Cells(in.u * n, in.v * n, n, kNoWrap, seed);
      double crease = 1 - SmoothStep(0.0, 0.16, c.second - c.first);
      double mottle = Fbm(in.u * 4, in.v * 4, 4, kNoWrap, 4, 0.6, seed + 1);
      s.albedo = m.base * (1 + 0.1 * (HashUnit(c.id) - 0.5) + 0.15 * mottle) * (1 - 0.3 * crease);
      s.specular = 0.14;
      s.gloss = 16;
      s.bump = -0.0012 * crease + 0.0004 * (1 - c.first);
      return s;
    }
    case MaterialKind::kBamboo: {
      // Scale 1 gives 2 nodes per tile. The ridge (width 0.005) and the wider halo (0.03) are
      // gaussians of the distance to the nearest node in tile widths.
      int nodes = std::max(1, static_cast<int>(std::lround(2 * m.scale)));
      // Variants shift the nodes, so canes side by side do not line up.
      double a = Fract(in.u * nodes + 0.5 + 0.37 * m.variant);
      double d = std::min(a, 1 - a) / nodes;
      double ridge = std::exp(-Sq(d / 0.005));
      double halo = std::exp(-Sq(d / 0.03));
      double fibre = Noise(in.u * 6 * nodes, in.v * 260, 6 * nodes, kNoWrap, seed);
      double blotch = Fbm(in.u * 5 * nodes, in.v * 6, 5 * nodes, kNoWrap, 3, 0.5, seed + 1);
      s.albedo =
          Mix(m.base * (1 + 0.06 * fibre + 0.1 * blotch), m.second, 0.7 * ridge + 0.25 * halo);
      s.specular = 0.3;
      s.gloss = 50;
      s.coat = 0.05;
      s.bump = 0.008 * ridge + 0.0003 * fibre;
      return s;
    }
    case MaterialKind::kDistressed: {
      // Paint rubbed off in streaks along the grain.
      double wn = 0.7 * Fbm(in.u * 3, in.v * 16, 3, kNoWrap, 5, 0.6, seed) +
                  0.3 * Noise(in.u * 20, in.v * 60, 20, kNoWrap, seed + 9);
      // More wear lowers the threshold, so wear 0.5 gives 0.1, and raised parts add up to 0.12 so
      // they lose paint first. Bare wood shows at 85% of its colour, with its pores sunk.
      double threshold = 0.45 - 0.7 * m.wear;
      double exposed = SmoothStep(threshold, threshold + 0.05, wn + 0.12 * in.raised);
      WoodSample ws =
          WoodAt(static_cast<WoodSpecies>(m.variant), in.u, in.v, in.height, 1, seed + 3);
      double strokes = Noise(in.u * 6, in.v * 90, 6, kNoWrap, seed + 4);
      Vec3 paint = m.base * (1 + 0.06 * strokes);
      s.albedo = Mix(paint, ws.albedo * 0.85, exposed);
      s.specular = Mix(0.06, 0.03, exposed);
      s.gloss = 12;
      s.bump = 0.0009 * (1 - exposed) + 0.0003 * strokes - 0.0012 * ws.pore * exposed;
      return s;
    }
    case MaterialKind::kCarbon: {
      // The tow count is a multiple of 4, so the 2/2 twill repeats exactly across the tile. Scale
      // 1 gives 36, and the minimum is 8.
      const int tows =
          4 * std::max(2, static_cast<int>(std::lround(9 * m.scale)));  // twill repeats every 4
      double a = in.u * tows + 0.5;
      double b = in.v * tows;
      int i = static_cast<int>(std::floor(a)) % tows;
      int j = static_cast<int>(std::floor(b));
      bool warp = ((i - j) % 4 + 4) % 4 < 2;
      double across = warp ? Fract(b) : Fract(a);
      double h = std::sqrt(std::max(0.0, std::sin(kPi * across)));
      // Tows running one way are brightened and those running the other way darkened, which gives
      // the weave its checked contrast.
      s.albedo = m.base * (warp ? 1.25 : 0.7) * (0.7 + 0.3 * h);
      s.specular = 0.55;
      s.gloss = 180;
      s.coat = 0.12;
      s.bump = 0.0012 * h;
      return s;
    }
    case MaterialKind::kStone: {
      // Marble: veins where a slanted stripe pattern, bent by turbulence, crosses zero.
      double turb = Turbulence(in.u * 2, in.v * 2, 2, kNoWrap, 5, 0.5, seed);
      double clouds = Fbm(in.u * 3, in.v * 3, 3, kNoWrap, 4, 0.5, seed + 1);
      // The sines wrap in u: 2u shifts by 2π per tile and 3u by 3π, which abs hides. amount is at
      // most 0.8, so the base colour always keeps a share of the mix.
      double vein = std::abs(std::sin(kPi * (in.u * 2 + in.v * 1.2 + 1.3 * turb)));
      double fine = std::abs(std::sin(kPi * (in.u * 3 - in.v * 2.5 + 2.0 * turb + 0.4 * clouds)));
      double amount = 0.45 * (1 - SmoothStep(0.0, 0.1, vein)) +
                      0.15 * (1 - SmoothStep(0.0, 0.4, vein)) +
                      0.2 * (1 - SmoothStep(0.0, 0.04, fine));
      s.albedo = Mix(m.base * (1 + 0.05 * clouds), m.second, amount);
      s.specular = 0.5;
      s.gloss = 120;
      s.coat = 0.07;
      return s;
    }
  }
  return s;
}

}  // namespace obramka::datagen
