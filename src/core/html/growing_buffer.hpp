// GrowingBuffer: HTML collected whole in one buffer that doubles when it fills, with short
// pieces copied inline; it is kept and refilled, so its pages are touched once.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace zorvi::core {

class GrowingBuffer {
 public:
  void append(const char* bytes, std::size_t length) {
    if (length <= static_cast<std::size_t>(limit_ - end_)) {
      std::memcpy(end_, bytes, length);
      end_ += length;
      return;
    }
    append_after_growing(bytes, length);
  }

  // Empties the buffer and makes room for at least `capacity` bytes.
  void reset(std::size_t capacity) {
    if (capacity > static_cast<std::size_t>(limit_ - storage_.get())) replace_storage(capacity, 0);
    end_ = storage_.get();
  }

  std::string_view view() const {
    return {storage_.get(), static_cast<std::size_t>(end_ - storage_.get())};
  }

 private:
  [[gnu::noinline]] void append_after_growing(const char* bytes, std::size_t length) {
    const std::size_t size = view().size();
    const std::size_t capacity = static_cast<std::size_t>(limit_ - storage_.get());
    replace_storage(capacity * 2 > size + length ? capacity * 2 : size + length, size);
    std::memcpy(end_, bytes, length);
    end_ += length;
  }
  // New storage of `capacity` bytes holding the first `kept` bytes of the old.
  void replace_storage(std::size_t capacity, std::size_t kept) {
    std::unique_ptr<char[]> storage(new char[capacity]);
    if (kept != 0) std::memcpy(storage.get(), storage_.get(), kept);
    storage_ = std::move(storage);
    end_ = storage_.get() + kept;
    limit_ = storage_.get() + capacity;
  }

  std::unique_ptr<char[]> storage_;
  char* end_ = nullptr;
  char* limit_ = nullptr;
};

}  // namespace zorvi::core
