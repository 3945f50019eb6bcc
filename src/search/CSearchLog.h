// The search player's log: the text that describes every search. The library
// opens no file; the text is discarded unless the host attaches an output
// stream or a line callback. Written only by the thread running the search.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace KR_NS {

class CSearchLog : public std::ostream {
 public:
  // Receives each finished line, without its newline.
  using LineCallback = std::function<void(const std::string& line)>;

  CSearchLog() : std::ostream(nullptr) {}
  CSearchLog(const CSearchLog&) = delete;
  CSearchLog& operator=(const CSearchLog&) = delete;

  // Sends the text to out (not owned; null discards it again).
  void AttachStream(std::ostream* out) {
    Lines.Callback = nullptr;
    rdbuf(out ? out->rdbuf() : nullptr);
    clear();
  }
  // Sends every line to callback (empty discards the text again).
  void AttachCallback(LineCallback callback) {
    Lines.Pending.clear();
    Lines.Callback = std::move(callback);
    rdbuf(Lines.Callback ? &Lines : nullptr);
    clear();
  }
  // Whether text written now goes anywhere; callers skip work that only
  // produces log text when it does not.
  bool Enabled() const { return rdbuf() != nullptr; }

 private:
  class LineBuffer : public std::streambuf {
   public:
    LineCallback Callback;
    std::string Pending;

   protected:
    int_type overflow(int_type ch) override {
      if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
      if (ch == '\n') {
        Callback(Pending);
        Pending.clear();
      } else {
        Pending += static_cast<char>(ch);
      }
      return ch;
    }
  };

  LineBuffer Lines;
};

}  // namespace KR_NS
