#include "tile_render.h"

#include <cmath>

#include "lighting.h"
#include "random.h"
#include "relief.h"

namespace obramka::datagen {

namespace {

// Cross-sections are written in tile widths as a framer would measure them; the relief is
// exaggerated a little so that it reads at thumbnail size.
constexpr double kDepth = 1.8;

}  // namespace

Bitmap32 RenderTile(const TileDesign& design) {
  // Large tiles have enough pixels of their own; small ones get more samples per pixel.
  const int ss = design.size > 256 ? 2 : 3;
  const int g = design.size * ss;
  const std::uint32_t seed = HashName(design.name);
  Profile profile(design.profile);

  Field f;
  f.width = g;
  f.height = g;
  f.z.resize(static_cast<std::size_t>(g) * g);
  f.surface.resize(f.z.size());
#pragma omp parallel for schedule(static)
  for (int y = 0; y < g; ++y) {
    double v = (y + 0.5) / g;
    ProfilePoint p = profile.At(v);
    const Segment& seg = design.profile[p.segment];
    const Material& mat = design.materials[seg.material];
    std::uint32_t mat_seed = seed + 7919u * static_cast<std::uint32_t>(seg.material);
    for (int x = 0; x < g; ++x) {
      double u = (x + 0.5) / g;
      Relief relief = OrnamentAt(seg.ornament, u, p.t, p.width);
      SurfaceInput in{u, v, p.t, p.height + relief.height, relief.raised, p.width};
      Surface s = MaterialAt(mat, in, mat_seed);
      std::size_t i = static_cast<std::size_t>(y) * g + x;
      f.z[i] = (in.height + s.bump) * g * kDepth;
      f.surface[i] = s;
    }
  }
  return LightField(f, LightOptions{.supersample = ss});
}

}  // namespace obramka::datagen
