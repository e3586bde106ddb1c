// The progress reporter that every long operation keeps on its stack: a text,
// a count and a bar drawn into pane 0 of the main window's status bar, or into
// the main window's title when it has no status bar. Reporters nest, and all
// live ones share one overall counter and maximum, which the bar and the count
// text show. Without a main window, or on a worker thread, they only count.
#pragma once

#include "foundation/early_message.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A list's size as a reporter maximum: sizes beyond what a maximum holds
// count as the largest one.
std::uint32_t ProgressMaxOf(std::size_t count);

// The counting part: the text, count and maximum of one reporter and the
// state shared by all of them. It draws nothing.
class MessageBase {
 public:
  explicit MessageBase(const wchar_t* msg = L"", std::uint32_t max = 0);
  virtual ~MessageBase();
  MessageBase(const MessageBase&) = delete;
  MessageBase& operator=(const MessageBase&) = delete;

  virtual bool Reset();
  // Returns true even when the maximum is refused.
  virtual bool SetBar(const wchar_t* msg, std::uint32_t max);
  // A maximum below 10 is refused: no bar, nothing added to the overall one.
  virtual bool SetBarMax(std::uint32_t max);
  // Stores the text without drawing it.
  virtual bool SetMessage(const wchar_t* msg);
  // One step of a loop; redraws only when the whole percentage changes, and
  // wraps to 0 past the maximum.
  virtual bool SetBarInc();
  // A count above the maximum is refused; redraws at most every 100 ms.
  virtual bool SetBarCount(std::uint32_t cnt);
  virtual std::uint32_t GetBarCount() const;
  virtual std::uint32_t GetBarMax() const;
  // Position of this reporter (0.0 to 1.0), or times m for a bar length.
  virtual std::uint32_t GetCountPos(std::uint32_t m) const;
  virtual double GetCountPos() const;
  // The same for the overall counter of all live reporters.
  virtual std::uint32_t GetCountR_Pos(std::uint32_t m) const;
  virtual double GetCountR_Pos() const;
  // "( 3 / 10 )"; the overall form is empty while the overall maximum is below 2.
  virtual std::wstring GetCountStr() const;
  virtual std::wstring GetCountR_Str() const;
  virtual bool Draw();

  static std::int32_t GetLevel();
  static void SetLevel(std::int32_t level);
  // Makes the next reporter an outermost one, which restarts the overall
  // counter, whatever reporters are live.
  static void ResetLevel();
  static void IncLevel();
  static void DecLevel();
  static std::uint32_t GetCounterR();
  static void SetCounterR(std::uint32_t counter);
  static void IncCounterR();
  static std::uint32_t GetCountMaxR();
  static void SetCountMaxR(std::uint32_t max);
  static double GetLastTick();
  static void SetLastTick(double tick);
  // True, and the redraw time taken, when 100 ms have passed since the last
  // throttled redraw of any reporter.
  static bool CheckDraw();

 protected:
  std::wstring Msg;
  std::uint32_t BarCount = 0;
  std::uint32_t BarMax = 0;
  bool Drawn = false;

  // Shared by every reporter of the process, also those made and stepped on
  // the worker threads of parallel loops: every change of a count is one
  // atomic operation, so none is lost.
  static std::atomic<std::int32_t> NestLevel;
  static std::atomic<std::uint32_t> R_Counter;
  static std::atomic<std::uint32_t> RMCounter;
  static std::atomic<double> Last_Tick;  // milliseconds of the system tick
};

// Draws into the status bar of the current host's main window, or into its
// title, on the user-interface thread.
class MessageMFC : public MessageBase {
 public:
  explicit MessageMFC(const wchar_t* msg = L"", std::uint32_t max = 0);
  ~MessageMFC() override;

  // Also clears what this reporter drew and restores the default bar colour.
  using MessageBase::SetBar;

  bool Reset() override;
  bool Draw() override;
  virtual bool SetBar(const wchar_t* msg, std::uint32_t max, std::uint32_t col);
  virtual bool SetBarColor(std::uint32_t col);
  virtual std::uint32_t GetBarColor() const;
  virtual bool DrawTitleBar();
  virtual bool DrawStatusBar();

  // Notes whether the main window has a status bar; true.
  static bool CheckStatusBar();

  static constexpr std::uint32_t DefaultBarColor = 0x00008000;  // dark green

 protected:
  std::wstring TitleText;  // the title before the first reporter drew into it
  std::uint32_t BarColor = DefaultBarColor;

  // Whether the main window had a status bar when last looked at on the
  // user-interface thread.
  static std::atomic<bool> StatusBar;
};

// How the reporters made as `Message` draw: in the suite's form above, or in
// the earlier form (early_message.h) that the viewer and the thumbnail maker
// are built with. A program chooses once at start; `MessageBase` and
// `MessageMFC` keep the suite's form whatever it chooses.
enum class MessageForm { Suite, Early };

// The older interface of the format readers and the image code. The colours
// of texts are accepted for their sake and not drawn. Its setters take the
// text as std::wstring; a literal with an int maximum and a colour matches
// the MessageMFC form as well, so pass one of the two exactly.
class Message : public MessageMFC {
 public:
  explicit Message(const std::wstring& msg = L"", std::uint32_t msgCF = 0,
                   std::uint32_t msgCB = 0x00FFFFFF);

  using MessageMFC::SetBar;
  using MessageMFC::SetMessage;

  // A non-empty text replaces this reporter's bar and is drawn at once.
  virtual std::int32_t SetMessage(const std::wstring& msg, std::uint32_t msgCF,
                                  std::uint32_t msgCB);
  // Shows the text, sounds the warning or error beep and pauses for timer ms.
  virtual std::int32_t SetWarning(const std::wstring& msg, std::uint32_t timer);
  virtual std::int32_t SetError(const std::wstring& msg, std::uint32_t timer);
  // barDraw is accepted and not used; 0 when the maximum is refused.
  virtual std::int32_t SetBar(std::int32_t max, std::int32_t barDraw, std::uint32_t barCF);
  virtual std::int32_t SetBar(const std::wstring& msg, std::int32_t max, std::int32_t barDraw,
                              std::uint32_t barCF);
  virtual std::int32_t SetBar(const std::wstring& msg, std::int32_t max, std::uint32_t barCF);

  // In the earlier form these hand the work to it.
  bool Reset() override;
  bool Draw() override;
  bool SetMessage(const wchar_t* msg) override;
  bool SetBar(const wchar_t* msg, std::uint32_t max) override;
  bool SetBar(const wchar_t* msg, std::uint32_t max, std::uint32_t col) override;
  bool SetBarMax(std::uint32_t max) override;
  bool SetBarInc() override;
  bool SetBarCount(std::uint32_t cnt) override;
  std::uint32_t GetBarCount() const override;
  std::uint32_t GetBarMax() const override;
  double GetCountPos() const override;
  using MessageMFC::GetCountPos;

  // Set before the first reporter is made; reporters made before keep theirs.
  static void SetForm(MessageForm form);
  static MessageForm GetForm();

 private:
  // The earlier form's reporter, when that is the program's form.
  std::unique_ptr<early::Message> early_;

  static std::atomic<MessageForm> Form;
};
