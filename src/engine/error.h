#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace obramka {

// The one error the engine throws. Its message is what the user reads: Russian where the
// program speaks Russian, with the platform's detail (file name, system reason) appended.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Text from outside (a file name, a name stored in a file) as a message shows it: control
// characters, a line break among them, are written as \n, \t or \xHH, so that the text stays on
// its line and cannot steer a terminal.
std::string ShownText(std::string_view text);

// The system's reason for a failed call (an errno value), in Russian, as a message names it.
std::string SystemReason(int error);
std::string SystemReason(const std::error_code& error);

}  // namespace obramka
