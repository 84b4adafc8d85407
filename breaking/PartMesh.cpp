/*
 * Gathers the triangles of one mesh fragment and turns them into a scene object that can itself be
 * broken. AddTriangle fills the growable lists, FillArrays or MoveListsToArrays passes them on to
 * the arrays, and MakeGameobject moves those arrays into a new mesh shared by the fragment's
 * renderer and collider. The order matters: MakeGameobject reads only the arrays, so triangles
 * still in the lists are left out, and a second call would find the vertices already gone.
 */
#include "breaking/PartMesh.h"

#include <memory>
#include <string>
#include <utility>

#include "breaking/MeshDestroyer.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

void PartMesh::AddTriangle(int submesh, eng::Vec3 vert1, eng::Vec3 vert2, eng::Vec3 vert3,
                           eng::Vec3 normal1, eng::Vec3 normal2, eng::Vec3 normal3,
                           eng::Vec2 uv1, eng::Vec2 uv2, eng::Vec2 uv3) {
  if (submesh < 0) return;
  const auto index = static_cast<std::size_t>(submesh);
  // Fills gaps with empty lists so that sub-mesh numbers hold: a first triangle for sub-mesh 2
  // makes lists 0, 1 and 2.
  if (_Triangles.size() <= index) _Triangles.resize(index + 1);
  std::vector<std::uint32_t>& triangles = _Triangles[index];
  for (const eng::Vec3& vertex : {vert1, vert2, vert3}) {
    // The index is taken before the push, so with 6 vertices present the new triangle gets 6, 7
    // and 8.
    triangles.push_back(static_cast<std::uint32_t>(_Verticies.size()));
    _Verticies.push_back(vertex);
  }
  _Normals.insert(_Normals.end(), {normal1, normal2, normal3});
  _UVs.insert(_UVs.end(), {uv1, uv2, uv3});
  Bounds.Encapsulate(vert1);
  Bounds.Encapsulate(vert2);
  Bounds.Encapsulate(vert3);
}

// Copies, so the lists stay usable: more triangles can be added and a later call refreshes the
// arrays.
void PartMesh::FillArrays() {
  Vertices = _Verticies;
  Normals = _Normals;
  UV = _UVs;
  Triangles = _Triangles;
}

void PartMesh::MoveListsToArrays() {
  Vertices = std::move(_Verticies);
  Normals = std::move(_Normals);
  UV = std::move(_UVs);
  Triangles = std::move(_Triangles);
  // A moved-from vector is valid but its contents are unspecified; clearing makes the lists empty
  // for certain.
  _Verticies.clear();
  _Normals.clear();
  _UVs.clear();
  _Triangles.clear();
}

void PartMesh::MakeGameobject(MeshDestroyer& original, int itype) {
  eng::Object& source = original.GetObject();
  eng::Object* fragment = source.GetWorld().CreateObject(source.Name());
  fragment->SetPosition(source.Position());
  fragment->SetRotation(source.Rotation());
  fragment->SetLocalScale(source.LocalScale());
  fragment->SetTag("TRASH");
  objFragment = fragment;

  const eng::MeshRenderer* sourceRenderer = source.GetComponent<eng::MeshRenderer>();
  const eng::MeshPtr& sourceMesh = sourceRenderer ? sourceRenderer->SharedMesh() : nullptr;

  auto mesh = std::make_shared<eng::Mesh>();
  mesh->name = sourceMesh ? sourceMesh->name : std::string();
  // The part is done with once its fragment exists: the mesh takes its arrays over.
  mesh->vertices = std::move(Vertices);
  mesh->normals = std::move(Normals);
  mesh->uv = std::move(UV);

  // Tests match this line and the "iii===" lines below: they count the sub-meshes a break made.
  eng::Log::Info("Triangles.Length==" + std::to_string(Triangles.size()));
  // A saw's fragments leave out the saw's last sub-mesh; a branch's keep every one.
  int count = static_cast<int>(Triangles.size());
  // Three index arrays give a saw's fragment two sub-meshes. With no arrays the count becomes -1,
  // which the check below and the loop both pass over.
  if (itype != 1) --count;
  if (count > 0) mesh->SetSubMeshCount(count);
  for (int s = 0; s < count; ++s) {
    eng::Log::Info("iii===" + std::to_string(s));
    mesh->SetTriangles(std::move(Triangles[static_cast<std::size_t>(s)]), s);
  }
  Bounds = BoxBounds::FromMinMax(mesh->Bounds());

  fragment->AddComponent<eng::MeshRenderer>(
      mesh, sourceRenderer ? sourceRenderer->Materials() : std::vector<eng::MaterialPtr>{});
  // Set before the collider joins the simulation, so its hull is built once.
  fragment->GetWorld().BeginBatch();
  auto* collider = fragment->AddComponent<eng::MeshCollider>(mesh);
  collider->SetShrinkHull(false);
  fragment->GetWorld().EndBatch();
  collider->SetConvex(true);
  fragment->AddComponent<eng::Rigidbody>();
  // Only cascades and force are copied. BreakOnStart keeps its default of false, so a fragment
  // does not break on its own first frame.
  auto* destroyer = fragment->AddComponent<MeshDestroyer>();
  destroyer->CutCascades = original.CutCascades;
  destroyer->ExplodeForce = original.ExplodeForce;
}
