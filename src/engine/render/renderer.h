// Components that draw: a mesh filter holds the mesh, a renderer draws it
// with its materials at its transform.
#pragma once
#include <string>
#include <vector>

#include "engine/gameobject.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace racer {

class MeshFilter : public Component {
  RACER_CLASS(MeshFilter, Component)
  MeshPtr sharedMesh;
  std::string meshName;  // scene data: a named mesh, taken at Awake when no mesh is set
  void Awake() override;
};

// Something that draws at its transform. Culled by its object's layer.
class Renderer : public Component {
  RACER_CLASS(Renderer, Component)
  Renderer();
  ~Renderer() override;

  // One per submesh (the last repeats for extra submeshes).
  std::vector<MaterialPtr> sharedMaterials;
  std::vector<std::string> materialNames;  // scene data: named materials, taken at Awake
  MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's own copy of its first material, made on first use.
  MaterialPtr material();
  void SetPropertyBlock(const MaterialPropertyBlock& b) { block_ = b; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  // Where its baked light lies: an atlas (-1: none) and the part of it
  // (scale x, y, offset x, y).
  int lightmapIndex = -1;
  Vec4 lightmapScaleOffset{1, 1, 0, 0};

  virtual const Mesh* mesh() const { return nullptr; }
  virtual MeshPtr meshShared() const { return nullptr; }
  // World box; kept until the transform's world placement or the mesh's
  // box changes.
  Bounds bounds() const;
  void Awake() override;

  static const std::vector<Renderer*>& All();  // every renderer that exists, in creation order

 private:
  friend class Graphics;
  MaterialPropertyBlock block_;
  bool ownMaterial_ = false;
  mutable Bounds worldBounds_, boundsOf_;  // the world box and the mesh box it was made from
  mutable uint64_t boundsVersion_ = 0;      // the transform's world version then
  mutable bool boundsKept_ = false;
};

class MeshRenderer : public Renderer {
  RACER_CLASS(MeshRenderer, Renderer)
  const Mesh* mesh() const override;
  MeshPtr meshShared() const override;
};

}  // namespace racer
