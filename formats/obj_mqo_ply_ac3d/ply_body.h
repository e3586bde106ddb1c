// The body of a PLY file read as its header declares it, in text or in
// binary of either byte order: the vertex and face records, or the faces
// in flat lists. Shared by the PLY reader's units; not for other readers.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/obj_mqo_ply_ac3d/ply_header.h"
#include "formats/obj_mqo_ply_ac3d/ply_reader.h"
#include "geometry/vector.h"

namespace ply {

using V2 = Vector2<double>;

// Where the faces go as they are read: to the records, or, once every
// vertex is known, straight on to the parts.
using FaceSink = std::function<void(PLY_Face&&)>;

// Reads the body's elements as the header declares them: vertices into
// the records, faces to sink (into the records without one).
void ReadBody(const Header& h, std::string_view body, PLY_Records* r, const FaceSink& sink);

// A face as the parts read it: its corners' vertex numbers, their texture
// coordinates and the texture number.
struct FaceView {
  std::span<const std::int32_t> vertices;
  std::span<const V2> texcoord;
  std::int32_t texnumber = -1;
};

inline FaceView ViewOf(const PLY_Face& f) { return {f.vertices, f.texcoord, f.texnumber}; }

// Faces kept in a few flat lists instead of two small lists each. The
// lists of texture coordinates and texture numbers are made only once a
// face has some: most files have none, where they would take 8 bytes a
// face for nothing.
class FlatFaces {
 public:
  std::size_t Size() const { return m_vertexEnds.size(); }
  void Add(const PLY_Face& f) {
    if (!f.texcoord.empty()) WithTexcoords();
    if (f.texnumber != kNoTexture) WithTexnumbers();
    m_vertices.insert(m_vertices.end(), f.vertices.begin(), f.vertices.end());
    m_vertexEnds.push_back(std::uint32_t(m_vertices.size()));
    if (m_withTexcoords) {
      m_texcoord.insert(m_texcoord.end(), f.texcoord.begin(), f.texcoord.end());
      m_texcoordEnds.push_back(std::uint32_t(m_texcoord.size()));
    }
    if (m_withTexnumbers) m_texnumbers.push_back(f.texnumber);
  }
  // Room for faces of the given numbers of corners and texture coordinates.
  void Reserve(std::size_t faces, std::size_t corners, std::size_t texcoords) {
    m_vertices.reserve(corners);
    m_vertexEnds.reserve(faces);
    if (texcoords > 0) {
      m_texcoord.reserve(texcoords);
      m_texcoordEnds.reserve(faces);
    }
  }
  std::size_t Corners() const { return m_vertices.size(); }
  // The vertex numbers of all corners, face after face, and where face i's
  // begin (i up to Size()).
  std::span<const std::int32_t> Vertices() const { return m_vertices; }
  std::size_t CornerStart(std::size_t i) const { return i == 0 ? 0 : m_vertexEnds[i - 1]; }
  std::size_t Texcoords() const { return m_texcoord.size(); }
  // Moves the faces of other to the end of these.
  void Append(FlatFaces&& other) {
    if (other.m_withTexcoords) WithTexcoords();
    if (other.m_withTexnumbers) WithTexnumbers();
    const std::size_t faces = other.Size();
    Join(m_vertices, m_vertexEnds, other.m_vertices, other.m_vertexEnds);
    if (m_withTexcoords) {
      if (other.m_withTexcoords) {
        Join(m_texcoord, m_texcoordEnds, other.m_texcoord, other.m_texcoordEnds);
      } else {
        m_texcoordEnds.insert(m_texcoordEnds.end(), faces, std::uint32_t(m_texcoord.size()));
      }
    }
    if (other.m_withTexnumbers) {
      m_texnumbers.insert(m_texnumbers.end(), other.m_texnumbers.begin(), other.m_texnumbers.end());
    } else if (m_withTexnumbers) {
      m_texnumbers.insert(m_texnumbers.end(), faces, kNoTexture);
    }
    other = FlatFaces();
  }
  FaceView operator[](std::size_t i) const {
    const std::size_t v = i == 0 ? 0 : m_vertexEnds[i - 1];
    FaceView face{std::span<const std::int32_t>(m_vertices.data() + v, m_vertexEnds[i] - v),
                  {},
                  m_withTexnumbers ? m_texnumbers[i] : kNoTexture};
    if (m_withTexcoords) {
      const std::size_t t = i == 0 ? 0 : m_texcoordEnds[i - 1];
      face.texcoord = std::span<const V2>(m_texcoord.data() + t, m_texcoordEnds[i] - t);
    }
    return face;
  }

 private:
  static constexpr std::int32_t kNoTexture = -1;

  // The faces so far had none: their texture coordinates all end at 0.
  void WithTexcoords() {
    if (m_withTexcoords) return;
    m_texcoordEnds.reserve(m_vertexEnds.capacity());
    m_texcoordEnds.assign(Size(), 0);
    m_withTexcoords = true;
  }
  void WithTexnumbers() {
    if (m_withTexnumbers) return;
    m_texnumbers.reserve(m_vertexEnds.capacity());
    m_texnumbers.assign(Size(), kNoTexture);
    m_withTexnumbers = true;
  }

  template <typename T>
  static void Join(std::vector<T>& items, std::vector<std::uint32_t>& ends,
                   const std::vector<T>& more, const std::vector<std::uint32_t>& moreEnds) {
    const std::uint32_t shift = std::uint32_t(items.size());
    items.insert(items.end(), more.begin(), more.end());
    for (std::uint32_t end : moreEnds) ends.push_back(end + shift);
  }

  std::vector<std::int32_t> m_vertices;
  std::vector<std::uint32_t> m_vertexEnds;
  std::vector<V2> m_texcoord;
  std::vector<std::uint32_t> m_texcoordEnds;  // with m_withTexcoords alone
  std::vector<std::int32_t> m_texnumbers;     // with m_withTexnumbers alone
  bool m_withTexcoords = false;
  bool m_withTexnumbers = false;
};

// An ASCII body whose vertex elements all come before its faces, read in
// pieces of about a mebibyte on all processors. Every element takes its
// count of non-empty lines, as AsciiBody reads them one after another: the
// pieces count theirs first, so each knows the line numbers it holds.
void ReadAsciiInPieces(const Header& h, std::string_view body, std::vector<PLY_Vert>* vertices,
                       FlatFaces* faces);

}  // namespace ply
