#pragma once

// The resolution a picture is meant to print at. A file says it in its own unit (dots per inch
// or per centimetre, pixels per metre); the program keeps dots per inch, as exactly as the file
// gave it.

namespace obramka {

struct Resolution {
  double x = 0;  // dots per inch across; 0: the file said nothing
  double y = 0;  // dots per inch down
  bool Known() const { return x > 0 && y > 0; }
  friend bool operator==(const Resolution&, const Resolution&) = default;
};

// The same resolution for both directions.
inline Resolution ResolutionOf(double dpi) { return Resolution{dpi, dpi}; }

}  // namespace obramka
