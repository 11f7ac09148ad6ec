#include "tile_render.h"

#include <cmath>
#include <cstdio>

#include "lighting.h"
#include "random.h"
#include "relief.h"

namespace obramka::datagen {

namespace {

// Cross-sections are written in tile widths as a framer would measure them; the relief is
// exaggerated a little so that it reads at thumbnail size.
constexpr double kDepth = 1.8;

}  // namespace

Bitmap32 RenderTile(const TileSpec& spec) {
  // Large tiles have enough pixels of their own; small ones get more samples per pixel.
  const int ss = spec.size > 256 ? 2 : 3;
  const int g = spec.size * ss;
  const std::uint32_t seed = HashName(spec.name);
  Profile profile(spec.profile);

  Field f;
  f.width = g;
  f.height = g;
  f.z.resize(static_cast<std::size_t>(g) * g);
  f.surface.resize(f.z.size());
#pragma omp parallel for schedule(static)
  for (int y = 0; y < g; ++y) {
    double v = (y + 0.5) / g;
    ProfilePoint p = profile.At(v);
    const Segment& seg = spec.profile[p.segment];
    const Material& mat = spec.materials[seg.material];
    std::uint32_t mat_seed = seed + 7919u * static_cast<std::uint32_t>(seg.material);
    for (int x = 0; x < g; ++x) {
      double u = (x + 0.5) / g;
      Relief relief = OrnamentAt(seg.ornament, u, p.t, p.width);
      SurfaceInput in{u, v, p.t, p.height + relief.height, relief.raised, p.width};
      Surface s = MaterialAt(mat, in, mat_seed);
      std::size_t i = static_cast<std::size_t>(y) * g + x;
      f.z[i] = (in.height + s.bump) * g * kDepth;
      f.surface[i] = s;
      if (std::isnan(f.z[i]) || std::isnan(s.albedo.x))
        std::fprintf(stderr, "NaN %s %d %d z=%f seg=%d\n", spec.name.c_str(), x, y, f.z[i],
                     p.segment);
    }
  }
  return LightField(f, LightOptions{.supersample = ss});
}

}  // namespace obramka::datagen
