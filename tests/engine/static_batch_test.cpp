// Static batching: a still world drawn in a few merged meshes, with the
// pieces that may move or draw on their own left as they are.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render.h"
#include "engine/render/static_batch.h"
#include "support/world.h"

namespace racer {
namespace {

// Each test gets a fresh root and one shared paint material. Pieces hang under root because that
// is the object handed to CombineStatic, and the merged objects are looked for among its direct
// children.
class StaticBatchTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    root = engine().CreateObject("World");
    paint = Material::Create("Racer/Standard", "Paint");
  }
  // The position is local to the parent, so a piece under a turned or moved parent ends up
  // elsewhere in the world. The returned renderer is what the tests use to see whether batching
  // switched the piece off.
  MeshRenderer* Piece(const std::string& name, Transform* parent, Vec3 pos, MaterialPtr mat,
                      const char* mesh = "Cube") {
    GameObject* g = engine().CreateObject(name, false, parent);
    g->transform()->SetLocalPosition(pos);
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find(mesh);
    auto* r = g->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(mat));
    return r;
  }
  // Merged objects are recognised by their name alone: rfind with position 0 matches just at the
  // start. A test piece must therefore not have a name beginning with "Static Batch", or it would
  // be counted too.
  std::vector<MeshRenderer*> Batches() const {
    std::vector<MeshRenderer*> out;
    for (Transform* c : root->transform()->children())
      if (c->gameObject()->name.rfind("Static Batch", 0) == 0) out.push_back(c->gameObject()->GetComponent<MeshRenderer>());
    return out;
  }
  // What a camera at the origin looking along +z would draw.
  std::vector<std::string> Drawn() {
    // Each call adds another camera to the world, so call it once per test or expect the extra
    // objects.
    Camera* cam = engine().CreateObject("Camera")->AddComponent<Camera>();
    cam->farClipPlane = 1000;
    CameraPass pass = Graphics::BuildPass(*cam);
    std::vector<std::string> out;
    for (const DrawItem& i : pass.items) out.push_back(i.renderer->name());
    return out;
  }

  GameObject* root = nullptr;
  MaterialPtr paint;
};

TEST_F(StaticBatchTest, StillPiecesOfOneMaterialAreDrawnAsOneMeshWhereTheyStood) {
  MeshRenderer* a = Piece("A", root->transform(), {0, 0, 10}, paint);
  MeshRenderer* b = Piece("B", root->transform(), {3, 0, 10}, paint);
  // Turned and stretched, under a plain parent, with a collider.
  GameObject* house = engine().CreateObject("House", false, root->transform());
  house->transform()->SetLocalPosition({8, 0, 12});
  house->transform()->SetLocalEulerAngles({0, 90, 0});
  MeshRenderer* roof = Piece("Roof", house->transform(), {0, 2, 0}, paint);
  roof->transform()->SetLocalScale({2, 1, 4});
  roof->gameObject()->AddComponent<BoxCollider>();
  // Taken before combining, as the box the merged vertices must fill. The quarter turn of the
  // house swaps the world axes along which the 2 and the 4 stretch, so a merge that ignored the
  // parent's rotation would give another box.
  const Bounds roofBox = roof->bounds();

  StaticBatchResult done = CombineStatic(root);
  EXPECT_EQ(done.renderers, 3);
  EXPECT_EQ(done.batches, 1);
  // The sources have to be off, or each piece would be drawn twice, once alone and once in the
  // batch. Just the drawing is taken over: the collider still works and the object keeps its path.
  for (MeshRenderer* r : {a, b, roof}) EXPECT_FALSE(r->enabled());
  EXPECT_TRUE(roof->gameObject()->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(root->transform()->Find("House/Roof"), roof->transform());

  std::vector<MeshRenderer*> batches = Batches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0]->sharedMaterial(), paint);
  const Mesh* merged = batches[0]->mesh();
  const Mesh* cube = Mesh::Find("Cube").get();
  // Three whole copies of the cube are expected, appended in hierarchy order A, B, Roof. The
  // checks below depend on that order, since they take the roof's part to begin at twice the
  // cube's vertex count.
  ASSERT_EQ(merged->vertices.size(), 3 * cube->vertices.size());
  ASSERT_EQ(merged->triangles.size(), 3 * cube->triangles.size());
  // The roof's vertices are its corners in the world, its normals turned with it.
  Bounds roofPart = Bounds::FromMinMax(merged->vertices[2 * cube->vertices.size()], merged->vertices[2 * cube->vertices.size()]);
  // The box starts at the roof's first vertex and grows from there. Starting from an empty box at
  // the origin would pull the origin into it and spoil the comparison.
  for (size_t i = 2 * cube->vertices.size(); i < merged->vertices.size(); ++i) roofPart.Encapsulate(merged->vertices[i]);
  EXPECT_NEAR((roofPart.center - roofBox.center).Length(), 0, 1e-4f);
  EXPECT_NEAR((roofPart.extents - roofBox.extents).Length(), 0, 1e-4f);
  for (size_t i = 0; i < cube->vertices.size(); ++i) {
    // Turning the normal with the full matrix and normalizing is enough for a cube, whose normals
    // lie along the scaled axes. A slanted normal under uneven scale would need the inverse
    // transpose instead.
    const Vec3 want = roof->transform()->LocalToWorld().MultiplyVector(cube->normals[i]).Normalized();
    EXPECT_NEAR((merged->normals[2 * cube->vertices.size() + i] - want).Length(), 0, 1e-4f) << i;
  }
  EXPECT_EQ(Drawn(), std::vector<std::string>{batches[0]->name()});
}

TEST_F(StaticBatchTest, MaterialsLayersAndCellsEachGetTheirOwnBatch) {
  MaterialPtr other = Material::Create("Racer/Standard", "Other");
  Piece("A", root->transform(), {0, 0, 10}, paint);
  Piece("B", root->transform(), {2, 0, 10}, other);
  Piece("C", root->transform(), {4, 0, 10}, paint)->gameObject()->layer = 4;
  Piece("Far", root->transform(), {0, 0, 300}, paint);
  // Two submeshes with two materials: each joins its material's batch.
  auto two = std::make_shared<Mesh>(*Mesh::Find("Cube"));
  // The indices are copied before the clear below, because both new submeshes are cut from them.
  // The mesh itself is a copy as well, so the shared Cube stays as it was for the other pieces.
  const std::vector<uint32_t> all = two->triangles;
  two->subMeshes.clear();
  two->triangles.clear();
  // The first 18 indices are six triangles; the rest go to the second submesh.
  two->AddSubMesh({all.begin(), all.begin() + 18});
  two->AddSubMesh({all.begin() + 18, all.end()});
  MeshRenderer* d = Piece("D", root->transform(), {6, 0, 10}, paint);
  d->GetComponent<MeshFilter>()->sharedMesh = two;
  // Materials pair with submeshes by index, so the first part goes with paint and the second with
  // other.
  d->sharedMaterials = {paint, other};

  StaticBatchResult done = CombineStatic(root, 64);
  // D counts as one renderer although its two halves land in different batches. Far is 290 from
  // the near pieces, more than four cells of 64, so it cannot share a cell with them.
  EXPECT_EQ(done.renderers, 5);
  EXPECT_EQ(done.batches, 4);  // paint near, other near, paint on layer 4, paint far
  size_t triangles = 0;
  for (MeshRenderer* b : Batches()) {
    triangles += b->mesh()->triangles.size();
    if (b->gameObject()->layer == 4) {
      EXPECT_EQ(b->mesh()->triangles.size(), all.size());
    }
  }
  // Five cubes' worth of indices in total shows that no submesh was lost or merged twice.
  EXPECT_EQ(triangles, 5 * all.size());
}

TEST_F(StaticBatchTest, WhatMayMoveOrDrawsOnItsOwnIsLeftAlone) {
  MeshRenderer* still = Piece("Still", root->transform(), {0, 0, 10}, paint);
  // Under an object with a behaviour (a light here: anything but mesh, renderer and colliders).
  GameObject* lamp = engine().CreateObject("Lamp", false, root->transform());
  lamp->AddComponent<Light>();
  MeshRenderer* underLamp = Piece("UnderLamp", lamp->transform(), {1, 0, 10}, paint);
  MaterialPtr glass = Material::Create("Racer/Unlit", "Glass");
  glass->SetRenderQueue(kQueueTransparent);
  MeshRenderer* seeThrough = Piece("SeeThrough", root->transform(), {2, 0, 10}, glass);
  MeshRenderer* tinted = Piece("Tinted", root->transform(), {3, 0, 10}, paint);
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color(1, 0, 0, 1));
  // A property block belongs to one renderer. In a merged mesh the red would either be lost or
  // spread to the other pieces.
  tinted->SetPropertyBlock(block);
  MeshRenderer* off = Piece("Off", root->transform(), {4, 0, 10}, paint);
  off->SetEnabled(false);
  MeshRenderer* hidden = Piece("Hidden", root->transform(), {5, 0, 10}, paint);
  hidden->gameObject()->SetActive(false);
  // Moved by code that the batching cannot see: named by the caller.
  GameObject* marker = engine().CreateObject("Marker", false, root->transform());
  MeshRenderer* ring = Piece("Ring", marker->transform(), {6, 0, 10}, paint);

  // Naming the marker covers what hangs under it too: Ring itself is not in the list, yet it must
  // stay out of the batch.
  StaticBatchResult done = CombineStatic(root, 64, {marker});
  EXPECT_EQ(done.renderers, 1);
  EXPECT_EQ(done.batches, 1);
  EXPECT_FALSE(still->enabled());
  // Hidden belongs here because enabled() is the renderer's own flag, which deactivating the
  // object leaves on.
  for (MeshRenderer* r : {underLamp, seeThrough, tinted, hidden, ring}) EXPECT_TRUE(r->enabled()) << r->name();
  EXPECT_FALSE(off->enabled());  // stays off, and is not drawn by a batch either
  EXPECT_EQ(Batches()[0]->mesh()->vertices.size(), Mesh::Find("Cube")->vertices.size());
}

TEST_F(StaticBatchTest, AMirroredPieceStillFacesOutwards) {
  MeshRenderer* r = Piece("Flipped", root->transform(), {0, 0, 10}, paint);
  // A negative scale on one axis reverses the winding. If the corners were moved and the index
  // order kept, the cross product below would point into the cube, so the merge has to swap two
  // indices of each triangle.
  r->transform()->SetLocalScale({-1, 1, 1});
  CombineStatic(root);
  const Mesh* m = Batches().at(0)->mesh();
  ASSERT_FALSE(m->triangles.empty());
  for (size_t t = 0; t < m->triangles.size(); t += 3) {
    const Vec3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]], c = m->vertices[m->triangles[t + 2]];
    // Outwards: the face's normal points away from the piece's centre.
    const Vec3 face = Cross(b - a, c - a);
    // The piece's centre is subtracted because merged vertices sit where the piece stood, around z
    // = 10, and not around the origin.
    EXPECT_GT(Dot(face, (a + b + c) * (1.0f / 3) - Vec3{0, 0, 10}), 0) << t;
    EXPECT_GT(Dot(face, m->normals[m->triangles[t]]), 0) << t;
  }
}

}  // namespace
}  // namespace racer
