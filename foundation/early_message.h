// The earlier form of the progress reporter that the viewer and the
// thumbnail maker are built with: one text with optional colours and one
// bar in pane 0 of the main window's status bar, or, without a status bar,
// in the main window's title after its own title ("Orvane   Reading  (6/10)
// ■■■■"). Redraws of bars are throttled across all reporters of the process.
// The reporter of the shared library (`Message` in progress.h) is the later
// form; a program built with this one chooses it at start
// (`Message::SetForm`), and the library's reporters then draw through it.
#pragma once

#include <cstdint>
#include <string>

namespace early {

// The colour value that means "the default".
inline constexpr std::uint32_t kDefault = 0xFFFFFFFF;

class Message {
 public:
  explicit Message(const std::wstring& msg = L"", std::uint32_t msgCF = kDefault,
                   std::uint32_t msgCB = kDefault);
  Message(const Message& other);
  // Sets the text with the default colours; a copy of the reporter.
  Message operator=(const std::wstring& msg);
  virtual ~Message();

  virtual int SetMessage(const std::wstring& msg, std::uint32_t msgCF, std::uint32_t msgCB);
  // Red on white, or white on red, with a sound, then a pause of timer ms.
  virtual int SetWarning(const std::wstring& msg, std::uint32_t timer);
  virtual int SetError(const std::wstring& msg, std::uint32_t timer);
  // Empties the text and the bar and gives the pane (or the title) back.
  virtual int Reset();
  virtual int SetBar(int max, int barDraw, std::uint32_t barCF);
  virtual int SetBar(const std::wstring& msg, int max, int barDraw, std::uint32_t barCF);
  virtual int SetBar(int max, std::uint32_t barCF = kDefault);
  virtual int SetBar(const std::wstring& msg, int max, std::uint32_t barCF = kDefault);
  // The bar at (cnt + 1) of max, in percent folded back below 100.
  virtual int SetBarCount(int cnt);
  virtual int SetBarMax(int max);
  virtual int SetBarInc();
  virtual double GetBarPosition() const;
  virtual int GetBarCount() const { return count_; }
  virtual int GetBarMax() const { return max_; }
  virtual int Draw();

  // 1, and the time taken, when the redraw interval has passed since the
  // last accepted redraw of any reporter.
  static int CheckDraw();
  // The interval, 100 ms until a program sets it at start: the viewer from
  // its settings ("Message", "DrawTiming"), the thumbnail maker fixed.
  static void SetDrawInterval(std::uint32_t milliseconds);

  int Level() const { return level_; }
  int Position() const { return position_; }
  const std::wstring& Text() const { return text_; }

 private:
  // The text with the count and a square for every full 5 percent.
  std::wstring Line() const;

  std::wstring text_;
  std::uint32_t msgCF_ = kDefault;
  std::uint32_t msgCB_ = kDefault;
  std::uint32_t barCF_ = kDefault;
  int position_ = 0;
  int count_ = 0;
  int max_ = 0;
  int barDraw_ = 1;
  int level_ = 0;
  int drawn_ = 0;
  std::wstring title_;
};

}  // namespace early
