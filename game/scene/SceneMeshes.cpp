#include "game/scene/SceneMeshes.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>
#include <cmath>

#include "engine/render/Primitives.h"

namespace {

using eng::Quat;
using eng::Vec3;

Quat EulerQ(Vec3 e) { return Quat::Euler(e); }

// A cylinder lying along x from `x0` to `x1` at height `y` and depth `z`.
SceneMeshes::Part Limb(float x0, float x1, float radius, float y, float z, float tiltDeg, int subMesh) {
  const float length = std::fabs(x1 - x0);
  // A cylinder stands along y; turning it about z by 90 lays it along x, and the tilt lifts
  // its far end.
  return {eng::Primitives::Cylinder(radius, length, 7), {(x0 + x1) * 0.5f, y, z}, EulerQ({0, 0, 90 + tiltDeg}),
          Vec3::One(), subMesh};
}

// A twig from (x, y) at `angleDeg` from the horizontal (positive: upwards), `length` long.
SceneMeshes::Part Twig(float x, float y, float z, float length, float angleDeg, float radius) {
  const float a = angleDeg * eng::kDeg2Rad;
  const Vec3 mid{x + std::cos(a) * length * 0.5f, y + std::sin(a) * length * 0.5f, z};
  return {eng::Primitives::Cylinder(radius, length, 5), mid, EulerQ({0, 0, angleDeg - 90}), Vec3::One(), 0};
}

SceneMeshes::Part Leaves(float x, float y, float z, float radius) {
  return {SceneMeshes::LeafBlob(radius), {x, y, z}, {}, Vec3::One(), 1};
}

}  // namespace

SceneMeshes::Part SceneMeshes::BoxPart(Vec3 size, Vec3 position, Vec3 euler, int subMesh) {
  return {eng::Primitives::Box(size), position, EulerQ(euler), Vec3::One(), subMesh};
}

eng::MeshPtr SceneMeshes::Transformed(const eng::Mesh& mesh, Vec3 position, Quat rotation, Vec3 scale) {
  return Merge({{std::make_shared<eng::Mesh>(mesh), position, rotation, scale, kOwnSubMeshes}}, mesh.name);
}

eng::MeshPtr SceneMeshes::Merge(const std::vector<Part>& parts, std::string name) {
  auto out = std::make_shared<eng::Mesh>();
  out->name = std::move(name);
  int subMeshes = 0;
  for (const Part& p : parts) {
    subMeshes = std::max(subMeshes, p.subMesh >= 0 ? p.subMesh + 1 : (p.mesh ? p.mesh->SubMeshCount() : 0));
  }
  std::vector<std::vector<std::uint32_t>> tris(static_cast<std::size_t>(subMeshes));
  for (const Part& p : parts) {
    if (!p.mesh) continue;
    const eng::Mesh& m = *p.mesh;
    const auto base = static_cast<std::uint32_t>(out->vertices.size());
    // Normals follow the inverse scale so that they stay square to stretched faces.
    const Vec3 inv{1.0f / p.scale.x, 1.0f / p.scale.y, 1.0f / p.scale.z};
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
      const Vec3 v = m.vertices[i];
      out->vertices.push_back(p.position + p.rotation * Vec3{v.x * p.scale.x, v.y * p.scale.y, v.z * p.scale.z});
      if (i < m.normals.size()) {
        const Vec3 n = m.normals[i];
        out->normals.push_back((p.rotation * Vec3{n.x * inv.x, n.y * inv.y, n.z * inv.z}).Normalized());
      } else {
        out->normals.push_back({0, 1, 0});
      }
      out->uv.push_back(i < m.uv.size() ? m.uv[i] : eng::Vec2{0, 0});
    }
    for (int sub = 0; sub < m.SubMeshCount(); ++sub) {
      auto& dst = tris[static_cast<std::size_t>(p.subMesh >= 0 ? p.subMesh : sub)];
      for (std::uint32_t index : m.GetTriangles(sub)) dst.push_back(base + index);
    }
  }
  for (int s = 0; s < subMeshes; ++s) out->SetTriangles(std::move(tris[static_cast<std::size_t>(s)]), s);
  return out;
}

eng::MeshPtr SceneMeshes::WallBlock() {
  eng::MeshPtr mesh = Transformed(*eng::Primitives::Box({1, 1, 1}), {0, 0.5f, 0.5f});
  // The top face goes to sub-mesh 1, so that the wall's top can look like ground to stand on.
  std::vector<std::uint32_t> sides, top;
  const auto& tris = mesh->GetTriangles(0);
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const bool up = mesh->normals[tris[i]].y > 0.9f && mesh->normals[tris[i + 1]].y > 0.9f &&
                    mesh->normals[tris[i + 2]].y > 0.9f;
    (up ? top : sides).insert((up ? top : sides).end(), {tris[i], tris[i + 1], tris[i + 2]});
  }
  mesh->SetTriangles(std::move(sides), 0);
  mesh->SetTriangles(std::move(top), 1);
  return mesh;
}

eng::MeshPtr SceneMeshes::FootBox(Vec3 size) {
  return Transformed(*eng::Primitives::Box(size), {0, size.y * 0.5f, 0});
}

eng::MeshPtr SceneMeshes::SawBladeAlongX(float radius) {
  // Every saw of a stage asks for the same blade: it is built once per radius and each caller
  // gets a copy of its own (the mesh destroyer cuts exactly the mesh it sits on).
  static std::vector<std::pair<float, eng::MeshPtr>> built;
  for (const auto& [r, mesh] : built) {
    if (r == radius) return std::make_shared<eng::Mesh>(*mesh);
  }
  built.emplace_back(radius, BuildSawBlade(radius));
  return std::make_shared<eng::Mesh>(*built.back().second);
}

eng::MeshPtr SceneMeshes::BuildSawBlade(float radius) {
  // The disc is made in the x-y plane; turning it by 90 degrees about y puts its axis on x.
  const Quat toX = Quat::Euler(0, 90, 0);
  const float thickness = radius * 0.09f;
  return Merge({{eng::Primitives::SawDisc(radius, radius * 0.74f, 18, thickness), {}, toX, Vec3::One(), kOwnSubMeshes},
                {eng::Primitives::Cylinder(radius * 0.22f, thickness * 2.6f, 10), {}, Quat::Euler(0, 0, 90),
                 Vec3::One(), 0}},
               "SawBlade");
}

eng::MeshPtr SceneMeshes::SpinStar(float radius, float thickness) {
  // The star is made facing z; turning it by 90 degrees about y makes it face x.
  return Transformed(*eng::Primitives::StarPrism(5, radius, radius * 0.46f, thickness, thickness * 0.6f), {},
                     Quat::Euler(0, 90, 0));
}

eng::MeshPtr SceneMeshes::Branch(int variant) {
  // Built once per variant; each caller gets a copy of its own, as for the saw blade.
  static std::array<eng::MeshPtr, 2> built;
  eng::MeshPtr& mesh = built[variant == 0 ? 0 : 1];
  if (!mesh) mesh = BuildBranch(variant);
  return std::make_shared<eng::Mesh>(*mesh);
}

eng::MeshPtr SceneMeshes::BuildBranch(int variant) {
  // The branch lies along the wall just in front of its face (local z -0.8; the face is z 0):
  // thick where it grows out of the wall edge, thin at the tip that reaches into the lane.
  constexpr float kZ = -0.8f;
  std::vector<Part> parts;
  if (variant == 0) {
    parts = {Limb(-16, -8.5f, 1.1f, 0, kZ, 0, 0),
             Limb(-9, -2.6f, 0.82f, 0.1f, kZ, 2, 0),
             Limb(-3, 2, 0.55f, 0.25f, kZ, 4, 0),
             Twig(-6, 0.5f, kZ, 2.8f, 55, 0.3f),
             Twig(-3.5f, -0.3f, kZ, 2.4f, -40, 0.26f),
             Twig(0.5f, 0.4f, kZ, 2.0f, 35, 0.22f),
             Leaves(-4.6f, 2.6f, kZ - 0.2f, 1.5f),
             Leaves(-2.0f, -1.8f, kZ - 0.3f, 1.3f),
             Leaves(1.6f, 1.4f, kZ - 0.2f, 1.3f),
             Leaves(2.4f, 0.1f, kZ - 0.1f, 1.0f)};
  } else {
    parts = {Limb(-16, -7, 1.15f, 0, kZ, 0, 0),
             Limb(-7.5f, 2, 0.7f, -0.05f, kZ, -3, 0),
             Twig(-7.5f, 0.3f, kZ, 4.4f, 28, 0.42f),
             Twig(-4.2f, 2.3f, kZ, 2.2f, 60, 0.24f),
             Twig(-1.5f, -0.5f, kZ, 2.3f, -50, 0.24f),
             Twig(-10.5f, -0.4f, kZ, 2.2f, -60, 0.32f),
             Leaves(-3.6f, 3.4f, kZ - 0.2f, 1.6f),
             Leaves(-0.6f, -2.3f, kZ - 0.2f, 1.3f),
             Leaves(2.1f, -0.5f, kZ - 0.2f, 1.3f),
             Leaves(-10.9f, -2.4f, kZ - 0.2f, 1.1f)};
  }
  return Merge(parts, variant == 0 ? "Branch0" : "Branch1");
}

eng::MeshPtr SceneMeshes::Axe(int band) {
  band = std::clamp(band, 0, 3);
  // Handle length, head height (edge to poll) and head width per band.
  constexpr float kLength[] = {0.75f, 0.95f, 1.15f, 1.45f};
  constexpr float kHeadHeight[] = {0.32f, 0.46f, 0.58f, 0.8f};
  constexpr float kHeadWidth[] = {0.22f, 0.3f, 0.4f, 0.56f};
  const float length = kLength[band], h = kHeadHeight[band], w = kHeadWidth[band];
  const float grip = -0.15f;  // the handle reaches a little behind the fist
  const float headZ = grip + length - w * 0.5f;
  const float thick = 0.07f + 0.02f * static_cast<float>(band);
  std::vector<Part> parts = {
      BoxPart({0.09f, 0.09f, length}, {0, 0, grip + length * 0.5f}, {}, 0),
      // The blade: a block from the handle to the edge, widening into the edge.
      BoxPart({thick, h, w}, {0, -h * 0.5f, headZ}, {}, 1),
      BoxPart({thick * 0.7f, h * 0.28f, w * 1.45f}, {0, -h + h * 0.14f, headZ}, {}, 1),
      // The poll behind the handle.
      BoxPart({thick * 1.2f, h * 0.22f, w * 0.8f}, {0, h * 0.1f, headZ}, {}, 1),
  };
  if (band >= 2) {
    // Double-bitted from band 2 on: a second blade on the poll's side.
    parts.push_back(BoxPart({thick, h * 0.8f, w * 0.9f}, {0, h * 0.4f, headZ}, {}, 1));
    parts.push_back(BoxPart({thick * 0.7f, h * 0.24f, w * 1.3f}, {0, h * 0.8f - h * 0.12f, headZ}, {}, 1));
  }
  if (band == 3) {
    // A spike on top of the great axe.
    parts.push_back(BoxPart({0.08f, 0.08f, 0.35f}, {0, 0, grip + length + 0.12f}, {}, 1));
  }
  return Merge(parts, "Axe" + std::to_string(band));
}

eng::MeshPtr SceneMeshes::GiantHand() {
  std::vector<Part> parts = {BoxPart({5.0f, 4.2f, 1.7f}, {0, 0, 0})};
  for (int f = 0; f < 4; ++f) {
    const float x = -1.8f + 1.2f * static_cast<float>(f);
    const float len = f == 0 || f == 3 ? 2.4f : 2.9f;
    parts.push_back(BoxPart({1.0f, len, 1.3f}, {x, -2.1f - len * 0.5f, 0.1f}));
  }
  parts.push_back(BoxPart({1.1f, 2.4f, 1.3f}, {3.0f, -0.6f, 0.2f}, {0, 0, 35}));
  return Merge(parts, "GiantHand");
}

eng::MeshPtr SceneMeshes::HandTrapMarker() {
  std::vector<Part> parts = {BoxPart({20, 30, 0.1f}, {0, 0, 0}, {}, 0), BoxPart({4, 4, 0.4f}, {0, -1, -0.3f}, {}, 1)};
  for (int f = 0; f < 4; ++f) {
    const float x = -1.5f + 1.0f * static_cast<float>(f);
    parts.push_back(BoxPart({0.8f, 2.6f, 0.4f}, {x, 2.3f, -0.3f}, {}, 1));
  }
  parts.push_back(BoxPart({0.8f, 2.2f, 0.4f}, {-2.6f, -0.2f, -0.3f}, {0, 0, 40}, 1));
  return Merge(parts, "HandTrapMarker");
}

eng::MeshPtr SceneMeshes::LeafBlob(float radius) { return eng::Primitives::Sphere(radius, 3, 6); }

eng::MeshPtr SceneMeshes::Roof(float width, float depth, float height) {
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->name = "Roof";
  std::vector<std::uint32_t> tris;
  const float hx = width * 0.5f, hz = depth * 0.5f;
  // A flat triangle wound to face `facing` (the engine draws (b - a) x (c - a) as the front).
  auto tri = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 facing) {
    Vec3 n = eng::Cross(b - a, c - a).Normalized();
    if (eng::Dot(n, facing) < 0) {
      std::swap(b, c);
      n = -n;
    }
    for (Vec3 p : {a, b, c}) {
      tris.push_back(static_cast<std::uint32_t>(mesh->vertices.size()));
      mesh->vertices.push_back(p);
      mesh->normals.push_back(n);
      mesh->uv.push_back({0, 0});
    }
  };
  const Vec3 fl{-hx, 0, -hz}, fr{hx, 0, -hz}, bl{-hx, 0, hz}, br{hx, 0, hz};
  const Vec3 rl{-hx, height, 0}, rr{hx, height, 0};
  // Front and back slopes, then the two gables.
  tri(fl, fr, rr, {0, hz, -height});
  tri(fl, rr, rl, {0, hz, -height});
  tri(bl, rr, br, {0, hz, height});
  tri(bl, rl, rr, {0, hz, height});
  tri(fl, rl, bl, {-1, 0, 0});
  tri(fr, br, rr, {1, 0, 0});
  mesh->SetTriangles(std::move(tris), 0);
  return mesh;
}
