// PieceBuffer: a fixed buffer that hands the HTML to a callback each time it fills, so that
// output of any length is never held whole. Short pieces are copied in inline; one that does
// not fit goes out after what the buffer holds, without a copy when it is larger than the buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

namespace zorvi::core {

class PieceBuffer {
 public:
  // Takes the bytes; non-zero asks for no more.
  using Write = int (*)(const char* bytes, std::size_t length, void* userdata);

  PieceBuffer(std::size_t capacity, Write write, void* userdata)
      : storage_(new char[capacity]),
        end_(storage_.get()),
        limit_(storage_.get() + capacity),
        write_(write),
        userdata_(userdata) {}

  void append(const char* bytes, std::size_t length) {
    if (length <= static_cast<std::size_t>(limit_ - end_)) {
      std::memcpy(end_, bytes, length);
      end_ += length;
      return;
    }
    append_past_the_end(bytes, length);
  }

  // Hands over what is left; false when the callback stopped the output at any point.
  bool finish() {
    flush();
    return !stopped_;
  }

 private:
  void flush() {
    hand_over(storage_.get(), static_cast<std::size_t>(end_ - storage_.get()));
    end_ = storage_.get();
  }
  void hand_over(const char* bytes, std::size_t length) {
    if (!stopped_ && length != 0 && write_(bytes, length, userdata_) != 0) stopped_ = true;
  }
  [[gnu::noinline]] void append_past_the_end(const char* bytes, std::size_t length) {
    flush();
    if (length >= static_cast<std::size_t>(limit_ - end_)) {
      hand_over(bytes, length);
      return;
    }
    std::memcpy(end_, bytes, length);
    end_ += length;
  }

  std::unique_ptr<char[]> storage_;
  char* end_;
  char* limit_;
  Write write_;
  void* userdata_;
  bool stopped_ = false;
};

}  // namespace zorvi::core
