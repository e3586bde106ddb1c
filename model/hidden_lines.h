// Hidden-line removal: the parts of a 3D drawing seen from one view become
// two drawings of lines, the visible and the hidden ones. PartsCnv is one
// part with the work data of a projection (its positions projected, every
// face's outline points, box and unit normal, the ridge marks); it types
// the ridges that form the part's outline in this view and cuts a segment
// where front faces cover it. PartsCnvA converts all parts of a drawing
// together, so that they hide one another.
//
// Projected coordinates throughout: x across the view, z upward, y the
// depth, growing away from the viewer. A front face is one whose unit
// normal has a y below -1e-6; only front faces hide anything.
//
// A segment is cut into pieces by parameters from 0 (its start p1) to 1
// (its end p2), ascending; flags[i] is 1 when the piece from params[i] to
// params[i + 1] is visible and 0 when it is hidden, the last flag repeating
// the one before it.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "geometry/eye.h"
#include "geometry/point.h"
#include "geometry/point_array.h"
#include "model/box_grid.h"
#include "model/parts_array.h"

using CutParams = std::vector<double>;
using CutFlags = std::vector<std::int32_t>;

class PartsCnv : public Parts1 {
 public:
  // Styles 0 (visible) and 2 (hidden); the work data starts empty in every
  // constructor and after every assignment.
  PartsCnv();
  explicit PartsCnv(const Parts1& parts);
  PartsCnv(const PartsCnv& other);
  PartsCnv(PartsCnv&& other) noexcept = default;
  PartsCnv& operator=(const PartsCnv& other);
  PartsCnv& operator=(PartsCnv&& other) noexcept = default;
  ~PartsCnv() override;

  // The drawing content (positions and elements) of parts replaces this
  // part's; pen, brush, hatch and layer stay, the styles go back to 0 and 2.
  PartsCnv& SetParts(const Parts1& parts);

  // ---- Preparation for a projection

  // Empties the work data and projects the positions; Make2d's result.
  virtual int Project(const Prj& prj);
  // The marks and the face data are rebuilt unless they belong to prj's
  // eye already and have one entry per ridge or face.
  virtual int ResetEdgeMarks(const Prj& prj);
  virtual int MakeFaceData(const Prj& prj);
  // Fills the missing ridge numbers of the faces.
  int MakeFaceEdge();
  // Types the ridges on the sides of front faces for this view ('w' where
  // exactly one of the two faces is a front face, 'h' otherwise; 'N' and
  // 'e' stay) and appends a ridge for every such side without one. drawn,
  // when given, receives the ridges classified, as the hidden view shows
  // them (see DrawHidden).
  virtual int MakeOutline(PartsA* drawn = nullptr);

  // ---- Conversion of the part alone (it hides only itself)

  // Project, ResetEdgeMarks, MakeFaceData, MakeFaceEdge, MakeOutline and
  // RemoveHiddenLines.
  virtual PartsA Convert(const Prj& prj);
  // Every ridge to draw cut against the part's own faces: element 0 the
  // hidden lines (hidden style), element 1 the visible ones, in ridge order.
  virtual PartsA RemoveHiddenLines();
  // One ridge; empty once the ridge is marked done.
  virtual PartsA ConvertEdge(int edge);

  // ---- Cutting one segment

  // 0 when every piece is hidden by the part's own front faces.
  virtual int CutBySelf(const P3& p1, const P3& p2, CutParams* params, CutFlags* flags) const;
  virtual int CutEdgeBySelf(int edge, CutParams* params, CutFlags* flags) const;
  // Clears the flags of the pieces that front faces of this part hide; 0
  // when afterwards every piece is hidden.
  virtual int HideSegment(const P3& p1, const P3& p2, CutParams* params, CutFlags* flags) const;
  // Element 0 the hidden pieces, element 1 the visible ones, as lines.
  virtual PartsA MakeSegments(const P3& p1, const P3& p2, const CutParams& params,
                              const CutFlags& flags) const;
  virtual PartsA MakeEdgeSegments(int edge, const CutParams& params, const CutFlags& flags) const;
  // Appends the parameters where the segment crosses the face's outline
  // (and its plane), with 0 and 1, sorted and thinned.
  virtual int CrossFace(const P3& p1, const P3& p2, int face, CutParams* params) const;
  // Adds the parameters of every front face of this part near the segment.
  virtual int CrossPart(const P3& p1, const P3& p2, CutParams* params) const;
  // Whether p1-p2 is one of the face's sides (exactly, either way).
  virtual bool IsFaceSide(const P3& p1, const P3& p2, int face) const;
  virtual int HideByFace(const P3& p1, const P3& p2, int face, const CutParams& params,
                         CutFlags* flags) const;
  // 1 when the face does not hide the point.
  virtual int IsVisibleAt(int face, const P3& m) const;
  // 1 when (x, z) lies inside or on the face's outline (its fan of
  // triangles about the first point).
  virtual int IsInFace(int face, double x, double z) const;
  // Merges a cut of the segment into another cut of it: pieces hidden in
  // either stay hidden where their parameters meet.
  virtual int MergeCuts(const CutParams& params, const CutFlags& flags, CutParams* merged,
                        CutFlags* mergedFlags) const;
  // Merges params into merged, ascending, dropping entries within 1e-7 of
  // the one before them.
  virtual int MergeParams(const CutParams& params, CutParams* merged) const;

  // ---- Styles and the hidden view

  virtual int SetVisibleStyle(int style);
  virtual int SetHiddenStyle(int style);
  virtual int GetVisibleStyle() const { return visibleStyle; }
  virtual int GetHiddenStyle() const { return hiddenStyle; }

  // What the part's hidden view shows for prj, as lines in projected
  // coordinates (x and z are the picture), one part per run of lines of one
  // pen: pen style, width (in device pixels) and colour. The faces' open
  // outlines, the classified ridges, then the ridges on front faces and the
  // other drawn ridges cut against the part itself. Nothing when the part's
  // faces are switched off. The marks are cleared first, so every call
  // draws the same.
  virtual int DrawHidden(PartsA* drawn, const Prj& prj);
  // One cut segment as the view shows it: the whole segment thick when it
  // is one visible piece, else its pieces, solid when visible and dashed
  // when hidden.
  virtual int DrawSegments(PartsA* drawn, const P3& p1, const P3& p2, const CutParams& params,
                           const CutFlags& flags) const;
  virtual int DrawEdgeSegments(PartsA* drawn, int edge, const CutParams& params,
                               const CutFlags& flags) const;

  // ---- Work data (zero values for numbers outside the lists)

  P3A GetFacePoints2d(int face) const;
  P3 GetFaceNormal2d(int face) const;
  // Smallest x, smallest z, largest x, largest z.
  R4 GetFaceBox2d(int face) const;
  // The smallest (nearest) or largest y of the face; -FLT_MAX or FLT_MAX
  // for a bad number.
  double GetFaceDepth(int face, bool nearest) const;
  R4 GetExtent2d() const;
  double GetDepth(bool nearest) const;
  // The projected ends of the ridge; empty for a bad number.
  P3A GetEdgePoints2d(int edge) const;
  bool IsFrontFace(int face) const;

  // Whether the faces near a segment are found through a grid of their
  // boxes (the default) or by walking every face; both give the same.
  void SetUseGrid(bool on) { useGrid = on; }
  bool GetUseGrid() const { return useGrid; }

 private:
  friend class PartsCnvA;
  // The work data of one face besides its box: its depths, its unit
  // normal, and where its points start (and, for a front face while
  // sidesReady, its sides). A cache line each.
  struct alignas(64) FaceWork {
    double nearest = 0.0;
    double farthest = 0.0;
    P3 normal;
    std::int64_t points = 0;
    std::int64_t sides = -1;
    std::int32_t count = 0;
    bool front = false;
  };
  // The lines of one cut segment, hidden and visible, in drawing order.
  struct Pieces {
    std::vector<std::pair<P3, P3>> hidden;
    std::vector<std::pair<P3, P3>> visible;
    void Clear() {
      hidden.clear();
      visible.clear();
    }
  };

  // MakeFaceData, with the grid of the front faces' boxes or without.
  int PrepareFaceData(const Prj& prj, bool withGrid);
  void BuildGrid(BoxGrid* into) const;
  // The part's content becomes its display copy (SetParts of it).
  void TakeDrawForm();
  void ClearWorkData();
  void ClearMarks();
  // The projected ends of a ridge, (0, 0, 0) for a bad number.
  void EdgeEnds(int edge, P3* p1, P3* p2) const;
  // Whether ConvertEdge and the drivers draw the ridge in this view.
  bool IsDrawnEdge(const Edge1& e) const;
  // The front faces whose boxes may meet box and that do not lie wholly
  // beyond the depth farther, in ascending order; buffer holds them when
  // they are not the whole list.
  std::span<const std::int32_t> FacesNear(const R4& box, double farther,
                                          std::vector<std::int32_t>* buffer) const;
  // Whether the part's box meets box and reaches nearer than farther: else
  // it neither cuts nor hides a segment of that box and farthest depth.
  bool MayHide(const R4& box, double farther) const;
  // The same of one front face: the test by which CrossFaces and
  // HideByFaces take the faces near a segment.
  bool MayCut(int face, const R4& box, double farther) const {
    return BoxesMeet(faceBox[std::size_t(face)], box) &&
           !(faceWork[std::size_t(face)].nearest > farther);
  }
  // What one face's crossings (AppendCrossings) bring to the cut of a
  // segment by several faces (see UniteCuts): part and order tell where
  // the face comes in the walk over the parts and their faces.
  struct FaceCut {
    std::int32_t part;
    std::int32_t order;
    // Crossings kept apart from both ends.
    bool inner;
    // The smallest crossing within the tolerance below 1, or 1.
    double tail;
  };
  // A face with more crossings than this may sort them in another order.
  static constexpr std::size_t kFewCrossings = 14;
  // The FaceCut of a face whose crossings are those of crossings from
  // first on; false when they are more than kFewCrossings. Leaves there
  // only the crossings that UniteCuts sorts: those neither within the
  // tolerance above 0 nor 1.
  static bool SummarizeCut(std::int32_t part, std::int32_t order, std::size_t first,
                           CutParams* crossings, FaceCut* cut);
  // The cut of a segment that merging the crossings of several faces gives
  // as CrossFaces merges them, face by face and part by part into an empty
  // list, from all the faces' crossings at once (as SummarizeCut leaves
  // them) and in any order. Every list merged starts with 0 and ends with
  // 1: crossings within the tolerance above 0 are thinned away, and of
  // each run of crossings closer than the tolerance the smallest stays,
  // where no run is longer than the tolerance (else false, params
  // undefined). The run at the end is the exception: merging two lists of
  // two keeps the first, so its crossing follows the faces' order. Sorts
  // crossings, and cuts where the end's run needs it.
  static bool UniteCuts(CutParams* crossings, std::vector<FaceCut>* cuts, CutParams* params);
  // The midpoints of the pieces between the parameters.
  static void Midpoints(const P3& p1, const P3& p2, const CutParams& params, std::vector<P3>* mids);
  // CrossPart and HideSegment over the faces near the segment (FacesNear),
  // for a part that MayHide it.
  // paramsMerged: params is as merging leaves a list (ascending, thinned,
  // without NaN), so that merging into it need not look it through.
  void CrossFaces(const P3& p1, const P3& p2, std::span<const std::int32_t> near, CutParams* params,
                  bool paramsMerged) const;
  // MergeParams into a list as merging leaves it; paramsPlain: params is
  // known to be such a list too.
  void MergeIntoMerged(const CutParams& params, CutParams* merged, bool paramsPlain = false) const;
  // The parameters where the segment crosses the face's sides and plane,
  // appended as found (CrossFace before its sorting).
  void AppendCrossings(const P3& p1, const P3& p2, int face, CutParams* params) const;
  // CrossFace into an empty list; true when the list is as merging leaves
  // one (no negative zero among the crossings).
  bool CrossFaceInto(const P3& p1, const P3& p2, int face, CutParams* params) const;
  int HideByFaces(const P3& p1, const P3& p2, std::span<const std::int32_t> near, CutParams* params,
                  CutFlags* flags) const;
  // HideByFace of one face near the segment with the pieces' midpoints at
  // hand (flags padded), counting down the pieces in view; false when the
  // segment is one of the face's sides, which it leaves alone.
  bool HidePieces(const P3& p1, const P3& p2, int face, std::span<const P3> mids, CutFlags* flags,
                  std::ptrdiff_t* inView) const;
  // IsInFace and IsVisibleAt of a face in the work data.
  bool InFace(int face, double x, double z) const;
  bool VisibleAt(int face, const P3& m) const;
  // The pieces in view whose midpoints the face hides: their flags cleared
  // and inView counted down.
  void HideMids(int face, std::span<const P3> mids, CutFlags* flags, std::ptrdiff_t* inView) const;
  // ConvertEdge without its drawing: the ridge's pieces, or false when it
  // is marked already.
  bool ConvertEdgeInto(int edge, Pieces* pieces);
  void SplitPieces(const P3& p1, const P3& p2, const CutParams& params, const CutFlags& flags,
                   Pieces* pieces) const;

  // A face's side as CrossFace cuts against it, in x and z.
  struct Side {
    double sx, sz, tx, tz;
  };
  template <typename Visit>
  void ForEachSide(int face, Visit&& visit) const;
  // Fills sides for the ridge loops of the drivers, during which no face or
  // ridge changes; sidesReady is cleared again after them.
  void MakeSides();

  // The work data of face, or nullptr for a number outside it.
  const FaceWork* Work(int face) const {
    return face >= 0 && std::size_t(face) < faceWork.size() ? &faceWork[std::size_t(face)]
                                                            : nullptr;
  }
  const P3* PointsOf(const FaceWork& w) const { return facePoints.data() + w.points; }

  // Ridge marks: kDone for a ridge handled in this conversion or drawing.
  std::vector<std::uint32_t> marks;
  E6 extent2d;
  // The boxes apart, so that walks over the faces read only them.
  std::vector<R4> faceBox;
  std::vector<FaceWork> faceWork;
  // The outline points of every face, face by face.
  std::vector<P3> facePoints;
  std::vector<std::int32_t> frontFaces;
  // The grid of the front faces' boxes, as BuildGrid makes it: MakeFaceData
  // builds it, and the first look-up of the part's faces where it did not.
  LazyBoxGrid grid;
  // The front faces' sides while sidesReady, as many as it has points
  // from each face's first.
  std::vector<Side> sides;
  bool sidesReady = false;
  bool useGrid = true;
  std::int32_t visibleStyle = 0;
  std::int32_t hiddenStyle = 2;
};

class PartsCnvA {
 public:
  PartsCnvA() = default;
  virtual ~PartsCnvA() = default;

  // No parts, styles 0 and 2; 1.
  virtual int Clear();
  virtual int GetCount() const { return int(parts.size()); }
  int Add(const PartsCnv& part);
  int Add(PartsCnv&& part);
  PartsCnv& operator[](int index) { return parts[std::size_t(index)]; }
  const PartsCnv& operator[](int index) const { return parts[std::size_t(index)]; }

  virtual int SetVisibleStyle(int style);
  virtual int SetHiddenStyle(int style);
  virtual int GetVisibleStyle() const { return visibleStyle; }
  virtual int GetHiddenStyle() const { return hiddenStyle; }

  // The two drawings of the parts seen through prj: both emptied, then one
  // part each per part of the array, in order, whose ridges to draw are cut
  // against the faces of all parts. A part of pen style other than 0 adds
  // nothing but still hides the others. The two integers have no effect
  // (callers pass 0). Always 1.
  virtual int Make2D(PartsA* visible, PartsA* hidden, int, int, const Prj& prj);

  // Grid or plain walks, for every part and over the parts' boxes.
  void SetUseGrid(bool on) { useGrid = on; }
  bool GetUseGrid() const { return useGrid; }

 private:
  std::vector<PartsCnv> parts;
  bool useGrid = true;
  std::int32_t visibleStyle = 0;
  std::int32_t hiddenStyle = 2;
};
