// The growable point and index arrays of the drawing model and the array
// mesh: indexed writes grow the array, reads never fail, and the geometric
// operations apply to all points at once. P3A also finds equal positions,
// through an index so that merging the positions of a large model stays
// linear.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "geometry/point.h"

// Storage and access rules shared by the four arrays: auto-grow on indexed
// writes past the end, a process-wide scratch element for negative indexes,
// and reads that give the zero element for a bad index.
template <typename X>
class ElementArray {
 public:
  // Auto-grow on, no elements.
  ElementArray() = default;
  // newSize zero elements; auto-grow on exactly when growBy > 0.
  ElementArray(int newSize, int growBy);
  ElementArray(const ElementArray&) = default;
  ElementArray(ElementArray&&) noexcept = default;
  ElementArray& operator=(const ElementArray&) = default;
  ElementArray& operator=(ElementArray&&) noexcept = default;
  virtual ~ElementArray() = default;

  int GetSize() const { return int(m_data.size()); }
  int GetCount() const { return GetSize(); }
  // New elements are zero; a negative size empties the array. The growth
  // step only tunes memory use, which the storage manages itself.
  void SetSize(int newSize, int growBy = -1);
  void Clear() { SetSize(0, -1); }
  bool GetAutoGrow() const { return m_autoGrow != 0; }
  void SetAutoGrow(bool on) { m_autoGrow = on ? 1 : 0; }

  // A copy of the element; zero for a negative index or one past the end.
  X operator[](int index) const;
  // A copy of the element; std::invalid_argument for a bad index.
  X GetAt(int index) const;
  // Writes, growing the array when index is at or beyond the end; 0 and
  // nothing written for a negative index.
  int SetAt(int index, const X& x);
  int Add(const X& x);
  int AddPoint(const X& x) { return Add(x); }
  // Read-only view of the elements in order.
  const X* GetData() const { return m_data.data(); }

 protected:
  // The element an indexed write goes to: the scratch element for a
  // negative index; past the end the array grows first, or
  // std::invalid_argument is thrown with auto-grow off.
  X& WriteSlot(int index);
  static X& Scratch();

  std::int32_t m_autoGrow = 1;
  std::vector<X> m_data;
};

extern template class ElementArray<P2>;
extern template class ElementArray<P3>;
extern template class ElementArray<Pi2>;
extern template class ElementArray<Pi3>;

class P2A : public ElementArray<P2> {
 public:
  using ElementArray<P2>::ElementArray;
  using ElementArray<P2>::operator[];
  P2& operator[](int index) { return WriteSlot(index); }

  // Smallest rectangle holding all points; all zero when empty.
  virtual R4 GetExtent() const;
  // Counter-clockwise about the origin by rot radians.
  virtual int Rotate(double rot);
  // Mirrors x when inv.x is non-zero and y when inv.y is non-zero; a face
  // mirrored in an odd number of axes is reversed to keep its orientation.
  virtual int Inverse(const Pi2& inv, int isFace);
  virtual int Move(const P2& mov);
  virtual int Zoom(const P2& ratio);
  // Appends the arc about ac from as to ae, counter-clockwise, every step
  // degrees (chosen from the sweep when step is negative or 0).
  virtual int MakeArc(const P2& ac, const P2& as, const P2& ae, double step);
  // The crossing of the segment ls-le with the closed outline nearest to
  // ls; crossP is le when there is none (result 0).
  virtual int GetCrossPoint(const P2& ls, const P2& le, P2* crossP) const;
  // 1 when p lies inside the fan of triangles about the first point or on
  // one of their sides.
  virtual int InConvex(const P2& p) const;
};

// Index from exact coordinates to the positions holding them, in order.
// Built on first use and kept up to date by the single-element writes of
// P3A; bulk changes drop it until the next search.
class PositionIndex;

// Threads: Search, Search_Add and the writes (Add, indexed writes, resizing,
// the transforms, assignment) may run on several threads at once: each holds
// the array's lock. Other reads (operator[],
// GetData, the extent) need no write at the same time, as any container.

class P3A : private ElementArray<P3> {
 public:
  // Proxy handed out by the non-const operator[] so that a write through it
  // keeps the position index right: read it as a P3 (P3 p = a[i]) and write
  // whole points (a[i] = p); members cannot be written one by one.
  class Ref {
   public:
    operator P3() const;
    Ref& operator=(const P3& p);
    Ref& operator=(const Ref& other) { return *this = P3(other); }

   private:
    friend class P3A;
    Ref(P3A* owner, int index) : m_owner(owner), m_index(index) {}
    P3A* m_owner;
    int m_index;
  };

  P3A();
  P3A(int newSize, int growBy);
  P3A(const P3A& other);
  P3A(P3A&& other) noexcept;
  P3A& operator=(const P3A& other);
  P3A& operator=(P3A&& other) noexcept;
  ~P3A() override;

  using ElementArray<P3>::GetSize;
  using ElementArray<P3>::GetCount;
  using ElementArray<P3>::GetAutoGrow;
  using ElementArray<P3>::SetAutoGrow;
  using ElementArray<P3>::GetAt;
  using ElementArray<P3>::GetData;
  using ElementArray<P3>::operator[];
  Ref operator[](int index);
  void SetSize(int newSize, int growBy = -1);
  void Clear() { SetSize(0, -1); }
  int SetAt(int index, const P3& p);
  int Add(const P3& p);
  int AddPoint(const P3& p) { return Add(p); }

  // Fan sum of cross products about the first point; not normalised.
  virtual P3 GetFaceNormal() const;
  virtual E6 GetExtent() const;
  // About x, then y, then z (radians).
  virtual int Rotate(const P3& rot);
  virtual int Inverse(const Pi3& inv, int isFace);
  virtual int Move(const P3& mov);

  // The position exactly equal to p within the window of the newest
  // "P3A::Search__MaxSearch" positions, scanned in the process-wide
  // direction; -1 when there is none.
  int Search(const P3& p) const;
  // Search and, when nothing is found, Add, as one step for other threads,
  // so that threads adding the same point at once get one position.
  // onAdd(number) runs for a new position before any other thread sees it,
  // for an owner that keeps data beside each position.
  template <typename OnAdd>
  int Search_Add(const P3& p, OnAdd&& onAdd) {
    std::int32_t number = -1;
    Search_Add(std::span<const P3>(&p, 1), &number, onAdd);
    return number;
  }
  // True when no two positions are equal and none holds NaN: a look-up then
  // finds each position's own number whatever the search direction.
  bool IsDistinct() const;
  // Search_Add of each point in turn, as one step: numbers[i] receives the
  // number of points[i]. The look-ups of a few points overlap in memory.
  template <typename OnAdd>
  void Search_Add(std::span<const P3> points, std::int32_t* numbers, OnAdd&& onAdd) {
    std::lock_guard<std::mutex> lock(m_lock);
    const std::int32_t limit = CurrentSearchLimit();
    Prefetch(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
      std::int32_t number = SearchWithin(points[i], limit);
      if (number < 0) {
        number = AddUnlocked(points[i]);
        onAdd(number);
      }
      numbers[i] = number;
    }
  }

 private:
  friend std::int32_t P3A_Search(const P3A& pnts, const P3& pos, std::uint32_t max);
  // The limit of the window, read again from its source at most every 10
  // seconds; SearchWithin searches a window of that many newest positions.
  static std::int32_t CurrentSearchLimit();
  int SearchWithin(const P3& p, std::int32_t limit) const;
  void Prefetch(std::span<const P3> points) const;
  int AddUnlocked(const P3& p);
  void Resize(int newSize);
  void WriteAt(int index, const P3& p);
  // Both under m_lock.
  const PositionIndex& Index() const;
  void DropIndex();

  // Held by every search and every write. A reader-writer lock would
  // starve the writer of an array that other threads search without pause.
  mutable std::mutex m_lock;
  // Built by the first search, kept up to date by the writes.
  mutable std::unique_ptr<PositionIndex> m_index;
};

// The position exactly equal to pos, looking at 0, the last, 1, the last but
// one, ... within the first max steps; -1 when none.
std::int32_t P3A_Search(const P3A& pnts, const P3& pos, std::uint32_t max);

// Where P3A::Search reads its limit (read again at most every 10 seconds of
// the system tick): by default the suite-wide setting "Parts" /
// "P3A::Search__MaxSearch", -1 (search everything) when it is not set.
// Tests install their own reader; nullptr restores the setting.
void P3A_SetMaxSearchReader(int (*reader)());
// The window of P3A::Search as it stands: -1 when it reaches every position.
std::int32_t P3A_SearchLimit();
// The process-wide direction of P3A::Search: true while it scans backward.
bool P3A_SearchBackward();
void P3A_SetSearchBackward(bool backward);
// The direction after a search among count positions that found position
// hit, given the direction before: a search turns forward when it finds a
// position in the older half while scanning backward, and back the other
// way. A search that finds nothing leaves the direction as it is.
bool P3A_DirectionAfterHit(bool backward, std::int32_t hit, std::int32_t count);

// The same operations over a plain buffer of count points; 0 for a count of
// 0 or less, 1 at once for an identity argument.
E6 P3_GetExtent(const P3* pnts, int count);
P3 P3_GetFaceNormal(const P3* pnts, int count);
int P3_Rotate(P3* pnts, int count, const P3& rot);
int P3_Inverse(P3* pnts, int count, const Pi3& inv, int isFace);
int P3_Move(P3* pnts, int count, const P3& mov);

// 1 when p lies strictly inside the triangle a, b, c; 0 on its outline, at
// a corner, and for a triangle with equal corners or no area.
int InsideTriangle(const P2& p, const P2& a, const P2& b, const P2& c);

class Pi2A : public ElementArray<Pi2> {
 public:
  using ElementArray<Pi2>::ElementArray;
  using ElementArray<Pi2>::operator[];
  Pi2& operator[](int index) { return WriteSlot(index); }
};

class Pi3A : public ElementArray<Pi3> {
 public:
  using ElementArray<Pi3>::ElementArray;
  using ElementArray<Pi3>::operator[];
  Pi3& operator[](int index) { return WriteSlot(index); }
};
