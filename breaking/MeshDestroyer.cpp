#include "breaking/MeshDestroyer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace {

eng::Vec2 LerpUV(eng::Vec2 a, eng::Vec2 b, float t) { return a + (b - a) * eng::Clamp01(t); }

// The first part of a break: the mesh's own arrays. Meshes may come without normals or texture
// coordinates (drawing computes flat normals then), or with indices past the vertex arrays; the
// cutter reads all three arrays per index, so the part gets smooth normals, zero texture
// coordinates and only the triangles it can read.
PartMesh FirstPart(const eng::Mesh& mesh) {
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

}  // namespace

void MeshDestroyer::OnFirstFrame() {
  if (BreakOnStart) DestroyMesh(1);
}

void MeshDestroyer::JustBreak(int itype) { DestroyMesh(itype); }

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

  std::vector<PartMesh> parts;
  parts.push_back(FirstPart(*mesh));

  eng::Random& random = GetWorld().Rng();
  for (int pass = 0; pass < CutCascades; ++pass) {
    std::vector<PartMesh> cut;
    cut.reserve(parts.size() * 2);
    for (const PartMesh& part : parts) {
      BoxBounds box = part.Bounds;
      box.Expand(0.5f);
      const eng::Vec3 normal = random.OnUnitSphere();
      const eng::Vec3 lo = box.Min(), hi = box.Max();
      // Drawn one after the other so that a seed always gives the same planes.
      const float x = random.Range(lo.x, hi.x);
      const float y = random.Range(lo.y, hi.y);
      const float z = random.Range(lo.z, hi.z);
      const CutPlane plane = CutPlane::FromNormalAndPoint(normal, {x, y, z});
      cut.push_back(GenerateMesh(part, plane, true));
      cut.push_back(GenerateMesh(part, plane, false));
    }
    parts = std::move(cut);
  }

  for (PartMesh& part : parts) {
    part.MakeGameobject(*this, itype);
    eng::Object* fragment = part.objFragment.Get();
    if (!fragment) continue;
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

PartMesh MeshDestroyer::GenerateMesh(const PartMesh& original, const CutPlane& plane, bool left) {
  PartMesh partMesh;
  const std::vector<eng::Vec3>& vertices = original.Vertices;
  const std::vector<eng::Vec3>& normals = original.Normals;
  const std::vector<eng::Vec2>& uvs = original.UV;
  const std::size_t readable = std::min({vertices.size(), normals.size(), uvs.size()});

  for (std::size_t i = 0; i < original.Triangles.size(); ++i) {
    const std::vector<std::uint32_t>& triangles = original.Triangles[i];
    const int subMesh = static_cast<int>(i);
    edgeSet = false;

    for (std::size_t j = 0; j + 2 < triangles.size(); j += 3) {
      const std::uint32_t t[3] = {triangles[j], triangles[j + 1], triangles[j + 2]};
      if (t[0] >= readable || t[1] >= readable || t[2] >= readable) continue;
      const bool side[3] = {plane.GetSide(vertices[t[0]]) == left,
                            plane.GetSide(vertices[t[1]]) == left,
                            plane.GetSide(vertices[t[2]]) == left};
      const int k = static_cast<int>(side[0]) + static_cast<int>(side[1]) + static_cast<int>(side[2]);
      if (k == 0) continue;
      if (k == 3) {
        partMesh.AddTriangle(subMesh, vertices[t[0]], vertices[t[1]], vertices[t[2]],
                             normals[t[0]], normals[t[1]], normals[t[2]], uvs[t[0]], uvs[t[1]],
                             uvs[t[2]]);
        continue;
      }

      // The lone vertex is the one whose side differs from the other two.
      const int s = side[1] == side[2] ? 0 : (side[0] == side[2] ? 1 : 2);
      const std::uint32_t a = t[s], b = t[(s + 1) % 3], c = t[(s + 2) % 3];

      const eng::Vec3 toB = vertices[b] - vertices[a];
      const eng::Vec3 dirB = CutPlane::Unit(toB);
      const float e1 = plane.Raycast(vertices[a], dirB);
      const eng::Vec3 p1 = vertices[a] + dirB * e1;
      const float f1 = e1 / toB.Length();

      const eng::Vec3 toC = vertices[c] - vertices[a];
      const eng::Vec3 dirC = CutPlane::Unit(toC);
      const float e2 = plane.Raycast(vertices[a], dirC);
      const eng::Vec3 p2 = vertices[a] + dirC * e2;
      const float f2 = e2 / toC.Length();

      const eng::Vec2 uvAB = LerpUV(uvs[a], uvs[b], f1);
      const eng::Vec2 uvAC = LerpUV(uvs[a], uvs[c], f2);
      const eng::Vec3 normalAB = eng::Lerp(normals[a], normals[b], f1);
      const eng::Vec3 normalAC = eng::Lerp(normals[a], normals[c], f2);

      // The cap faces away from the half it closes.
      AddEdge(subMesh, partMesh, left ? -plane.normal : plane.normal, p1, p2, uvAB, uvAC);

      if (k == 1) {
        partMesh.AddTriangle(subMesh, vertices[a], p1, p2, normals[a], normalAB, normalAC, uvs[a],
                             uvAB, uvAC);
      } else {
        partMesh.AddTriangle(subMesh, p1, vertices[b], vertices[c], normalAB, normals[b],
                             normals[c], uvAB, uvs[b], uvs[c]);
        partMesh.AddTriangle(subMesh, p1, vertices[c], p2, normalAB, normals[c], normalAC, uvAB,
                             uvs[c], uvAC);
      }
    }
  }

  partMesh.FillArrays();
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
  edgePlane = CutPlane::FromPoints(edgeVertex, vertex1, vertex2);
  // The texture coordinates keep their order even when the vertices are swapped.
  if (edgePlane.GetSide(edgeVertex + normal)) {
    partMesh.AddTriangle(subMesh, edgeVertex, vertex1, vertex2, normal, normal, normal, edgeUV, uv1,
                         uv2);
  } else {
    partMesh.AddTriangle(subMesh, edgeVertex, vertex2, vertex1, normal, normal, normal, edgeUV, uv1,
                         uv2);
  }
}
