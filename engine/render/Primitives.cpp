#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// Collects vertices and the triangles of each sub-mesh. Triangles are given with the normal
// they should face and wound to match, so that every generator stays clockwise-front.
class Builder {
 public:
  explicit Builder(int subMeshes) : tris_(static_cast<std::size_t>(subMeshes)) {}

  std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    mesh_->vertices.push_back(p);
    mesh_->normals.push_back(n.Normalized());
    mesh_->uv.push_back(uv);
    return static_cast<std::uint32_t>(mesh_->vertices.size() - 1);
  }

  void Triangle(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 facing) {
    const auto& v = mesh_->vertices;
    const Vec3 n = Cross(v[b] - v[a], v[c] - v[a]);
    if (Dot(n, facing) < 0) std::swap(b, c);
    auto& t = tris_[static_cast<std::size_t>(subMesh)];
    t.insert(t.end(), {a, b, c});
  }

  // A flat quad of corners in order around its edge.
  void Quad(int subMesh, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
    const std::uint32_t a = Vertex(p0, n, {0, 0}), b = Vertex(p1, n, {1, 0});
    const std::uint32_t c = Vertex(p2, n, {1, 1}), d = Vertex(p3, n, {0, 1});
    Triangle(subMesh, a, b, c, n);
    Triangle(subMesh, a, c, d, n);
  }

  // A flat triangle with its own vertices (faceted surfaces).
  void FlatTriangle(int subMesh, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 facing, Vec2 uv0, Vec2 uv1, Vec2 uv2) {
    Vec3 n = Cross(p1 - p0, p2 - p0).Normalized();
    if (Dot(n, facing) < 0) n = -n;
    Triangle(subMesh, Vertex(p0, n, uv0), Vertex(p1, n, uv1), Vertex(p2, n, uv2), n);
  }

  MeshPtr Finish(std::string name) {
    mesh_->name = std::move(name);
    for (std::size_t i = 0; i < tris_.size(); ++i) mesh_->SetTriangles(std::move(tris_[i]), static_cast<int>(i));
    return mesh_;
  }

 private:
  MeshPtr mesh_ = std::make_shared<Mesh>();
  std::vector<std::vector<std::uint32_t>> tris_;
};

Vec3 Polar(float radius, float angle, float z) { return {radius * std::cos(angle), radius * std::sin(angle), z}; }

Vec2 PlanarUv(Vec3 p, float radius) { return {p.x / (2 * radius) + 0.5f, p.y / (2 * radius) + 0.5f}; }

// A flat ring of faces between two closed outlines of equal length in the xy plane at depth z.
void Ring(Builder& b, int subMesh, const std::vector<Vec3>& inner, const std::vector<Vec3>& outer, float z,
          float uvRadius) {
  const Vec3 facing = z < 0 ? Vec3{0, 0, -1} : Vec3{0, 0, 1};
  const std::size_t n = inner.size();
  std::vector<std::uint32_t> in(n), out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 pi{inner[i].x, inner[i].y, z}, po{outer[i].x, outer[i].y, z};
    in[i] = b.Vertex(pi, facing, PlanarUv(pi, uvRadius));
    out[i] = b.Vertex(po, facing, PlanarUv(po, uvRadius));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    b.Triangle(subMesh, in[i], out[i], out[j], facing);
    b.Triangle(subMesh, in[i], out[j], in[j], facing);
  }
}

// A flat fan from the centre to a closed outline in the xy plane at depth z.
void Fan(Builder& b, int subMesh, const std::vector<Vec3>& outline, float z, float uvRadius) {
  const Vec3 facing = z < 0 ? Vec3{0, 0, -1} : Vec3{0, 0, 1};
  const std::uint32_t centre = b.Vertex({0, 0, z}, facing, {0.5f, 0.5f});
  const std::size_t n = outline.size();
  std::vector<std::uint32_t> ring(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p{outline[i].x, outline[i].y, z};
    ring[i] = b.Vertex(p, facing, PlanarUv(p, uvRadius));
  }
  for (std::size_t i = 0; i < n; ++i) b.Triangle(subMesh, centre, ring[i], ring[(i + 1) % n], facing);
}

// A faceted cone over a closed outline in the xy plane, on the front (face -1, at -halfDepth)
// or the back (face 1, at +halfDepth), its apex `rise` further out.
void Cone(Builder& b, int subMesh, const std::vector<Vec3>& outline, float face, float halfDepth, float rise,
          float uvRadius) {
  const Vec3 facing{0, 0, face};
  const float z = face * halfDepth;
  const Vec3 apex{0, 0, face * (halfDepth + rise)};
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p{outline[i].x, outline[i].y, z}, q{outline[(i + 1) % n].x, outline[(i + 1) % n].y, z};
    b.FlatTriangle(subMesh, apex, p, q, facing, {0.5f, 0.5f}, PlanarUv(p, uvRadius), PlanarUv(q, uvRadius));
  }
}

// The side wall of a closed outline (counter-clockwise with x right and y up) from z0 to z1,
// flat per edge.
void Wall(Builder& b, int subMesh, const std::vector<Vec3>& outline, float z0, float z1) {
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p = outline[i], q = outline[(i + 1) % n];
    const Vec3 edge = q - p;
    // Outward for an outline that runs counter-clockwise in the xy plane.
    const Vec3 normal = Vec3{edge.y, -edge.x, 0}.Normalized();
    b.Quad(subMesh, {p.x, p.y, z0}, {q.x, q.y, z0}, {q.x, q.y, z1}, {p.x, p.y, z1}, normal);
  }
}

}  // namespace

MeshPtr Primitives::Box(Vec3 size) {
  Builder b(1);
  const Vec3 h = size * 0.5f;
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    const Vec3 c = Scale(f.n, h), u = Scale(f.u, h), v = Scale(f.v, h);
    b.Quad(0, c - u - v, c + u - v, c + u + v, c - u + v, f.n);
  }
  return b.Finish("Box");
}

MeshPtr Primitives::Cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  Builder b(1);
  const float h = height * 0.5f;
  const float step = 2 * kPi / static_cast<float>(segments);
  std::vector<std::uint32_t> bottom, top;
  for (int i = 0; i <= segments; ++i) {
    const float a = step * static_cast<float>(i);
    const Vec3 n{std::cos(a), 0, std::sin(a)};
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    bottom.push_back(b.Vertex({n.x * radius, -h, n.z * radius}, n, {u, 0}));
    top.push_back(b.Vertex({n.x * radius, h, n.z * radius}, n, {u, 1}));
  }
  for (int i = 0; i < segments; ++i) {
    const std::size_t j = static_cast<std::size_t>(i);
    const float a = step * (static_cast<float>(i) + 0.5f);
    const Vec3 out{std::cos(a), 0, std::sin(a)};
    b.Triangle(0, bottom[j], top[j], top[j + 1], out);
    b.Triangle(0, bottom[j], top[j + 1], bottom[j + 1], out);
  }
  for (float y : {h, -h}) {
    const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    const std::uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<std::uint32_t> ring;
    for (int i = 0; i < segments; ++i) {
      const float a = step * static_cast<float>(i);
      const Vec3 p{radius * std::cos(a), y, radius * std::sin(a)};
      ring.push_back(b.Vertex(p, n, {p.x / (2 * radius) + 0.5f, p.z / (2 * radius) + 0.5f}));
    }
    for (std::size_t i = 0; i < ring.size(); ++i) b.Triangle(0, centre, ring[i], ring[(i + 1) % ring.size()], n);
  }
  return b.Finish("Cylinder");
}

MeshPtr Primitives::Sphere(float radius, int rings, int segments) {
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  Builder b(1);
  std::vector<std::vector<std::uint32_t>> grid(static_cast<std::size_t>(rings + 1));
  for (int r = 0; r <= rings; ++r) {
    const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
    for (int s = 0; s <= segments; ++s) {
      const float az = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
      grid[static_cast<std::size_t>(r)].push_back(
          b.Vertex(n * radius, n,
                   {static_cast<float>(s) / static_cast<float>(segments), 1.0f - static_cast<float>(r) / rings}));
    }
  }
  const auto& v = grid;
  for (int r = 0; r < rings; ++r) {
    const auto& up = v[static_cast<std::size_t>(r)];
    const auto& down = v[static_cast<std::size_t>(r + 1)];
    for (int s = 0; s < segments; ++s) {
      const std::size_t i = static_cast<std::size_t>(s);
      const float polar = kPi * (static_cast<float>(r) + 0.5f) / static_cast<float>(rings);
      const float az = 2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
      const Vec3 out{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
      // The pole rows would give a degenerate triangle each: leave them out.
      if (r != 0) b.Triangle(0, up[i], up[i + 1], down[i], out);
      if (r != rings - 1) b.Triangle(0, up[i + 1], down[i + 1], down[i], out);
    }
  }
  return b.Finish("Sphere");
}

MeshPtr Primitives::SawDisc(float outerRadius, float innerRadius, int teeth, float thickness) {
  teeth = std::max(3, teeth);
  outerRadius = std::max(outerRadius, 1e-3f);
  if (innerRadius <= 0 || innerRadius >= outerRadius) innerRadius = outerRadius * 0.75f;
  const float rootRadius = innerRadius + (outerRadius - innerRadius) * 0.45f;
  const float z = thickness * 0.5f;
  // Each tooth rises along its leading slope in a few steps to the tip, then drops straight
  // back to the root of the next one: the outline of a ripping blade.
  constexpr int kSlopeSteps = 3;
  const float step = 2 * kPi / static_cast<float>(teeth);
  std::vector<Vec3> contour, innerRing;
  for (int k = 0; k < teeth; ++k) {
    for (int j = 0; j <= kSlopeSteps; ++j) {
      const float f = static_cast<float>(j) / kSlopeSteps;
      const float a = step * (static_cast<float>(k) + 0.8f * f);
      contour.push_back(Polar(rootRadius + (outerRadius - rootRadius) * f, a, 0));
      innerRing.push_back(Polar(innerRadius, a, 0));
    }
  }
  Builder b(2);
  // The blade face bulges a little towards its hub in facets, so that the light runs round it
  // as it spins.
  const float bulge = thickness * 0.5f;
  Cone(b, 0, innerRing, -1, z, bulge, outerRadius);
  Cone(b, 0, innerRing, 1, z, bulge, outerRadius);
  Ring(b, 1, innerRing, contour, -z, outerRadius);
  Ring(b, 1, innerRing, contour, z, outerRadius);
  Wall(b, 1, contour, -z, z);
  return b.Finish("SawDisc");
}

MeshPtr Primitives::StarPrism(int points, float outerRadius, float innerRadius, float thickness, float bevel) {
  points = std::max(3, points);
  const float z = thickness * 0.5f;
  std::vector<Vec3> outline;
  for (int i = 0; i < points * 2; ++i) {
    const float a = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(points);
    outline.push_back(Polar(i % 2 == 0 ? outerRadius : innerRadius, a, 0));
  }
  Builder b(1);
  const float uvR = std::max(outerRadius, 1e-3f);
  if (bevel == 0) {
    Fan(b, 0, outline, -z, uvR);
    Fan(b, 0, outline, z, uvR);
  } else {
    Cone(b, 0, outline, -1, z, bevel, uvR);
    Cone(b, 0, outline, 1, z, bevel, uvR);
  }
  Wall(b, 0, outline, -z, z);
  return b.Finish("StarPrism");
}

MeshPtr Primitives::Plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(1, subdivisions);
  Builder b(1);
  const Vec3 up{0, 1, 0};
  std::vector<std::uint32_t> grid;
  const int n = subdivisions + 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float u = static_cast<float>(i) / subdivisions, v = static_cast<float>(j) / subdivisions;
      grid.push_back(b.Vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, up, {u, v}));
    }
  }
  for (int j = 0; j < subdivisions; ++j) {
    for (int i = 0; i < subdivisions; ++i) {
      const auto at = [&](int x, int y) { return grid[static_cast<std::size_t>(y * n + x)]; };
      b.Triangle(0, at(i, j), at(i, j + 1), at(i + 1, j + 1), up);
      b.Triangle(0, at(i, j), at(i + 1, j + 1), at(i + 1, j), up);
    }
  }
  return b.Finish("Plane");
}

MeshPtr Primitives::Quad(float width, float height) {
  Builder b(1);
  const float w = width * 0.5f, h = height * 0.5f;
  b.Quad(0, {-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}, {0, 0, -1});
  return b.Finish("Quad");
}

}  // namespace eng
