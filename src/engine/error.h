#pragma once

#include <stdexcept>
#include <string>

namespace obramka {

// The one error the engine throws. Its message is what the user reads: Russian where the
// program speaks Russian, with the platform's detail (file name, system reason) appended.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace obramka
