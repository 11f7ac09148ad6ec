#pragma once

#include <string>
#include <string_view>

namespace obramka {

// The program's text files are single-byte Windows-1251; inside the program text is UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);

// A character that Windows-1251 cannot hold becomes '?', so the file stays well-formed and the
// loss is visible. *lossy (when given) tells whether that happened.
std::string Utf8ToCp1251(std::string_view utf8, bool* lossy = nullptr);

}  // namespace obramka
