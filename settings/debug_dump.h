// A developer's dump, switched by "Debug" / "DbgDump" of the program's
// settings: while it is on, every run writes one code-page-932 text file of
// indented lines, each headed by the class and function that dumped it. The
// setting is read once per run, at the first Dbg; while it is off, Dbg
// objects only count themselves.
#pragma once

#include "foundation/locks.h"

#include <cstdint>
#include <fstream>
#include <string>

class Dbg {
 public:
  // className: the run-time class name of the object being dumped (null or
  // empty for none).
  explicit Dbg(const wchar_t* className = nullptr);
  virtual ~Dbg();
  Dbg(const Dbg&) = delete;
  Dbg& operator=(const Dbg&) = delete;

  int SetTitle(const std::wstring& title);
  // One line each: the line head, then the value. Always 1.
  int Dump(const wchar_t* data);
  int Dump(int data);
  int Dump(double data);
  int Clear();
  // 0 while the dump is off; else the indentation, "<class>::" and
  // "[title]\t" as far as they are set, and 1.
  int MakeLineHead(std::wstring* lineHead);
  // The line in code page 932 ("_" for what it cannot hold), cut to 1023
  // bytes, then CR LF.
  int Out1Line(const std::wstring& str);
  int InitFistCall();
  int TermLastCall();
  int InitDebugOut();
  int TermDebugOut();
  int InitDebugWin();
  int TermDebugWin();

  std::wstring ClassName;
  std::wstring Title;

  // Live Dbg objects, the run's root object included.
  static std::int32_t Indent;
  // "Debug" / "DbgDump" as read at the run's first Dbg.
  static std::int32_t OutIsValid;
  static std::ofstream Out;
  // "Dbg::Out&Indent": guards Indent and Out.
  static _MutexS_ ME;

 private:
  struct RootTag {};
  explicit Dbg(RootTag);
  void Enter(const wchar_t* className);
  // Made with the run's first Dbg and gone at exit, so that the file stays
  // open for the whole run and is closed last.
  static Dbg& Root();
};

// A Dbg without object dumping one value; 1.
int DbgDump(const wchar_t* data);
int DbgDump(int data);
int DbgDump(double data);
