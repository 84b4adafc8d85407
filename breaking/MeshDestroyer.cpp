// [SECTION] index (each section starts at the name on the right):
//   growing a box in order, writing triangles            BoxGrower
//   cutting one half: edges, cap fan, clipping           CutEdge
//   breaking: the first part, the break, the passes      MeshDestroyer::OnFirstFrame
//   cutting in two: the sides, the half and its steps    MeshDestroyer::GenerateMesh
//   the plain cap edge                                   MeshDestroyer::AddEdge

#include "breaking/MeshDestroyer.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace {

eng::Vec2 LerpUV(eng::Vec2 a, eng::Vec2 b, float t) { return a + (b - a) * eng::Clamp01(t); }

// BoxBounds::Encapsulate over a run of points in order, giving the very same box: the box is
// kept as centre and half-extents and re-derived from its corners at every point, which rounds,
// so a point inside the box may still move it. Only when the box is a fixed point of that
// rounding does a point inside it leave it as it is, and only then is the point skipped.
class BoxGrower {
 public:
  explicit BoxGrower(const BoxBounds& box) : box_(box) { Corners(); }

  void EncapsulateAll(const eng::Vec3* points, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (Inside(points[i]) && Stable()) [[likely]] continue;
      Grow(points[i]);
    }
  }

  const BoxBounds& Box() const { return box_; }

 private:
  enum class Stability : unsigned char { Unknown, Stable, Unstable };

  static bool SameBits(eng::Vec3 a, eng::Vec3 b) { return std::memcmp(&a, &b, sizeof(eng::Vec3)) == 0; }

  // Not past either corner on any axis (std::min and std::max keep a corner unless the point
  // lies strictly past it, so a NaN coordinate counts as inside, as it changes nothing).
  [[gnu::always_inline]] inline bool Inside(const eng::Vec3& p) const {
#if defined(__SSE2__)
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&p.x));
    const __m128 v = _mm_movelh_ps(xy, _mm_load_ss(&p.z));
    return _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(v, lo4_), _mm_cmplt_ps(hi4_, v))) == 0;
#else
    return !(p.x < lo_.x) & !(p.y < lo_.y) & !(p.z < lo_.z) & !(hi_.x < p.x) & !(hi_.y < p.y) & !(hi_.z < p.z);
#endif
  }

  // Whether re-deriving the box from its corners gives it back bit for bit; asked only when a
  // point falls inside, and remembered until the box changes.
  bool Stable() {
    if (stability_ == Stability::Unknown) {
      BoxBounds again;
      again.SetMinMax(lo_, hi_);
      stability_ = SameBits(again.center, box_.center) && SameBits(again.extents, box_.extents)
                       ? Stability::Stable
                       : Stability::Unstable;
    }
    return stability_ == Stability::Stable;
  }

  // BoxBounds::Encapsulate from the corners already at hand (they are the box's Min and Max).
  [[gnu::noinline]] void Grow(eng::Vec3 p) {
    box_.SetMinMax({std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z)},
                   {std::max(hi_.x, p.x), std::max(hi_.y, p.y), std::max(hi_.z, p.z)});
    Corners();
  }

  void Corners() {
    lo_ = box_.Min();
    hi_ = box_.Max();
#if defined(__SSE2__)
    // The fourth lane is 0 in the corners and in every loaded point, so it is never outside.
    lo4_ = _mm_setr_ps(lo_.x, lo_.y, lo_.z, 0.0f);
    hi4_ = _mm_setr_ps(hi_.x, hi_.y, hi_.z, 0.0f);
#endif
    stability_ = Stability::Unknown;
  }

  BoxBounds box_;
  eng::Vec3 lo_{}, hi_{};
#if defined(__SSE2__)
  __m128 lo4_, hi4_;
#endif
  Stability stability_ = Stability::Unknown;
};

// Writes triangles into lists sized once at their final length. Inlined into the cutting loop: a
// call per triangle costs as much as the writing.
struct TriangleWriter {
  eng::Vec3* vertex;
  eng::Vec3* normal;
  eng::Vec2* uv;

  [[gnu::always_inline]] inline void operator()(eng::Vec3 v1, eng::Vec3 v2, eng::Vec3 v3, eng::Vec3 n1,
                                                eng::Vec3 n2, eng::Vec3 n3, eng::Vec2 uv1, eng::Vec2 uv2,
                                                eng::Vec2 uv3) {
    vertex[0] = v1;
    vertex[1] = v2;
    vertex[2] = v3;
    normal[0] = n1;
    normal[1] = n2;
    normal[2] = n3;
    uv[0] = uv1;
    uv[1] = uv2;
    uv[2] = uv3;
    vertex += 3;
    normal += 3;
    uv += 3;
  }
};

// Where the edge from `from` to `to` crosses `plane`, and how far along the edge that is as a
// fraction of its length, by which the corners' normals and texture coordinates are blended.
struct EdgeCut {
  eng::Vec3 point;
  float fraction;
};

[[gnu::always_inline]] inline EdgeCut CutEdge(const CutPlane& plane, eng::Vec3 from, eng::Vec3 to) {
  const eng::Vec3 edge = to - from;
  const float length = edge.Length();
  const eng::Vec3 direction = CutPlane::Unit(edge, length);
  const float along = plane.Raycast(from, direction);
  return {from + direction * along, along / length};
}

// Whether the cap triangle anchor, vertex1, vertex2 faces along `normal`; a cap triangle that
// does not is added as anchor, vertex2, vertex1.
[[gnu::always_inline]] inline bool CapFacesAlong(eng::Vec3 anchor, eng::Vec3 vertex1, eng::Vec3 vertex2,
                                                 eng::Vec3 normal) {
  return CutPlane::FromPoints(anchor, vertex1, vertex2).GetSide(anchor + normal);
}

// What a half reads of the part it is cut from: its arrays, the side of each vertex (1 kept by
// the half) and how many vertices every array has.
struct CutSource {
  const eng::Vec3* vertices;
  const eng::Vec3* normals;
  const eng::Vec2* uvs;
  const std::uint8_t* sides;
  std::size_t readable;
};

// The cap fan of one sub-mesh's cut.
struct CapFan {
  bool set;
  eng::Vec3 vertex;
  eng::Vec2 uv;
};

// A cut edge from `p1` to `p2` joins the cap fan, as AddEdge does it: the first one only anchors
// it, each later one adds a triangle from the anchor facing along `normal`.
[[gnu::always_inline]] inline void AddCapEdge(CapFan& cap, TriangleWriter& emit, eng::Vec3 normal, eng::Vec3 p1,
                                              eng::Vec3 p2, eng::Vec2 uv1, eng::Vec2 uv2) {
  if (!cap.set) {
    cap = {true, p1, uv1};
  } else if (CapFacesAlong(cap.vertex, p1, p2, normal)) {
    emit(cap.vertex, p1, p2, normal, normal, normal, cap.uv, uv1, uv2);
  } else {
    emit(cap.vertex, p2, p1, normal, normal, normal, cap.uv, uv1, uv2);
  }
}

// A triangle with one or two corners kept (`kept`): the part on the half's side of the plane,
// one triangle for a lone kept corner and two for a kept edge, and its cut edge for the cap.
[[gnu::always_inline]] inline void ClipTriangle(const CutSource& source, const std::uint32_t (&t)[3],
                                                const bool (&side)[3], int kept, const CutPlane& plane,
                                                eng::Vec3 capNormal, CapFan& cap, TriangleWriter& emit) {
  const eng::Vec3* const vertices = source.vertices;
  const eng::Vec3* const normals = source.normals;
  const eng::Vec2* const uvs = source.uvs;
  // The lone vertex is the one whose side differs from the other two.
  const int s = side[1] == side[2] ? 0 : (side[0] == side[2] ? 1 : 2);
  const std::uint32_t a = t[s], b = t[(s + 1) % 3], c = t[(s + 2) % 3];
  const eng::Vec3 va = vertices[a];
  const auto [p1, f1] = CutEdge(plane, va, vertices[b]);
  const auto [p2, f2] = CutEdge(plane, va, vertices[c]);

  const eng::Vec2 uvAB = LerpUV(uvs[a], uvs[b], f1);
  const eng::Vec2 uvAC = LerpUV(uvs[a], uvs[c], f2);
  const eng::Vec3 normalAB = eng::Lerp(normals[a], normals[b], f1);
  const eng::Vec3 normalAC = eng::Lerp(normals[a], normals[c], f2);

  AddCapEdge(cap, emit, capNormal, p1, p2, uvAB, uvAC);
  if (kept == 1) {
    emit(va, p1, p2, normals[a], normalAB, normalAC, uvs[a], uvAB, uvAC);
  } else {
    emit(p1, vertices[b], vertices[c], normalAB, normals[b], normals[c], uvAB, uvs[b], uvs[c]);
    emit(p1, vertices[c], p2, normalAB, normals[c], normalAC, uvAB, uvs[c], uvAC);
  }
}

// The half's share of one sub-mesh, triangle by triangle in order: a triangle with every corner
// kept goes whole, one with none is left out, any other is clipped; unreadable ones are skipped.
[[gnu::always_inline]] inline void CutSubMesh(const CutSource& source, const std::vector<std::uint32_t>& triangles,
                                              const CutPlane& plane, eng::Vec3 capNormal, CapFan& cap,
                                              TriangleWriter& emit) {
  const std::uint32_t* const tri = triangles.data();
  const std::uint8_t* const sides = source.sides;
  for (std::size_t j = 0; j + 2 < triangles.size(); j += 3) {
    const std::uint32_t t[3] = {tri[j], tri[j + 1], tri[j + 2]};
    if (t[0] >= source.readable || t[1] >= source.readable || t[2] >= source.readable) continue;
    const bool side[3] = {sides[t[0]] != 0, sides[t[1]] != 0, sides[t[2]] != 0};
    const int kept = static_cast<int>(side[0]) + static_cast<int>(side[1]) + static_cast<int>(side[2]);
    if (kept == 0) continue;
    if (kept == 3) {
      emit(source.vertices[t[0]], source.vertices[t[1]], source.vertices[t[2]], source.normals[t[0]],
           source.normals[t[1]], source.normals[t[2]], source.uvs[t[0]], source.uvs[t[1]], source.uvs[t[2]]);
      continue;
    }
    ClipTriangle(source, t, side, kept, plane, capNormal, cap, emit);
  }
}

}  // namespace

void MeshDestroyer::OnFirstFrame() {
  if (BreakOnStart) DestroyMesh(1);
}

void MeshDestroyer::JustBreak(int itype) { DestroyMesh(itype); }

// The first part of a break: the mesh's own arrays. Meshes may come without normals or texture
// coordinates (drawing computes flat normals then), or with indices past the vertex arrays; the
// cutter reads all three arrays per index, so the part gets smooth normals, zero texture
// coordinates and only the triangles it can read.
PartMesh MeshDestroyer::FirstPart(const eng::Mesh& mesh) {
  PartMesh part;
  part.Vertices = mesh.vertices;
  part.Normals = mesh.normals;
  part.UV = mesh.uv;
  const std::size_t count = mesh.vertices.size();
  bool repaired = false;
  if (part.Normals.size() != count) {
    eng::Mesh copy = mesh;
    copy.RecalculateNormals();
    part.Normals = std::move(copy.normals);
    repaired = true;
  }
  if (part.UV.size() != count) {
    part.UV.resize(count);
    repaired = true;
  }
  part.Triangles.reserve(static_cast<std::size_t>(mesh.SubMeshCount()));
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    const std::vector<std::uint32_t>& source = mesh.GetTriangles(s);
    std::vector<std::uint32_t>& triangles = part.Triangles.emplace_back();
    triangles.reserve(source.size());
    for (std::size_t j = 0; j + 2 < source.size(); j += 3) {
      if (source[j] >= count || source[j + 1] >= count || source[j + 2] >= count) {
        repaired = true;
        continue;
      }
      triangles.insert(triangles.end(), {source[j], source[j + 1], source[j + 2]});
    }
    if (source.size() % 3 != 0) repaired = true;
  }
  if (repaired) {
    eng::Log::Warning("MeshDestroyer: mesh \"" + mesh.name +
                      "\" has missing normals, texture coordinates or triangle indices; "
                      "breaking what it has");
  }
  part.Bounds = BoxBounds::FromMinMax(mesh.Bounds());
  return part;
}

void MeshDestroyer::DestroyMesh(int itype) {
  eng::Object& self = GetObject();
  // Two contacts in one frame may both ask; the object is already in pieces after the first.
  if (self.IsDestroying()) return;
  const eng::MeshRenderer* renderer = GetComponent<eng::MeshRenderer>();
  const eng::MeshPtr mesh = renderer ? renderer->SharedMesh() : nullptr;
  if (!mesh) {
    eng::Log::Error("MeshDestroyer: \"" + self.Name() + "\" has no mesh to break");
    return;
  }

  self.SendMessageUpwards("Breaked");

  std::vector<PartMesh> parts = CutIntoParts(FirstPart(*mesh), GetWorld().Rng());

  ltFragments.clear();
  for (PartMesh& part : parts) {
    part.MakeGameobject(*this, itype);
    eng::Object* fragment = part.objFragment.Get();
    if (!fragment) continue;
    ltFragments.emplace_back(fragment);
    fragment->SetLayer(DestroyedMeshLayer);
    // The push is applied at the broken object's position, which is the fragment's own origin
    // and so its body's centre: a plain force. The part's centre is in the mesh's coordinates
    // and is used unchanged as a world direction, as the broken models are laid out for it.
    if (auto* body = fragment->GetComponent<eng::Rigidbody>()) {
      body->AddForce(part.Bounds.center * ExplodeForce, eng::ForceMode::Force);
    }
  }

  GetWorld().Destroy(&self);
}

std::vector<PartMesh> MeshDestroyer::CutIntoParts(PartMesh whole, eng::Random& random) {
  std::vector<PartMesh> parts;
  parts.push_back(std::move(whole));
  for (int pass = 0; pass < CutCascades; ++pass) {
    std::vector<PartMesh> cut;
    cut.reserve(parts.size() * 2);
    for (const PartMesh& part : parts) {
      std::array<PartMesh, 2> halves = CutInTwo(part, DrawCutPlane(random, part));
      cut.push_back(std::move(halves[0]));
      cut.push_back(std::move(halves[1]));
    }
    parts = std::move(cut);
  }
  return parts;
}

CutPlane MeshDestroyer::DrawCutPlane(eng::Random& random, const PartMesh& part) {
  BoxBounds box = part.Bounds;
  box.Expand(0.5f);
  const eng::Vec3 normal = random.OnUnitSphere();
  const eng::Vec3 lo = box.Min(), hi = box.Max();
  // Drawn one after the other so that a seed always gives the same planes.
  const float x = random.Range(lo.x, hi.x);
  const float y = random.Range(lo.y, hi.y);
  const float z = random.Range(lo.z, hi.z);
  return CutPlane::FromNormalAndPoint(normal, {x, y, z});
}

PartMesh MeshDestroyer::GenerateMesh(const PartMesh& original, const CutPlane& plane, bool left) {
  FindSides(original, plane, left, vertexSides, sideCounts);
  return GenerateHalf(original, plane, left, vertexSides, sideCounts);
}

std::array<PartMesh, 2> MeshDestroyer::CutInTwo(const PartMesh& original, const CutPlane& plane) {
  std::array<PartMesh, 2> halves;
  FindSides(original, plane, true, vertexSides, sideCounts);
  halves[0] = GenerateHalf(original, plane, true, vertexSides, sideCounts);
  // The other half keeps exactly the vertices this one leaves, so its triangles have 3 - k
  // kept corners where this half's have k.
  for (std::uint8_t& side : vertexSides) side = static_cast<std::uint8_t>(side ^ 1u);
  for (std::array<std::size_t, 4>& count : sideCounts) count = {count[3], count[2], count[1], count[0]};
  halves[1] = GenerateHalf(original, plane, false, vertexSides, sideCounts);
  return halves;
}

void MeshDestroyer::FindSides(const PartMesh& original, const CutPlane& plane, bool left,
                              std::vector<std::uint8_t>& sides, std::vector<std::array<std::size_t, 4>>& counts) {
  const eng::Vec3* const vertices = original.Vertices.data();
  const std::size_t readable =
      std::min({original.Vertices.size(), original.Normals.size(), original.UV.size()});
  // Each vertex is tested against the plane once, not once per triangle corner: the source
  // mesh shares its vertices between triangles.
  sides.resize(readable);
  for (std::size_t v = 0; v < readable; ++v) sides[v] = static_cast<std::uint8_t>(plane.GetSide(vertices[v]) == left);
  const std::uint8_t* const side = sides.data();
  counts.assign(original.Triangles.size(), {0, 0, 0, 0});
  for (std::size_t i = 0; i < original.Triangles.size(); ++i) {
    const std::vector<std::uint32_t>& triangles = original.Triangles[i];
    const std::uint32_t* const t = triangles.data();
    std::array<std::size_t, 4>& count = counts[i];
    for (std::size_t j = 0; j + 2 < triangles.size(); j += 3) {
      if (t[j] >= readable || t[j + 1] >= readable || t[j + 2] >= readable) continue;
      ++count[static_cast<std::size_t>(side[t[j]] + side[t[j + 1]] + side[t[j + 2]])];
    }
  }
}

PartMesh MeshDestroyer::GenerateHalf(const PartMesh& original, const CutPlane& plane, bool left,
                                     const std::vector<std::uint8_t>& vertexSide,
                                     const std::vector<std::array<std::size_t, 4>>& counts) {
  const CutSource source{original.Vertices.data(), original.Normals.data(), original.UV.data(), vertexSide.data(),
                         std::min({original.Vertices.size(), original.Normals.size(), original.UV.size()})};
  const std::size_t subMeshes = original.Triangles.size();
  assert(vertexSide.size() == source.readable && counts.size() == subMeshes);

  PartMesh partMesh;
  SizeHalf(partMesh, CountHalfTriangles(counts));
  TriangleWriter emit{partMesh._Verticies.data(), partMesh._Normals.data(), partMesh._UVs.data()};

  // The cap fan's state lives in a local while the loop runs and is stored back at the end.
  CapFan cap{edgeSet, edgeVertex, edgeUV};
  // The cap faces away from the half it closes.
  const eng::Vec3 capNormal = left ? -plane.normal : plane.normal;
  for (std::size_t i = 0; i < subMeshes; ++i) {
    cap.set = false;  // each sub-mesh closes its own cut
    if (subMeshTriangles[i] == 0) continue;
    CutSubMesh(source, original.Triangles[i], plane, capNormal, cap, emit);
  }
  edgeSet = cap.set;
  edgeVertex = cap.vertex;
  edgeUV = cap.uv;

  GrowBoundsInOrder(partMesh);
  partMesh.MoveListsToArrays();
  return partMesh;
}

MeshDestroyer::HalfSize MeshDestroyer::CountHalfTriangles(const std::vector<std::array<std::size_t, 4>>& counts) {
  HalfSize size;
  subMeshTriangles.assign(counts.size(), 0);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::array<std::size_t, 4>& h = counts[i];
    const std::size_t whole = h[3], clipped = h[1] + h[2], extra = h[2];
    // The first cut edge of a sub-mesh only anchors its cap; each later one adds a triangle.
    const std::size_t count = whole + clipped + extra + (clipped > 0 ? clipped - 1 : 0);
    subMeshTriangles[i] = count;
    size.triangles += count;
    if (count > 0) size.lists = i + 1;
  }
  return size;
}

void MeshDestroyer::SizeHalf(PartMesh& partMesh, HalfSize size) const {
  partMesh._Verticies.resize(size.triangles * 3);
  partMesh._Normals.resize(size.triangles * 3);
  partMesh._UVs.resize(size.triangles * 3);
  partMesh._Triangles.resize(size.lists);
  // Every added triangle takes the next three vertices, sub-mesh after sub-mesh.
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < size.lists; ++i) {
    std::vector<std::uint32_t>& list = partMesh._Triangles[i];
    list.resize(subMeshTriangles[i] * 3);
    for (std::uint32_t& index : list) index = next++;
  }
}

void MeshDestroyer::GrowBoundsInOrder(PartMesh& partMesh) {
  // The box grows over the vertices in the order they were added, as adding them one by one
  // grows it.
  BoxGrower bounds(partMesh.Bounds);
  bounds.EncapsulateAll(partMesh._Verticies.data(), partMesh._Verticies.size());
  partMesh.Bounds = bounds.Box();
}

void MeshDestroyer::AddEdge(int subMesh, PartMesh& partMesh, eng::Vec3 normal, eng::Vec3 vertex1,
                            eng::Vec3 vertex2, eng::Vec2 uv1, eng::Vec2 uv2) {
  if (!edgeSet) {
    edgeSet = true;
    edgeVertex = vertex1;
    edgeUV = uv1;
    return;
  }
  // The texture coordinates keep their order even when the vertices are swapped.
  if (CapFacesAlong(edgeVertex, vertex1, vertex2, normal)) {
    partMesh.AddTriangle(subMesh, edgeVertex, vertex1, vertex2, normal, normal, normal, edgeUV, uv1,
                         uv2);
  } else {
    partMesh.AddTriangle(subMesh, edgeVertex, vertex2, vertex1, normal, normal, normal, edgeUV, uv1,
                         uv2);
  }
}
