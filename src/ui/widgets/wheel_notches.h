#pragma once

// A mouse wheel counted in whole notches. A notch is 120 eighths of a degree; fine-grained
// wheels and touch pads send less at a time, which adds up until a notch is whole.

#include <QWheelEvent>

namespace obramka {

class WheelNotches {
 public:
  // Calls `notch(towards_user)` once for each whole notch the event completes. Qt counts a
  // turn away from the user as positive.
  template <typename OnNotch>
  void Take(const QWheelEvent& event, OnNotch&& notch) {
    remainder_ += event.angleDelta().y();
    while (remainder_ >= kNotch) {
      remainder_ -= kNotch;
      notch(false);
    }
    while (remainder_ <= -kNotch) {
      remainder_ += kNotch;
      notch(true);
    }
  }

 private:
  static constexpr int kNotch = 120;
  int remainder_ = 0;
};

}  // namespace obramka
