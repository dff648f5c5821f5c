// Particle systems: small camera-facing sprites emitted from a shape, for
// flames, smoke and sparks.
//
//   auto* flame = exhaust->AddComponent<ParticleSystem>();
//   flame->SetMaterial(ParticleSystem::DefaultMaterial(true));  // additive
//   flame->rateOverTime = 60;
//   flame->startLifetime = {0.2f, 0.35f};
//   flame->Play();
//
// Simulated in the frame's particle step by the game's frame time (real
// time with useUnscaledTime), so time scale 0 freezes them. Each system is a
// renderer whose mesh is rebuilt after every step: four vertices per live
// particle around its centre, turned towards each camera by the particle
// shaders ("Racer/Particles/Additive", "Racer/Particles/Alpha"). Fields by
// name in templates; see docs/rendering.md.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render.h"

namespace racer {

enum class ParticleShape { Cone = 0, Sphere = 1 };
RACER_ENUM(ParticleShape, {{0, "Cone"}, {1, "Sphere"}})
enum class ParticleSpace { Local = 0, World = 1 };
RACER_ENUM(ParticleSpace, {{0, "Local"}, {1, "World"}})

class ParticleSystem : public Renderer {
  RACER_CLASS(ParticleSystem, Renderer)
  ParticleSystem();
  ~ParticleSystem() override;

  // ---- main ----
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  int32_t maxParticles = 1000;
  Vec2 startLifetime{5, 5};  // seconds, random in [x, y]
  Vec2 startSpeed{5, 5};     // units per second
  Vec2 startSize{1, 1};      // world units
  Color startColor = Color::White();
  Color startColorMax = Color::White();  // with randomStartColor: random between the two
  bool randomStartColor = false;
  float gravityModifier = 0;  // times 9.81 downwards in the world
  ParticleSpace simulationSpace = ParticleSpace::Local;
  float simulationSpeed = 1;
  bool useUnscaledTime = false;
  // ---- emission ----
  float rateOverTime = 10;         // particles per second
  std::vector<float> burstTimes;   // seconds into each cycle
  std::vector<int32_t> burstCounts;  // particles per burst, same order
  // ---- shape: along local +z ----
  ParticleShape shape = ParticleShape::Cone;
  float angle = 25;  // cone: degrees from the axis at the rim
  float radius = 1;  // cone: base disc; sphere: ball
  // ---- over lifetime: start -> end ----
  Vec2 sizeOverLifetime{1, 1};  // factor on the start size
  Color colorOverLifetimeStart = Color::White();  // times the start colour
  Color colorOverLifetimeEnd = Color::White();
  // ---- drawing ----
  MaterialPtr material;  // null: the alpha-blended default
  void SetMaterial(MaterialPtr m);
  // Shared defaults of the two particle shaders (a soft round sprite).
  static MaterialPtr DefaultMaterial(bool additive);
  // Registers the particle shaders (done by the first system of an engine).
  static void RegisterShaders();

  void Play();
  // Stops emitting; live particles run out (or go at once with clear).
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  // Advances by dt seconds of its own time (the frame step calls this).
  void Simulate(float dt);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && (looping || time_ < duration); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }  // seconds into the cycle

  struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0, lifetime = 1;
    float size = 1;
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  const Mesh* mesh() const override { return particles_.empty() ? nullptr : mesh_.get(); }
  MeshPtr meshShared() const override { return particles_.empty() ? nullptr : mesh_; }
  // Refills the mesh from the live particles (after Simulate).
  void BuildMesh();

  void Awake() override;
  void OnEnable() override;
  // With its object deactivated a system stops and forgets its particles;
  // activated again it starts afresh when it plays on awake (a boost's
  // flame, each boost). A disabled system only stands still.
  void OnDisable() override;

  // Every system in existence, in creation order.
  static const std::vector<ParticleSystem*>& All();
  struct Stats {
    int systems = 0;    // simulated in the last step
    int particles = 0;  // alive after it
  };
  static const Stats& stats();
  // The frame's particle step: every enabled system in an active object.
  static void StepAll(float scaledDt, float unscaledDt);

 private:
  int room() const;  // particles that may still be made
  float Random01();
  float Range(Vec2 r) { return r.x + (r.y - r.x) * Random01(); }
  void Spawn(const Mat4& toWorld, const Quat& worldRotation);

  std::vector<Particle> particles_;
  MeshPtr mesh_;
  bool playing_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
  uint32_t rng_ = 0;
};

}  // namespace racer
