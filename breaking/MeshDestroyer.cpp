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
  PartMesh partMesh;
  const eng::Vec3* const vertices = original.Vertices.data();
  const eng::Vec3* const normals = original.Normals.data();
  const eng::Vec2* const uvs = original.UV.data();
  const std::size_t readable =
      std::min({original.Vertices.size(), original.Normals.size(), original.UV.size()});
  const std::size_t subMeshes = original.Triangles.size();
  assert(vertexSide.size() == readable && counts.size() == subMeshes);
  const std::uint8_t* const sides = vertexSide.data();

  // How many triangles each sub-mesh of the half gets (whole, clipped and cap triangles), so
  // that every array is allocated once at its final size.
  subMeshTriangles.assign(subMeshes, 0);
  std::size_t total = 0;
  std::size_t listCount = 0;  // lists exist up to the last sub-mesh that gets a triangle
  for (std::size_t i = 0; i < subMeshes; ++i) {
    const std::array<std::size_t, 4>& h = counts[i];
    const std::size_t whole = h[3], clipped = h[1] + h[2], extra = h[2];
    // The first cut edge of a sub-mesh only anchors its cap; each later one adds a triangle.
    const std::size_t count = whole + clipped + extra + (clipped > 0 ? clipped - 1 : 0);
    subMeshTriangles[i] = count;
    total += count;
    if (count > 0) listCount = i + 1;
  }

  partMesh._Verticies.resize(total * 3);
  partMesh._Normals.resize(total * 3);
  partMesh._UVs.resize(total * 3);
  partMesh._Triangles.resize(listCount);
  {
    // Every added triangle takes the next three vertices, sub-mesh after sub-mesh.
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < listCount; ++i) {
      std::vector<std::uint32_t>& list = partMesh._Triangles[i];
      list.resize(subMeshTriangles[i] * 3);
      for (std::uint32_t& index : list) index = next++;
    }
  }

  TriangleWriter emit{partMesh._Verticies.data(), partMesh._Normals.data(), partMesh._UVs.data()};

  // The cap fan's state lives in locals while the loop runs and is stored back at the end.
  bool capSet = edgeSet;
  eng::Vec3 capVertex = edgeVertex;
  eng::Vec2 capUV = edgeUV;
  // The cap faces away from the half it closes.
  const eng::Vec3 capNormal = left ? -plane.normal : plane.normal;

  for (std::size_t i = 0; i < subMeshes; ++i) {
    const std::vector<std::uint32_t>& triangles = original.Triangles[i];
    const std::uint32_t* const tri = triangles.data();
    capSet = false;
    if (subMeshTriangles[i] == 0) continue;

    for (std::size_t j = 0; j + 2 < triangles.size(); j += 3) {
      const std::uint32_t t[3] = {tri[j], tri[j + 1], tri[j + 2]};
      if (t[0] >= readable || t[1] >= readable || t[2] >= readable) continue;
      const bool side[3] = {sides[t[0]] != 0, sides[t[1]] != 0, sides[t[2]] != 0};
      const int k = static_cast<int>(side[0]) + static_cast<int>(side[1]) + static_cast<int>(side[2]);
      if (k == 0) continue;
      if (k == 3) {
        emit(vertices[t[0]], vertices[t[1]], vertices[t[2]], normals[t[0]], normals[t[1]], normals[t[2]], uvs[t[0]],
             uvs[t[1]], uvs[t[2]]);
        continue;
      }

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

      // The cut edge joins the cap fan, as AddEdge does it.
      if (!capSet) {
        capSet = true;
        capVertex = p1;
        capUV = uvAB;
      } else if (CapFacesAlong(capVertex, p1, p2, capNormal)) {
        emit(capVertex, p1, p2, capNormal, capNormal, capNormal, capUV, uvAB, uvAC);
      } else {
        emit(capVertex, p2, p1, capNormal, capNormal, capNormal, capUV, uvAB, uvAC);
      }

      if (k == 1) {
        emit(va, p1, p2, normals[a], normalAB, normalAC, uvs[a], uvAB, uvAC);
      } else {
        emit(p1, vertices[b], vertices[c], normalAB, normals[b], normals[c], uvAB, uvs[b], uvs[c]);
        emit(p1, vertices[c], p2, normalAB, normals[c], normalAC, uvAB, uvs[c], uvAC);
      }
    }
  }

  edgeSet = capSet;
  edgeVertex = capVertex;
  edgeUV = capUV;
  // The box grows over the vertices in the order they were added, as adding them one by one
  // grows it.
  BoxGrower bounds(partMesh.Bounds);
  bounds.EncapsulateAll(partMesh._Verticies.data(), partMesh._Verticies.size());
  partMesh.Bounds = bounds.Box();
  partMesh.MoveListsToArrays();
  return partMesh;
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
