// JSON text written straight into a string, for results of many numbers (semantic tokens,
// symbols, folding ranges), where a tree of one node per number would cost more than the
// work that found them. Strings still go through nlohmann-json, which escapes them.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "transport/json_rpc.hpp"

namespace zorvi::language_server::protocol {

class JsonText {
 public:
  void reserve(std::size_t size) { text_.reserve(size); }
  JsonText& raw(std::string_view text) {
    text_.append(text);
    return *this;
  }
  JsonText& number(std::uint64_t value) {
    char digits[20];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, written.ptr);
    return *this;
  }
  // A string value; text that is not UTF-8 is written with replacement characters. Printable
  // ASCII without quotes or backslashes, the common case, needs no escaping.
  JsonText& string(std::string_view value) {
    bool plain = true;
    for (const char c : value) {
      plain = plain && c >= 0x20 && c != '"' && c != '\\' && c != 0x7F;
    }
    if (plain) {
      text_.push_back('"');
      text_.append(value);
      text_.push_back('"');
      return *this;
    }
    return raw(
        transport::Json(value).dump(-1, ' ', false, transport::Json::error_handler_t::replace));
  }
  // The numbers as a JSON array.
  template <typename Numbers>
  JsonText& array(const Numbers& numbers) {
    text_.reserve(text_.size() + 6 * numbers.size() + 2);
    text_.push_back('[');
    bool first = true;
    for (const auto value : numbers) {
      if (!first) text_.push_back(',');
      first = false;
      number(value);
    }
    text_.push_back(']');
    return *this;
  }

  bool ends_with(char c) const { return !text_.empty() && text_.back() == c; }

  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace zorvi::language_server::protocol
