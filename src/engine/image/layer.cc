#include "engine/image/layer.h"

#include "engine/image/numeric.h"

namespace obramka {

Rect LayerRect(const FloatRect& location) {
  return Rect{RoundInt(location.left), RoundInt(location.top), RoundInt(location.right),
              RoundInt(location.bottom)};
}

}  // namespace obramka
