// A large member's raw deflate stream made on two threads. The bytes are cut
// into blocks of a fixed size, each deflated on its own (no window carried
// over) and ended at a byte boundary by a sync flush, the last one finished:
// joined in order they are one stream that any inflater reads whole. Which
// thread deflates which block changes nothing, so the output depends on the
// bytes, the level and the block size alone (at the fastest level ISA-L may
// also pick other matches on another kind of processor). Such a stream is
// also inflated on two threads, a half each (BlockInflate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// Large enough that the window lost at each cut costs nothing to speak of.
inline constexpr std::size_t kDeflateBlock = std::size_t{1} << 20;

class BlockDeflate {
 public:
  // Fills the span with the next bytes of the input; false when it cannot.
  using Read = std::function<bool(std::span<unsigned char> into)>;

  // Deflates the size bytes that read gives, in order; level 1 to 9, the
  // first by another deflater than the rest (see Slot).
  BlockDeflate(std::uint64_t size, Read read, int level, std::size_t blockSize = kDeflateBlock);
  ~BlockDeflate();
  BlockDeflate(const BlockDeflate&) = delete;
  BlockDeflate& operator=(const BlockDeflate&) = delete;

  // The next bytes of the stream (two blocks' worth), valid until the next
  // call; empty after the last. False with nothing when reading or
  // deflating failed.
  bool Next(std::span<const unsigned char>* piece);
  // The CRC-32 of the bytes deflated so far: of all of them once Next gave
  // the empty piece.
  std::uint32_t Crc() const { return m_crc; }

 private:
  struct Slot;
  bool read_block(Slot& slot, std::uint64_t index);
  bool deflate_block(Slot& slot, std::uint64_t index) const;
  static bool deflate_fast(Slot& slot, bool last);

  std::uint64_t m_size;
  Read m_read;
  std::size_t m_blockSize;
  std::uint64_t m_blocks;
  std::uint64_t m_next = 0;  // the first block not yet deflated
  std::uint32_t m_crc = 0;
  std::unique_ptr<Slot[]> m_slots;
};

// Inflates a stream that BlockDeflate made with blockSize into exactly
// out.size() bytes, the two halves at once: the stream is cut after a sync
// flush near its middle, where the blocks before it give blockSize bytes
// each. Gives the CRC-32 of the bytes; false when the stream does not cut
// so (a small one, or one another deflater made), and then the caller
// inflates it whole, as it does where the CRC-32 is not the one expected.
bool BlockInflate(std::span<const unsigned char> packed, std::span<unsigned char> out,
                  std::uint32_t* crc, std::size_t blockSize = kDeflateBlock);
