#include "formats/collada_zip/block_deflate.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <string.h>

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The buffer at least size long; false when there is no memory for it,
// which fails the block instead of ending the program from the helper
// thread.
bool grown(std::vector<unsigned char>& buffer, std::size_t size) {
  try {
    if (buffer.size() < size) buffer.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A sync flush ends a block with an empty stored block: a few bytes more
// than deflateBound allows for a finished stream.
constexpr std::size_t kFlushRoom = 64;

}  // namespace

// One block's input, deflater and output, reused from block to block. The
// fastest level is ISA-L's level 1, an order of magnitude faster than
// zlib's and packing model text tighter; the other levels are zlib's.
struct BlockDeflate::Slot {
  z_stream stream{};
  bool ready = false;
  std::unique_ptr<isal_zstream> fast;
  std::vector<unsigned char> fastLevel;  // ISA-L's level 1 tables
  std::vector<unsigned char> in;
  std::size_t length = 0;  // of the block's input
  std::vector<unsigned char> out;
  std::size_t outSize = 0;
  std::uint32_t crc = 0;
  bool ok = false;

  ~Slot() {
    if (ready && fast == nullptr) deflateEnd(&stream);
  }
};

BlockDeflate::BlockDeflate(std::uint64_t size, Read read, int level, std::size_t blockSize)
    : m_size(size),
      m_read(std::move(read)),
      m_blockSize(std::max<std::size_t>(blockSize, 1)),
      // An empty input still needs its one (empty) last block.
      m_blocks(std::max<std::uint64_t>((size + m_blockSize - 1) / m_blockSize, 1)),
      m_slots(std::make_unique<Slot[]>(2)) {
  for (int i = 0; i < 2; ++i) {
    Slot& slot = m_slots[i];
    if (level <= 1) {
      slot.fast = std::make_unique<isal_zstream>();
      slot.fastLevel.resize(ISAL_DEF_LVL1_DEFAULT);
      slot.ready = true;
      continue;
    }
    slot.ready = deflateInit2(&slot.stream, std::clamp(level, 1, 9), Z_DEFLATED, -MAX_WBITS, 8,
                              Z_DEFAULT_STRATEGY) == Z_OK;
  }
}

BlockDeflate::~BlockDeflate() = default;

bool BlockDeflate::read_block(Slot& slot, std::uint64_t index) {
  const std::uint64_t from = index * m_blockSize;
  slot.length = std::size_t(std::min<std::uint64_t>(m_blockSize, m_size - from));
  if (!grown(slot.in, slot.length)) return false;
  return slot.length == 0 || m_read(std::span<unsigned char>(slot.in.data(), slot.length));
}

bool BlockDeflate::deflate_block(Slot& slot, std::uint64_t index) const {
  slot.ok = false;
  slot.outSize = 0;
  if (!slot.ready) return false;
  slot.crc = std::uint32_t(libdeflate_crc32(0, slot.in.data(), slot.length));
  if (slot.fast) return slot.ok = deflate_fast(slot, index + 1 == m_blocks);
  if (deflateReset(&slot.stream) != Z_OK) return false;
  const std::size_t room = deflateBound(&slot.stream, uLong(slot.length)) + kFlushRoom;
  if (!grown(slot.out, room)) return false;
  const bool last = index + 1 == m_blocks;
  z_stream& z = slot.stream;
  z.next_in = slot.in.data();
  z.avail_in = uInt(slot.length);
  // The room holds the whole block: one call deflates and flushes it.
  for (;;) {
    z.next_out = slot.out.data() + slot.outSize;
    z.avail_out = uInt(slot.out.size() - slot.outSize);
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    slot.outSize = slot.out.size() - z.avail_out;
    if (result == Z_STREAM_END || (!last && result == Z_OK && z.avail_out > 0)) break;
    if ((result != Z_OK && result != Z_BUF_ERROR) || !grown(slot.out, slot.out.size() * 2))
      return false;
  }
  slot.ok = true;
  return true;
}

bool BlockDeflate::deflate_fast(Slot& slot, bool last) {
  // Stored blocks bound what a block can grow to.
  if (!grown(slot.out, slot.length + slot.length / 16 + kFlushRoom)) return false;
  isal_zstream& z = *slot.fast;
  isal_deflate_init(&z);
  z.level = 1;
  z.level_buf = slot.fastLevel.data();
  z.level_buf_size = std::uint32_t(slot.fastLevel.size());
  z.flush = last ? NO_FLUSH : SYNC_FLUSH;
  z.end_of_stream = last ? 1 : 0;
  z.next_in = slot.in.data();
  z.avail_in = std::uint32_t(slot.length);
  for (;;) {
    z.next_out = slot.out.data() + slot.outSize;
    z.avail_out = std::uint32_t(slot.out.size() - slot.outSize);
    if (isal_deflate(&z) != COMP_OK) return false;
    slot.outSize = slot.out.size() - z.avail_out;
    const bool done =
        last ? z.internal_state.state == ZSTATE_END : z.avail_in == 0 && z.avail_out > 0;
    if (done) return true;
    if (!grown(slot.out, slot.out.size() * 2)) return false;
  }
}

bool BlockDeflate::Next(std::span<const unsigned char>* piece) {
  *piece = {};
  if (m_next >= m_blocks) return true;
  Slot& first = m_slots[0];
  Slot& second = m_slots[1];
  const std::uint64_t index = m_next;
  const bool pair = index + 1 < m_blocks;
  if (!read_block(first, index) || (pair && !read_block(second, index + 1))) return false;
  if (pair) {
    // The second block on a thread of its own while this one does the first;
    // without a thread both are done here, with the same bytes.
    std::thread helper;
    try {
      helper = std::thread([this, &second, index] { deflate_block(second, index + 1); });
    } catch (const std::system_error&) {
      deflate_block(second, index + 1);
    }
    deflate_block(first, index);
    if (helper.joinable()) helper.join();
  } else {
    deflate_block(first, index);
  }
  if (!first.ok || (pair && !second.ok)) return false;
  m_crc = std::uint32_t(crc32_combine(m_crc, first.crc, z_off_t(first.length)));
  m_next = index + 1;
  if (pair) {
    // The two outputs joined in the first slot's buffer, in block order.
    if (first.out.size() < first.outSize + second.outSize)
      first.out.resize(first.outSize + second.outSize);
    std::copy_n(second.out.data(), second.outSize, first.out.data() + first.outSize);
    first.outSize += second.outSize;
    m_crc = std::uint32_t(crc32_combine(m_crc, second.crc, z_off_t(second.length)));
    m_next = index + 2;
  }
  *piece = std::span<const unsigned char>(first.out.data(), first.outSize);
  return true;
}

namespace {

// The empty stored block that a sync flush ends with, after its header's
// bits and the padding to a byte.
constexpr unsigned char kSyncMark[4] = {0x00, 0x00, 0xFF, 0xFF};
// An empty last block (fixed codes, at once its end): after a sync flush
// it ends the stream there.
constexpr unsigned char kLastBlock[2] = {0x03, 0x00};
// Below this many blocks a thread costs more than the half it saves.
constexpr std::size_t kInflateSplitBlocks = 4;

const unsigned char* find_mark(const unsigned char* from, const unsigned char* to) {
  return static_cast<const unsigned char*>(
      ::memmem(from, std::size_t(to - from), kSyncMark, sizeof kSyncMark));
}

using Inflater = std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>;

Inflater make_inflater() { return {libdeflate_alloc_decompressor(), libdeflate_free_decompressor}; }

// A whole stream inflated into exactly out.size() bytes, with their CRC-32.
bool inflate_exactly(libdeflate_decompressor* inflater, std::span<const unsigned char> in,
                     std::span<unsigned char> out, std::uint32_t* crc) {
  std::size_t got = 0;
  if (libdeflate_deflate_decompress(inflater, in.data(), in.size(), out.data(), out.size(), &got) !=
          LIBDEFLATE_SUCCESS ||
      got != out.size())
    return false;
  *crc = libdeflate_crc32(0, out.data(), out.size());
  return true;
}

}  // namespace

bool BlockInflate(std::span<const unsigned char> packed, std::span<unsigned char> out,
                  std::uint32_t* crc, std::size_t blockSize) {
  if (blockSize == 0 || out.size() / blockSize < kInflateSplitBlocks) return false;
  const unsigned char* begin = packed.data();
  const unsigned char* mark = find_mark(begin + packed.size() / 2, begin + packed.size());
  if (mark == nullptr) return false;
  const std::size_t cut = std::size_t(mark - begin) + sizeof kSyncMark;
  // The first half's blocks; a mark that is none makes the count too high,
  // and the halves then fail to come out exactly.
  std::uint64_t blocks = 0;
  for (const unsigned char* at = begin; (at = find_mark(at, begin + cut)) != nullptr;
       at += sizeof kSyncMark)
    ++blocks;
  if (blocks > out.size() / blockSize) return false;
  const std::size_t head = std::size_t(blocks) * blockSize;

  // The second half straight from the stream on a thread of its own; the
  // first ended by a last block, in a copy. Everything is allocated here,
  // so that the thread takes no memory arena of its own.
  const Inflater headInflater = make_inflater();
  const Inflater tailInflater = make_inflater();
  std::unique_ptr<unsigned char[]> first;
  try {
    first = std::make_unique_for_overwrite<unsigned char[]>(cut + sizeof kLastBlock);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (headInflater == nullptr || tailInflater == nullptr) return false;
  std::uint32_t tailCrc = 0;
  bool tailOk = false;
  std::thread helper;
  try {
    helper = std::thread([&] {
      tailOk =
          inflate_exactly(tailInflater.get(), packed.subspan(cut), out.subspan(head), &tailCrc);
    });
  } catch (const std::system_error&) {
    return false;
  }
  std::copy_n(begin, cut, first.get());
  std::copy_n(kLastBlock, sizeof kLastBlock, first.get() + cut);
  std::uint32_t headCrc = 0;
  const bool headOk = inflate_exactly(headInflater.get(), {first.get(), cut + sizeof kLastBlock},
                                      out.first(head), &headCrc);
  helper.join();
  if (!headOk || !tailOk) return false;
  *crc = std::uint32_t(crc32_combine(headCrc, tailCrc, z_off_t(out.size() - head)));
  return true;
}
