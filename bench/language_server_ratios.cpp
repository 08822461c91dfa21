// The language server's document requests, timed side by side over pipes with the real
// program: each request's round trip against the time to publish diagnostics after the
// one-character change just before it, as medians of per-round ratios, so that a shared
// machine's load cancels out. With an earlier build (--before), both run in the same rounds.
// Also the resident memory the open document adds, against its size.
// Usage: language_server_ratios [--before SERVER] [--rounds N] SERVER DOC...
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// One running server, spoken to synchronously: every call waits for the message it causes.
class Server {
 public:
  explicit Server(const std::string& program) {
    int to_server[2];
    int from_server[2];
    if (pipe(to_server) != 0 || pipe(from_server) != 0) fail("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_server[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_server[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_server[1]);
    posix_spawn_file_actions_addclose(&actions, from_server[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
      fail("cannot start " + program);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(to_server[0]);
    close(from_server[1]);
    input_ = to_server[1];
    output_ = from_server[0];
  }
  ~Server() {
    close(input_);
    close(output_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void send(const Json& message) {
    const std::string body = message.dump();
    const std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (std::size_t sent = 0; sent < frame.size();) {
      const ssize_t wrote = write(input_, frame.data() + sent, frame.size() - sent);
      if (wrote <= 0) fail("the server stopped reading");
      sent += static_cast<std::size_t>(wrote);
    }
  }
  void request(int id, const std::string& method, Json params) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
  }
  void notify(const std::string& method, Json params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }

  // The next frame's body, unparsed: the time measured ends when its last byte has arrived.
  std::string receive() {
    std::size_t header_end;
    while ((header_end = buffer_.find("\r\n\r\n")) == std::string::npos) fill();
    const std::size_t at = buffer_.find("Content-Length: ");
    if (at == std::string::npos || at > header_end) fail("a frame without Content-Length");
    const std::size_t length = std::strtoull(buffer_.c_str() + at + 16, nullptr, 10);
    while (buffer_.size() < header_end + 4 + length) fill();
    std::string body = buffer_.substr(header_end + 4, length);
    buffer_.erase(0, header_end + 4 + length);
    return body;
  }

  // Resident memory in bytes, from /proc.
  std::size_t resident() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) << 10;
    }
    return 0;
  }

  [[noreturn]] static void fail(const std::string& problem) {
    std::fprintf(stderr, "language_server_ratios: %s\n", problem.c_str());
    std::exit(1);
  }

 private:
  void fill() {
    char piece[1 << 16];
    const ssize_t got = read(output_, piece, sizeof piece);
    if (got <= 0) fail("the server closed its output");
    buffer_.append(piece, static_cast<std::size_t>(got));
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
};

const std::string uri = "file:///bench.zv";

Json text_document() { return {{"uri", uri}}; }
Json position(std::size_t line, std::size_t character) {
  return {{"line", line}, {"character", character}};
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Server::fail("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t count_lines(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// What each round measures, in this order, after the change that each ratio is taken against.
enum Measure { change, tokens, delta, range, symbols, folding, measure_count };
constexpr const char* measure_names[measure_count] = {
    "publish diagnostics after a change", "semanticTokens/full", "semanticTokens/full/delta",
    "semanticTokens/range (100 lines)",   "documentSymbol",      "foldingRange"};
constexpr const char* goals[measure_count] = {"(the time)", "≤ 3 ×", "≤ 3 ×",
                                              "≤ 3 ×",      "≤ 3 ×", "≤ 3 ×"};

struct Sample {
  double seconds = 0;
  double ratio = 0;  // to the change just before
};

// One server with the document open, and the state of its rounds.
class Subject {
 public:
  Subject(const std::string& program, const std::string& text)
      : server_(program), lines_(count_lines(text)) {
    server_.request(1, "initialize", {{"capabilities", Json::object()}});
    server_.receive();
    server_.notify("initialized", Json::object());
    before_open_ = server_.resident();
    server_.notify("textDocument/didOpen",
                   {{"textDocument",
                     {{"uri", uri}, {"languageId", "zorvi"}, {"version", 1}, {"text", text}}}});
    server_.receive();
  }

  std::size_t resident_growth() const { return server_.resident() - before_open_; }

  // The resident memory each further open document adds, once it has been asked for its
  // tokens, symbols and folding ranges: the allocator reuses what the first one freed, so this
  // is what a document keeps.
  double further_document_growth(const std::string& text, int documents) {
    const std::size_t before = server_.resident();
    for (int d = 0; d < documents; ++d) {
      const std::string other = "file:///more" + std::to_string(d) + ".zv";
      server_.notify("textDocument/didOpen",
                     {{"textDocument",
                       {{"uri", other}, {"languageId", "zorvi"}, {"version", 1}, {"text", text}}}});
      server_.receive();
      for (const char* method : {"textDocument/semanticTokens/full", "textDocument/documentSymbol",
                                 "textDocument/foldingRange"}) {
        timed_request(method, {{"textDocument", {{"uri", other}}}});
      }
    }
    return static_cast<double>(server_.resident() - before) / documents;
  }

  // One round: the seconds of each measure and their ratio to the change before it, or nothing
  // for a request the server refuses. Each request comes right after a change of its own, as an
  // editor sends it, so that no request is answered from what an earlier one left behind.
  std::vector<std::optional<Sample>> round() {
    std::vector<std::optional<Sample>> samples(measure_count);
    std::vector<double> changes;
    const auto after_change = [&](Measure measure, const std::string& method, Json params) {
      changes.push_back(timed_change());
      std::string result_id;
      if (const auto seconds = timed_request(method, std::move(params), &result_id)) {
        samples[measure] = Sample{*seconds, *seconds / changes.back()};
      }
      return result_id;
    };
    const Json document{{"textDocument", text_document()}};
    const std::string full = after_change(tokens, "textDocument/semanticTokens/full", document);
    if (!full.empty()) {
      after_change(delta, "textDocument/semanticTokens/full/delta",
                   {{"textDocument", text_document()}, {"previousResultId", full}});
    }
    const std::size_t middle = lines_ / 2;
    after_change(range, "textDocument/semanticTokens/range",
                 {{"textDocument", text_document()},
                  {"range", {{"start", position(middle, 0)}, {"end", position(middle + 100, 0)}}}});
    after_change(symbols, "textDocument/documentSymbol", document);
    after_change(folding, "textDocument/foldingRange", document);
    std::sort(changes.begin(), changes.end());
    samples[change] = Sample{changes[changes.size() / 2], 1};
    return samples;
  }

 private:
  // Types a space at the start of the document's middle line, or takes it away again, and waits
  // for the diagnostics of the new version.
  double timed_change() {
    const std::size_t line = lines_ / 2;
    const Json edit =
        inserted_ ? Json{{"range", {{"start", position(line, 0)}, {"end", position(line, 1)}}},
                         {"text", ""}}
                  : Json{{"range", {{"start", position(line, 0)}, {"end", position(line, 0)}}},
                         {"text", " "}};
    inserted_ = !inserted_;
    const Clock::time_point start = Clock::now();
    server_.notify("textDocument/didChange",
                   {{"textDocument", {{"uri", uri}, {"version", ++version_}}},
                    {"contentChanges", Json::array({edit})}});
    const std::string body = server_.receive();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (body.find("publishDiagnostics") == std::string::npos) {
      Server::fail("expected diagnostics after a change");
    }
    return seconds;
  }

  std::optional<double> timed_request(const std::string& method, Json params,
                                      std::string* result_id = nullptr) {
    const int id = ++next_id_;
    const Clock::time_point start = Clock::now();
    server_.request(id, method, std::move(params));
    const std::string body = server_.receive();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Json answer = Json::parse(body);
    if (answer.value("id", -1) != id) Server::fail("an answer out of order to " + method);
    if (!answer.contains("result") || answer["result"].is_null()) return std::nullopt;
    if (result_id && answer["result"].is_object()) {
      *result_id = answer["result"].value("resultId", std::string());
    }
    return seconds;
  }

  Server server_;
  std::size_t lines_;
  std::size_t before_open_ = 0;
  bool inserted_ = false;
  std::int64_t version_ = 1;
  int next_id_ = 1;
  std::string result_id_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Per measure, over the rounds: the medians of its ratio to its change and of its time.
struct Figures {
  std::vector<std::vector<double>> ratios = std::vector<std::vector<double>>(measure_count);
  std::vector<std::vector<double>> seconds = std::vector<std::vector<double>>(measure_count);

  void add(const std::vector<std::optional<Sample>>& round) {
    for (int m = 0; m < measure_count; ++m) {
      if (!round[m]) continue;
      ratios[m].push_back(round[m]->ratio);
      seconds[m].push_back(round[m]->seconds);
    }
  }
  std::string cell(int m) const {
    if (ratios[m].empty()) return "–";
    char text[64];
    if (m == change) {
      std::snprintf(text, sizeof text, "%.2f ms", 1000 * median(seconds[m]));
    } else {
      std::snprintf(text, sizeof text, "%.2f × (%.2f ms)", median(ratios[m]),
                    1000 * median(seconds[m]));
    }
    return text;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string before_program;
  int rounds = 21;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  while (arguments.size() >= 2 && (arguments[0] == "--before" || arguments[0] == "--rounds")) {
    if (arguments[0] == "--before") before_program = arguments[1];
    if (arguments[0] == "--rounds") rounds = std::max(1, std::atoi(arguments[1].c_str()));
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  if (arguments.size() < 2) {
    std::fprintf(stderr,
                 "usage: language_server_ratios [--before SERVER] [--rounds N] SERVER DOC...\n");
    return 2;
  }
  for (std::size_t d = 1; d < arguments.size(); ++d) {
    const std::string text = read_file(arguments[d]);
    Subject after(arguments[0], text);
    std::optional<Subject> before;
    if (!before_program.empty()) before.emplace(before_program, text);
    Figures after_figures;
    Figures before_figures;
    // One warm-up round, not counted; then the servers take turns, each first in half the rounds.
    after.round();
    if (before) before->round();
    for (int r = 0; r < rounds; ++r) {
      if (before && r % 2) before_figures.add(before->round());
      after_figures.add(after.round());
      if (before && r % 2 == 0) before_figures.add(before->round());
    }

    std::printf("%s: %zu bytes, %zu lines, %d rounds\n\n", arguments[d].c_str(), text.size(),
                count_lines(text), rounds);
    std::printf("| request, against publishing diagnostics after a change | %safter | goal |\n",
                before ? "before | " : "");
    std::printf("|---|%s---|---|\n", before ? "---|" : "");
    for (int m = 0; m < measure_count; ++m) {
      std::printf("| %s | %s%s%s | %s |\n", measure_names[m],
                  before ? before_figures.cell(m).c_str() : "", before ? " | " : "",
                  after_figures.cell(m).c_str(), goals[m]);
    }
    const auto size = static_cast<double>(text.size());
    const auto memory = [&](Subject& subject) {
      const double first = static_cast<double>(subject.resident_growth()) / size;
      return std::make_pair(first, subject.further_document_growth(text, 4) / size);
    };
    std::printf(
        "\nresident memory against the document's size: the first open document, with "
        "what its rounds left behind; each further one\n");
    if (before) {
      const auto [first, further] = memory(*before);
      std::printf("before: %.2f ×; %.2f ×\n", first, further);
    }
    const auto [first, further] = memory(after);
    std::printf("after: %.2f ×; %.2f ×\n\n", first, further);
  }
  return 0;
}
