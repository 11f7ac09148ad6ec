/*
 * Turns outside text and errno values into parts of a user-facing message. ShownText copies text
 * byte by byte and escapes only control bytes. SystemReason maps common errno values to Russian
 * phrases and falls back to strerror for the rest. The error_code overload sends system and
 * generic codes through that same table and leaves any other category's message as that category
 * gives it.
 */
#include "engine/error.h"

#include <cerrno>
#include <cstring>

namespace obramka {

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Tested as unsigned, so bytes 0x80 and above (UTF-8 sequences) are neither below 0x20 nor
    // 0x7F and pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      // Two hex digits, high nibble first: byte 0x1B becomes \x1B.
      constexpr char kDigits[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string SystemReason(int error) {
  switch (error) {
    case ENOENT:
      return "нет такого файла или папки";
    case EACCES:
    case EPERM:
      return "нет прав доступа";
    case ENOSPC:
      return "на диске нет места";
    case EDQUOT:
      return "превышена дисковая квота";
    case EROFS:
      return "диск доступен только для чтения";
    case EISDIR:
      return "это папка";
    case ENOTDIR:
      return "часть пути не является папкой";
    case ENAMETOOLONG:
      return "слишком длинное имя файла";
    case EEXIST:
      return "файл уже существует";
    case ELOOP:
      return "слишком много символических ссылок";
    case EIO:
      return "ошибка ввода-вывода";
    case EFBIG:
      return "файл слишком велик";
    case ENOMEM:
      return "недостаточно памяти";
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case EBUSY:
    case ETXTBSY:
      return "файл занят";
    case EXDEV:
      return "файлы на разных дисках";
    case ENOTEMPTY:
      return "папка не пуста";
    case EINVAL:
      return "недопустимый аргумент";
    default:
      // Any errno not listed above gets the C library's own text for it.
      return std::strerror(error);
  }
}

std::string SystemReason(const std::error_code& error) {
  // Only these two categories hold errno values; a number from another category could match an
  // errno by chance, so it keeps its own message.
  if (error.category() == std::system_category() || error.category() == std::generic_category()) {
    return SystemReason(error.value());
  }
  return error.message();
}

}  // namespace obramka
