#include "engine/adjust/channel_tables.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace obramka {

ChannelTable IdentityTable() {
  ChannelTable table;
  for (int c = 0; c < 256; ++c) table[c] = static_cast<std::uint8_t>(c);
  return table;
}

ChannelTables IdentityTables() { return SameOnEveryChannel(IdentityTable()); }

ChannelTable Compose(const ChannelTable& first, const ChannelTable& then) {
  ChannelTable table;
  for (int c = 0; c < 256; ++c) table[c] = then[first[c]];
  return table;
}

ChannelTables SameOnEveryChannel(const ChannelTable& table) { return {table, table, table}; }

// Green and blue are looked up together in a 64K table of both (the two low bytes of a pixel),
// so a pixel costs two lookups instead of three; the table is worth building only for a large
// picture. Every pixel is independent, so the rows are shared out among the cores.
void ApplyChannelTables(const Bitmap32& src, const ChannelTables& tables, Bitmap32& dst) {
  if (&dst != &src) dst.SetSize(src.Width(), src.Height());
  const std::size_t n = src.PixelCount();
  const TColor32* s = src.Bits();
  // Every pixel of dst is written. When dst is src and shares its pixels, they stay readable
  // through `s` (another bitmap holds them) while dst gets memory of its own.
  TColor32* d = dst.OverwriteBits();
  if (n < (1u << 16)) {
    for (std::size_t i = 0; i < n; ++i) {
      const TColor32 c = s[i];
      d[i] = (c & 0xFF000000u) | (TColor32{tables.red[(c >> 16) & 0xFF]} << 16) |
             (TColor32{tables.green[(c >> 8) & 0xFF]} << 8) | tables.blue[c & 0xFF];
    }
    return;
  }
  std::vector<TColor32> red(256);
  for (int c = 0; c < 256; ++c) red[c] = TColor32{tables.red[c]} << 16;
  std::vector<std::uint16_t> green_blue(1 << 16);
  for (int g = 0; g < 256; ++g) {
    for (int b = 0; b < 256; ++b) {
      green_blue[(g << 8) | b] =
          static_cast<std::uint16_t>(tables.blue[b] | (tables.green[g] << 8));
    }
  }
  const TColor32* r = red.data();
  const std::uint16_t* gb = green_blue.data();
#pragma omp parallel for schedule(static)
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(n); ++i) {
    const TColor32 c = s[i];
    d[i] = (c & 0xFF000000u) | r[(c >> 16) & 0xFF] | gb[c & 0xFFFF];
  }
}

}  // namespace obramka
