// Builds the library's messages that quote one value, such as a name as the caller wrote it.
#pragma once

#include <string>
#include <string_view>

namespace arglib {

// `before`, then `value` in double quotes, then `after`.
inline std::string quoted_message(std::string_view before, std::string_view value,
                                  std::string_view after) {
  std::string message;
  message.reserve(before.size() + value.size() + after.size() + 2);
  message.append(before).append(1, '"').append(value).append(1, '"').append(after);
  return message;
}

}  // namespace arglib
