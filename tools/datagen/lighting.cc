/*
 * Turns a height field with per-point surface properties into a lit, downsampled picture. Shadows
 * are cast from one fixed light, two box blurs of the heights give an occlusion estimate, normals
 * come from central differences, and Shade combines diffuse, highlight, environment reflection,
 * coat and sheen before ss×ss samples are averaged per output pixel. The field always repeats
 * across x, while along y it repeats or clamps as wrap_y says. kLight is shared by the shadow
 * scan, the environment and the shading, so moving it changes all three.
 */
#include "lighting.h"

#include <algorithm>
#include <cmath>

namespace obramka::datagen {

namespace {

// Before normalising its length is about 1.129, giving roughly (-0.443, -0.709, 0.549); the shadow
// scan relies on its y being negative.
const Vec3 kLight = Normalize({-0.5, -0.8, 0.62});
const Vec3 kHalf = Normalize(kLight + Vec3{0, 0, 1});

// What a mirror-like surface sees: a large soft box up and to the left, a lighter ceiling than
// floor, the room in front in a middle grey.
double Environment(Vec3 r) {
  // Worked values: looking straight out, r = (0, 0, 1), gives facing 0.549 and base 0.3, about
  // 0.39 in all; looking along kLight gives base 1.12 plus 1 plus 2.5, about 4.62.
  double facing = std::max(0.0, Dot(r, kLight));
  double base = r.y < 0 ? 0.3 - 1.1 * r.y : std::max(0.1, 0.3 - 0.6 * r.y);
  base -= 0.1 * r.x;
  return std::max(0.03, base + 1.0 * std::pow(facing, 4) + 2.5 * std::pow(facing, 30));
}

inline int WrapIndex(int i, int n) { return i < 0 ? i + n : (i >= n ? i - n : i); }

// Separable box blur of radius r with weight 1/(2r+1): first a running sum along each row that
// always wraps in x, then along each column, wrapping or clamping in y. Each step adds the sample
// entering the window and subtracts the one leaving; r = 2 averages 5 samples at 0.2 each.
std::vector<double> BoxBlur(const std::vector<double>& src, int w, int h, bool wrap_y, int r) {
  std::vector<double> tmp(src.size());
  std::vector<double> out(src.size());
  double inv = 1.0 / (2 * r + 1);
  for (int y = 0; y < h; ++y) {
    const double* row = &src[static_cast<std::size_t>(y) * w];
    double sum = 0;
    for (int k = -r; k <= r; ++k) sum += row[((k % w) + w) % w];
    for (int x = 0; x < w; ++x) {
      tmp[static_cast<std::size_t>(y) * w + x] = sum * inv;
      sum += row[(x + r + 1) % w] - row[((x - r) % w + w) % w];
    }
  }
  for (int x = 0; x < w; ++x) {
    auto at = [&](int y) {
      y = wrap_y ? ((y % h) + h) % h : std::clamp(y, 0, h - 1);
      return tmp[static_cast<std::size_t>(y) * w + x];
    };
    double sum = 0;
    for (int k = -r; k <= r; ++k) sum += at(k);
    for (int y = 0; y < h; ++y) {
      out[static_cast<std::size_t>(y) * w + x] = sum * inv;
      sum += at(y + r + 1) - at(y - r);
    }
  }
  return out;
}

// Light reaching each point (1 lit, 0 shadowed): a scan away from the light carries the highest
// "shadow plane" cast by the points already passed.
std::vector<double> CastShadows(const Field& f) {
  const int w = f.width;
  const int h = f.height;
  double horiz = std::hypot(kLight.x, kLight.y);
  double dx = -kLight.x / horiz;
  // The scan runs down the rows, which needs dy positive, so kLight.y below zero; with this light
  // dx ≈ 0.53 and dy ≈ 0.85, giving shift = 0.5/0.8 = 0.625 columns and drop = 0.62/0.8 = 0.775
  // per row.
  double dy = -kLight.y / horiz;
  double shift = dx / dy;                     // columns moved per row
  double drop = (1 / dy) * kLight.z / horiz;  // plane height lost per row
  constexpr double kPenumbra = 2.0;
  // carry[x] is the height of the highest shadow plane reaching column x of the current row; -1e30
  // means no plane yet.
  std::vector<double> carry(w, -1e30);
  std::vector<double> next(w);
  std::vector<double> lit(f.z.size(), 1.0);
  int passes = f.wrap_y ? 2 : 1;  // a repeating field needs the carry from its last rows
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < h; ++y) {
      const double* row = &f.z[static_cast<std::size_t>(y) * w];
      if (pass == passes - 1) {
        for (int x = 0; x < w; ++x) {
          // A plane 1 above the point gives 0.5, one 2 or more above gives 0, and one at or below
          // the point gives 1 after clamping.
          lit[static_cast<std::size_t>(y) * w + x] = Clamp01(1 - (carry[x] - row[x]) / kPenumbra);
        }
      }
      for (int x = 0; x < w; ++x) {
        // The point this one passes its plane to lies `shift` columns further right.
        double src = x - shift;
        double fl = std::floor(src);
        // For x = 0, src = -0.625, so x0 wraps to w - 1, x1 to 0 and t = 0.375; the plane is
        // raised to the terrain wherever the terrain stands higher.
        int x0 = WrapIndex(((static_cast<int>(fl) % w) + w) % w, w);
        int x1 = (x0 + 1) % w;
        double t = src - fl;
        double c = Mix(std::max(carry[x0], row[x0]), std::max(carry[x1], row[x1]), t);
        next[x] = c - drop;
      }
      carry.swap(next);
    }
  }
  return lit;
}

Vec3 Shade(const Surface& s, Vec3 n, double lit, double ao) {
  double ndl = std::max(0.0, Dot(n, kLight));
  double ndh = std::max(0.0, Dot(n, kHalf));
  Vec3 r{2 * n.z * n.x, 2 * n.z * n.y, 2 * n.z * n.z - 1};
  double env = Environment(r);
  // Scaled so a sharper peak is also brighter: gloss 40 peaks at 1.2 and gloss 160 at 4.2.
  double highlight = std::pow(ndh, s.gloss) * (s.gloss + 8) / 40.0;
  Vec3 col;
  if (s.metal > 0) {
    double seen = Mix(env, 0.62, s.blur) * (0.4 + 0.6 * lit) * ao + 0.25 * ndl * lit;
    // Light that bounced inside the metal's hollows is more deeply coloured; bright reflections
    // are paler.
    double depth = Mix(1.9, 0.75, Clamp01(seen / 1.3));
    Vec3 tint{std::pow(s.albedo.x, depth), std::pow(s.albedo.y, depth),
              std::pow(s.albedo.z, depth)};
    Vec3 metal =
        tint * seen + s.albedo * (0.9 * highlight * lit) + Vec3{1, 1, 1} * (0.08 * highlight * lit);
    Vec3 dielectric = s.albedo * (0.22 * ao + 1.15 * ndl * lit);
    col = Mix(dielectric, metal, s.metal);
  } else {
    // Light that reaches the shade has bounced off the same material: a deeper colour.
    Vec3 deep{std::pow(s.albedo.x, 1.3), std::pow(s.albedo.y, 1.3), std::pow(s.albedo.z, 1.3)};
    col = deep * (0.26 * ao) + s.albedo * (1.15 * ndl * lit);
    col += Vec3{1, 1, 1} * (s.specular * highlight * lit);
  }
  if (s.coat > 0) {
    // 0.35 when facing the viewer, rising to 1 as n.z falls to 0; the coat term is scaled by ao
    // but not by the shadow.
    double fresnel = 0.35 + 0.65 * std::pow(1 - n.z, 3);
    col += Vec3{1, 1, 1} * (s.coat * fresnel * env * ao);
  }
  if (s.sheen > 0) {
    double grazing = std::pow(1 - n.z, 1.5);
    col += s.albedo * (s.sheen * 2.2 * grazing * (0.4 + 0.6 * lit));
  }
  return col;
}

}  // namespace

Bitmap32 LightField(const Field& f, const LightOptions& options) {
  const int w = f.width;
  const int h = f.height;
  std::vector<double> lit = CastShadows(f);
  // The occlusion radii grow with the field width: w = 1024 gives 11 and 42.
  int r_small = std::max(1, w / 90);
  int r_large = std::max(2, w / 24);
  std::vector<double> near = BoxBlur(f.z, w, h, f.wrap_y, r_small);
  std::vector<double> far = BoxBlur(f.z, w, h, f.wrap_y, r_large);

  std::vector<Vec3> colour(f.z.size());
#pragma omp parallel for schedule(static)
  // Rows run in parallel: each iteration writes only its own entries of colour and only reads the
  // shared arrays.
  for (int y = 0; y < h; ++y) {
    // At a clamped edge the missing neighbour is the row itself, so yspan is 1 there and 2 inside,
    // giving a one-sided difference.
    int yu = f.wrap_y ? (y + h - 1) % h : std::max(0, y - 1);
    int yd = f.wrap_y ? (y + 1) % h : std::min(h - 1, y + 1);
    double yspan = f.wrap_y ? 2.0 : static_cast<double>(yd - yu);
    for (int x = 0; x < w; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * w + x;
      int xl = (x + w - 1) % w;
      int xr = (x + 1) % w;
      double gx =
          (f.z[static_cast<std::size_t>(y) * w + xr] - f.z[static_cast<std::size_t>(y) * w + xl]) /
          2;
      double gy = yspan > 0 ? (f.z[static_cast<std::size_t>(yd) * w + x] -
                               f.z[static_cast<std::size_t>(yu) * w + x]) /
                                  yspan
                            : 0;
      Vec3 n = Normalize({-gx, -gy, 1});
      // How far the point sits below the local averages, scaled by 0.6 r_small and 0.5 r_large,
      // each term clamped and weighted by half, so hollow lies in [0, 1].
      double hollow = Clamp01((near[i] - f.z[i]) / (r_small * 0.6)) * 0.5 +
                      Clamp01((far[i] - f.z[i]) / (r_large * 0.5)) * 0.5;
      double ao = 1 - options.occlusion * hollow;
      double shadow = 1 - options.shadows * (1 - lit[i]);
      colour[i] = Shade(f.surface[i], n, shadow, ao);
    }
  }

  const int ss = options.supersample;
  // The output size is the integer quotient, so a width not divisible by ss drops its last
  // columns; ss must be at least 1.
  Bitmap32 out(w / ss, h / ss);
  double inv = 1.0 / (ss * ss);
  for (int py = 0; py < out.Height(); ++py) {
    TColor32* row = out.MutableRow(py);
    for (int px = 0; px < out.Width(); ++px) {
      Vec3 sum;
      for (int j = 0; j < ss; ++j) {
        for (int k = 0; k < ss; ++k) {
          // SoftClip is applied to each sample before averaging, not to the average.
          sum += SoftClip(colour[static_cast<std::size_t>(py * ss + j) * w + px * ss + k]);
        }
      }
      row[px] = ToPixel(sum * inv);
    }
  }
  return out;
}

}  // namespace obramka::datagen
