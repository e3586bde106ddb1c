// Number texts shared by every writer and reader of the suite: doubles with
// width, precision and notation, integers in any radix from 2 to 36, and the
// small parsers that read them back. Every text is the same under any locale
// (period as decimal point, no digit grouping).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Doubles. f_ is a std::ios_base format-flag word (pass std::ios_base::fixed
// for fixed notation); 0 keeps the general notation. The notation, sign,
// case and alignment flags are honoured. With any flag set, a magnitude above
// 1e50 switches to scientific notation so that fixed texts stay short.
std::wstring To_tstring(double v, int w, int p, unsigned f_);
std::wstring To_tstring_f(double v, int w, int p);
// Replaces the trailing zeros of the fraction (and a period left alone) by
// sp; sp 0 cuts them off, a blank keeps columns aligned.
std::wstring To_tstring_rz(const std::wstring& str, wchar_t sp);
// Fixed notation with at most p decimals and no trailing zeros.
std::wstring To_tstring_rz(double v, int w, int p);

// The byte form of To_tstring_rz(v, 0, p) for writers that fill their own
// buffers: at most kPutRzRoom bytes at `out`, p from 0 to kPutRzMaxPrecision
// (a negative p means 6). Returns the end of the text.
inline constexpr int kPutRzMaxPrecision = 20;
inline constexpr std::size_t kPutRzRoom = 80;
char* Put_rz(char* out, double v, int p);

// Integers. Digits above 9 are 'a' to 'z'; no radix prefix is written. The
// radix is bounded to 2..36.
std::wstring utot(std::uint64_t val_, unsigned radix_);
// is_neg != 0 writes a minus sign and the magnitude of val_ taken as signed.
std::wstring x32tot(std::uint32_t val_, unsigned radix_, int is_neg);
std::wstring x64tot(std::uint64_t val_, unsigned radix_, int is_neg);
std::wstring u32tot(std::uint32_t value, int radix);
std::wstring u64tot(std::uint64_t value, int radix);
// A minus sign only in radix 10; other radices show the two's-complement bits.
std::wstring i32tot(std::int32_t value, int radix);
std::wstring i64tot(std::int64_t value, int radix);
std::wstring To_tstring(unsigned char v, int r);
std::wstring To_tstring(short v, int r);
std::wstring To_tstring(int v, int r);
// 64-bit signed values (a negative one shows 64 bits outside radix 10).
std::wstring To_tstring(long v, int r);
std::wstring To_tstring(unsigned short v, int r);
std::wstring To_tstring(unsigned int v, int r);
std::wstring To_tstring(unsigned long v, int r);
// Left-padded with '0' to at least len characters; never cut.
std::wstring u32to0t(std::uint32_t value, int radix, int len);

// Older formatters.
std::wstring ToString(int value);
// precision significant digits; magnitudes below 1 in fixed notation with
// precision decimals, trailing zeros removed.
std::wstring ToString(double value, int precision);
// Its byte form for writers that fill their own buffers: at most
// kPutToStringRoom bytes at `out`, precision from 0 to
// kPutToStringMaxPrecision (a negative one means 6). Returns the end of the
// text.
inline constexpr int kPutToStringMaxPrecision = 40;
inline constexpr std::size_t kPutToStringRoom = 360;
char* Put_ToString(char* out, double value, int precision);
std::wstring ItoT(int value, int radix);
// Hexadecimal dumps: "%04x  " per word, "%02x " per byte, "%08x    " per
// 32-bit value.
std::wstring ToStringA(const std::vector<std::uint16_t>& value);
std::wstring ToStringA(const std::vector<std::uint8_t>& value);
std::wstring ToStringA(const std::vector<std::uint32_t>& value);

// Parsers: leading white space skipped, the longest number at the start
// read, 0 when there is none.
// Decimal; saturates at the 32-bit limits.
std::int32_t ttoi4(const std::wstring& str);
std::int32_t ttoi4(const wchar_t* str);
// base 0 detects a 0x or 0 prefix; a minus sign negates modulo 2^32; an
// out-of-range value gives 0xffffffff; an invalid base gives 0.
std::uint32_t ttou4(const std::wstring& str, int base);
std::int32_t ttoi4(std::wstring_view str);
// "10.0.19041.1" gives 10.0; overflow gives an infinity, underflow 0.
double ttod(const wchar_t* str);
double ttod(const std::wstring& str);
double ttod(std::wstring_view str);
// The same reading of bytes, for readers that parse their file in place:
// *end (when end is not null) receives the end of the number read, or
// `first` when there is none.
double ttod(const char* first, const char* last, const char** end);
