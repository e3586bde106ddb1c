// The enhanced-metafile recording context: every call made on it becomes
// EMF records (objects, modes, shapes, paths, clipping, text with the
// advances of our layout, bitmaps), and the picture's bounds are the box of
// what was drawn. It answers queries as its reference device (a 96-DPI
// display) does. Bytes() gives the whole file at any time; Save writes it.
#pragma once

#include "platform/emf_records.h"
#include "platform/recording_dc.h"
#include "platform/shared_file.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class EmfRecordingDC : public RecordingDC {
 public:
  // The display that recordings take as reference device: 1920 x 1080
  // pixels at 96 DPI.
  static DeviceCaps ReferenceDevice();

  // `description` is the header's text (application, NUL, title, two NULs
  // by convention). `frame` (0.01 mm, inclusive) is the picture's frame;
  // an empty one takes the frame from the bounds of what was drawn.
  explicit EmfRecordingDC(std::wstring_view description = {}, const Rect& frame = {});

  // The file: header, the records so far, the deletion of the objects made
  // and EOF.
  std::vector<std::uint8_t> Bytes() const;
  // Writes Bytes() to `path`; the old file stays unless the new one was
  // written whole.
  bool Save(const std::wstring& path, Durability durability = Durability::synced) const;
  // The header as Bytes() writes it.
  emf::Header GetHeader() const;

 protected:
  void Note(const DcCall& call) override;
  bool NotesTextBoxLines() const override { return true; }
  // Smooth fills have no record of their own: their antialiased pixels are
  // blended in as a bitmap.
  void DeviceFillSmooth(const std::vector<std::vector<PointF>>& figures,
                        const LinearGradient& gradient) override;

 private:
  enum Kind { kPen, kBrush, kFont };
  using Selection = std::array<std::uint32_t, 3>;

  void Simple(std::uint32_t type, std::initializer_list<std::int32_t> values);
  void Points(std::uint32_t type16, std::uint32_t type32, const std::vector<Point>& points,
              const std::vector<int>& counts, bool with_counts);
  // The handle of an object made by the create record `payload` (without
  // its handle), written when no live object has the same payload.
  std::uint32_t Acquire(std::uint32_t type, const std::string& payload);
  void Select(Kind kind, int stock, std::uint32_t create_type, const std::string& payload);
  void SelectHandle(std::uint32_t handle);
  // Deletes the objects that are neither selected nor kept by a saved state.
  void Sweep();
  void Text(const DcCall& call, bool given_advances);
  void Blit(const DcCall& call);
  // A blit record into `dest`: with the DIB's pixels (sx, sy, swidth,
  // sheight) or, without bits, a pattern operation.
  void Dib(std::uint32_t type, const Rect& dest, const DibView& dib, int sx, int sy, int swidth,
           int sheight, std::uint32_t rop_or_blend);
  // The clipping area as it now is, by RGN_COPY.
  void ClipRegion();
  // An ExtSelectClipRgn call as given: its mode and region.
  void ClipRegion(const DcCall& call);
  void DrawnRegion(const DcCall& call);

  std::string description_;  // UTF-16LE
  Rect frame_;
  emf::Bytes records_;
  std::uint32_t count_ = 0;
  // Live objects: the create payload of each handle (empty when free).
  std::vector<std::string> objects_ = std::vector<std::string>(1);
  std::unordered_map<std::string, std::uint32_t> by_payload_;
  Selection selected_{};  // 0: a stock object
  std::vector<Selection> saved_;
};

}  // namespace platform
