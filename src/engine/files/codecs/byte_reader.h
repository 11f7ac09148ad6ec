#pragma once

// Little-endian reads from a file held in memory. Every read is checked against the end of the
// bytes; a read that would pass it throws Error with the reader's "file is damaged" text, so a
// decoder can read field after field without counting bytes itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"

namespace obramka {

// Unchecked loads for loops whose bounds were checked once beforehand.
inline std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void StoreU16(std::uint16_t v, Bytes& out) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void StoreU32(std::uint32_t v, Bytes& out) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

class ByteReader {
 public:
  // `damaged` starts every error message, e.g. "Файл BMP повреждён".
  ByteReader(ByteSpan bytes, std::string_view damaged) : bytes_(bytes), damaged_(damaged) {}

  std::size_t size() const { return bytes_.size(); }
  ByteSpan bytes() const { return bytes_; }
  std::string_view damaged() const { return damaged_; }

  // True when [offset, offset + length) lies inside the bytes (no overflow).
  bool Has(std::size_t offset, std::size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  // Throws "<damaged>: <what> обрезан(ы)…" style errors through Fail unless Has().
  void Need(std::size_t offset, std::size_t length, std::string_view what) const {
    if (!Has(offset, length)) Fail(what);
  }

  std::uint8_t U8(std::size_t offset) const {
    Need(offset, 1, kTruncated);
    return bytes_[offset];
  }
  std::uint16_t U16(std::size_t offset) const {
    Need(offset, 2, kTruncated);
    return LoadU16(bytes_.data() + offset);
  }
  std::uint32_t U32(std::size_t offset) const {
    Need(offset, 4, kTruncated);
    return LoadU32(bytes_.data() + offset);
  }
  std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

  // The bytes [offset, offset + length), checked.
  ByteSpan Sub(std::size_t offset, std::size_t length) const {
    Need(offset, length, kTruncated);
    return bytes_.subspan(offset, length);
  }
  // Everything from offset on, checked.
  ByteSpan From(std::size_t offset) const {
    Need(offset, 0, kTruncated);
    return bytes_.subspan(offset);
  }

  [[noreturn]] void Fail(std::string_view reason) const {
    std::string message(damaged_);
    message += ": ";
    message += reason;
    message += '.';
    throw Error(message);
  }

  static constexpr std::string_view kTruncated = "файл обрезан";

 private:
  ByteSpan bytes_;
  std::string_view damaged_;
};

}  // namespace obramka
