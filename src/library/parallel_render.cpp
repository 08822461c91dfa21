// The threads of render_in_parallel: workers take the next piece, compile it into a reused
// buffer of a small ring, and the calling thread writes the buffers out in source order. The
// ring bounds the memory, and a worker waits while the writing lags a whole ring behind.
#include "library/parallel_render.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "html/growing_buffer.hpp"
#include "html/html_writer.hpp"
#include "library/document_run.hpp"
#include "markup/parsers.hpp"
#include "markup/token_cursor.hpp"
#include "markup/utf8_scan.hpp"

namespace zorvi::library {
namespace {

// Where the piece that begins at `start` ends: just past the first blank line at least `size`
// bytes on, or at the source's end.
std::size_t piece_end(std::string_view source, std::size_t start, std::size_t size) {
  if (source.size() - start <= size) return source.size();
  const std::size_t blank = source.find("\n\n", start + size);
  return blank == std::string_view::npos ? source.size() : blank + 2;
}

struct Piece {
  core::GrowingBuffer html;
  bool compiled = false;
  bool usable = false;  // no error, and it ends between statements or at the source's end
  std::uint64_t statements = 0;
};

// Compiles one piece on its own into its buffer.
void compile_piece(std::string_view text, bool last, core::Output output, Piece& piece) {
  // Tags add about a tenth to ordinary prose; a quarter more avoids regrowth.
  piece.html.reset(text.size() + text.size() / 4);
  auto cursor = core::TokenCursor::open(text);
  core::BasicHtmlWriter<core::GrowingBuffer> writer(piece.html, output);
  auto parsed = core::parse_piece(cursor.value(), writer);
  piece.usable = parsed && (last || parsed.value().ends_between_statements);
  piece.statements = parsed ? parsed.value().statements : 0;
}

class ParallelRun {
 public:
  ParallelRun(std::string_view source, core::Output output, std::size_t piece_size,
              std::size_t ring_size)
      : source_(source), output_(output), piece_size_(piece_size), ring_(ring_size) {}

  // Starts the workers, writes every piece and waits for the workers.
  ParallelRender run(unsigned threads, zorvi_write_callback write, void* userdata) {
    std::vector<std::thread> workers;
    try {
      for (unsigned count = 0; count < threads; ++count) workers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for still work; none at all leaves it to the one-pass way.
    }
    const ParallelRender outcome =
        workers.empty() ? ParallelRender::Declined : write_in_order(write, userdata);
    for (std::thread& worker : workers) worker.join();
    return outcome;
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      slot_freed_.wait(lock, [this] {
        return abandoned_ || next_start_ == source_.size() || next_index_ < written_ + ring_.size();
      });
      if (abandoned_ || next_start_ == source_.size()) return;
      const std::size_t index = next_index_++;
      const std::size_t start = next_start_;
      next_start_ = piece_end(source_, start, piece_size_);
      const bool last = next_start_ == source_.size();
      // The workers waiting for a slot have nothing left to take.
      if (last) slot_freed_.notify_all();
      const std::string_view text = source_.substr(start, next_start_ - start);
      Piece& piece = ring_[index % ring_.size()];
      lock.unlock();
      try {
        compile_piece(text, last, output_, piece);
      } catch (const std::bad_alloc&) {
        // The one-pass way needs less memory than the buffers of many pieces.
        lock.lock();
        abandon();
        return;
      }
      lock.lock();
      piece.compiled = true;
      piece_compiled_.notify_one();  // only the writer waits for pieces
    }
  }

  ParallelRender write_in_order(zorvi_write_callback write, void* userdata) {
    std::uint64_t statements = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      Piece& piece = ring_[written_ % ring_.size()];
      piece_compiled_.wait(lock, [&] {
        return abandoned_ || (written_ < next_index_ && piece.compiled) ||
               (next_start_ == source_.size() && written_ == next_index_);
      });
      if (abandoned_) return ParallelRender::Declined;
      if (written_ == next_index_) break;
      if (!piece.usable) {
        abandon();
        return ParallelRender::Declined;
      }
      statements += piece.statements;
      lock.unlock();
      const std::string_view html = piece.html.view();
      const bool stopped = !html.empty() && write(html.data(), html.size(), userdata) != 0;
      lock.lock();
      if (stopped) {
        abandon();
        return ParallelRender::Stopped;
      }
      piece.compiled = false;
      ++written_;
      slot_freed_.notify_one();
    }
    // Only line breaks: the one-pass way gives that error.
    return statements == 0 ? ParallelRender::Declined : ParallelRender::Rendered;
  }

  // Called with the lock held: every thread stops at its next look at the shared state.
  void abandon() {
    abandoned_ = true;
    slot_freed_.notify_all();
    piece_compiled_.notify_all();
  }

  const std::string_view source_;
  const core::Output output_;
  const std::size_t piece_size_;

  std::mutex mutex_;
  std::condition_variable slot_freed_;      // workers wait for a slot of the ring
  std::condition_variable piece_compiled_;  // the writer waits for the next piece
  std::vector<Piece> ring_;                 // piece i in ring_[i % size]
  std::size_t next_start_ = 0;              // where the next piece to take begins
  std::size_t next_index_ = 0;              // how many pieces have been taken
  std::size_t written_ = 0;                 // how many pieces have been written, in order
  bool abandoned_ = false;
};

}  // namespace

ParallelRender render_in_parallel(std::string_view source, unsigned options,
                                  zorvi_write_callback write, void* userdata,
                                  const ParallelLayout& layout) {
  const std::size_t piece_size = std::max<std::size_t>(layout.piece_size, 1);
  if (piece_end(source, 0, piece_size) == source.size()) return ParallelRender::Declined;
  if ((options & ZORVI_OPT_VALID_UTF8) == 0 &&
      core::first_invalid_utf8(source) != std::string_view::npos) {
    return ParallelRender::Declined;
  }
  std::size_t threads = layout.threads;
  if (threads == 0)
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxRenderThreads);
  // Two buffers a worker: one it fills while the other waits to be written.
  const std::size_t ring_size =
      std::clamp<std::size_t>(source.size() / piece_size / 16, 2, threads * 2);
  threads = std::min(threads, ring_size);
  ParallelRun run(source, output_of(options), piece_size, ring_size);
  return run.run(static_cast<unsigned>(threads), write, userdata);
}

}  // namespace zorvi::library
