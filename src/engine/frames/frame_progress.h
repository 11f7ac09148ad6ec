#pragma once

// How far a long frame render has got, for the progress bar of its tab. The renderer reports
// the bar's position: 0 when it starts, then one more at each stage it has finished, held at
// the bar's maximum when a render has more stages than the bar has room for.

#include <algorithm>
#include <functional>

namespace obramka {

using FrameProgress = std::function<void(int position)>;

// The bars of the tabs: "Овальные" 0..13, "Сложные" 0..11, "Маски" 0..4.
inline constexpr int kOvalProgressMax = 13;
inline constexpr int kComplexProgressMax = 11;
inline constexpr int kMaskProgressMax = 4;

class ProgressSteps {
 public:
  ProgressSteps(const FrameProgress& report, int maximum) : report_(report), maximum_(maximum) {}

  // Position 0.
  void Start() {
    position_ = 0;
    Send();
  }
  // One stage more.
  void Advance() {
    ++position_;
    Send();
  }

 private:
  void Send() const {
    if (report_) report_(std::min(position_, maximum_));
  }

  const FrameProgress& report_;
  int maximum_;
  int position_ = 0;
};

}  // namespace obramka
