/*
 * Runs particle effects on the CPU and turns the live particles into one mesh per system, which a
 * pair of built-in shaders expands into camera-facing quads. The first system built in an engine
 * hooks StepAll into the frame; from then on each active system is simulated and its mesh rebuilt,
 * in that order. Simulate ages and moves the live particles, drops the dead, then emits through
 * Spawn, which Emit also uses. All systems share one registry and one stats record, while each
 * keeps its own clock, emission remainder and random state.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

RACER_REGISTER(ParticleSystem,
               c.Field("duration", &ParticleSystem::duration);
               c.Field("looping", &ParticleSystem::looping);
               c.Field("playOnAwake", &ParticleSystem::playOnAwake);
               c.Field("maxParticles", &ParticleSystem::maxParticles);
               c.Field("startLifetime", &ParticleSystem::startLifetime);
               c.Field("startSpeed", &ParticleSystem::startSpeed);
               c.Field("startSize", &ParticleSystem::startSize);
               c.Field("startColor", &ParticleSystem::startColor);
               c.Field("startColorMax", &ParticleSystem::startColorMax);
               c.Field("randomStartColor", &ParticleSystem::randomStartColor);
               c.Field("gravityModifier", &ParticleSystem::gravityModifier);
               c.Field("simulationSpace", &ParticleSystem::simulationSpace);
               c.Field("simulationSpeed", &ParticleSystem::simulationSpeed);
               c.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
               c.Field("rateOverTime", &ParticleSystem::rateOverTime);
               c.Field("burstTimes", &ParticleSystem::burstTimes);
               c.Field("burstCounts", &ParticleSystem::burstCounts);
               c.Field("shape", &ParticleSystem::shape);
               c.Field("angle", &ParticleSystem::angle);
               c.Field("radius", &ParticleSystem::radius);
               c.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
               c.Field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart);
               c.Field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd);
               c.Field("material", &ParticleSystem::material))

namespace {

constexpr float kGravity = 9.81f;

// Built on first use, so a system constructed during static initialisation still finds a valid
// list.
std::vector<ParticleSystem*>& Registry() {
  static std::vector<ParticleSystem*> all;
  return all;
}
ParticleSystem::Stats g_stats;

// Plugs the systems into the frame's particle step, once per engine, and
// numbers them so that each has its own repeatable random sequence.
struct ParticleStep {
  // Runs when a system's constructor first asks the engine for this facility. The step keeps a
  // reference to the engine, so it must not be run after that engine is gone.
  explicit ParticleStep(Engine& e) {
    ParticleSystem::RegisterShaders();
    e.AddSystem(FrameStep::Particles, "particles", [&e] {
      ParticleSystem::StepAll(e.time().deltaTime, e.time().unscaledDeltaTime);
    });
  }
  uint32_t made = 0;
};

// Corners of a particle's quad are carried in the normal (x, y: offsets
// along the camera's right and up, world units); the vertex stage turns
// them towards whichever camera draws, mirrors included.
constexpr const char* kBillboardVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec4 _MainTex_ST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vVertexLight;
out float vViewDepth;
void main() {
  vec4 wp = uModel * vec4(aPos, 1.0);
  vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
  vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
  wp.xyz += right * aNormal.x + up * aNormal.y;
  vWorldPos = wp.xyz;
  vNormal = normalize(uCameraPos - wp.xyz);
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = aColor;
  vVertexLight = vec3(1.0);
  vViewDepth = -(uView * wp).z;
  gl_Position = uViewProj * wp;
}
)";

// A soft round spot (with _Round 1) times the texture, the material colour
// and the particle's colour.
constexpr const char* kSpot = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Round;
vec4 Spot() {
  float r = length(vUv * 2.0 - 1.0);
  float spot = 1.0 - smoothstep(0.0, 1.0, r);
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  c.a *= mix(1.0, spot, _Round);
  return c;
}
)";

// Colour is multiplied by alpha here, so the light added fades to nothing at the rim of the spot.
// No fog is applied.
const std::string kAdditiveFragment = std::string(kSpot) + R"(
void main() {
  vec4 c = Spot();
  fragColor = vec4(c.rgb * c.a, c.a);
}
)";
const std::string kAlphaFragment = std::string(kSpot) + R"(
void main() {
  vec4 c = Spot();
  fragColor = vec4(Fog(c.rgb, vWorldPos), c.a);
}
)";

// Both variants share everything but the blend mode and the fragment source. With _Round at 1 by
// default, even a plain texture shows as a round spot.
Shader ParticleShader(const char* name, bool additive) {
  Shader s;
  s.name = name;
  ShaderValue color{ShaderPropertyType::Color, {1, 1, 1, 1}, nullptr, nullptr, {0, 0}, {1, 1}};
  ShaderValue tex{ShaderPropertyType::Texture, {}, nullptr, nullptr, {0, 0}, {1, 1}};
  ShaderValue round{ShaderPropertyType::Float, {1, 0, 0, 0}, nullptr, nullptr, {0, 0}, {1, 1}};
  s.properties = {{"_Color", color}, {"_MainTex", tex}, {"_Round", round}};
  s.subShaders = {Shader::SubShader{{{"RenderType", "Transparent"}}}};
  s.renderQueue = kQueueTransparent;
  s.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
  // Without depth writes, overlapping quads blend instead of cutting holes in one another.
  s.zWrite = false;
  s.cull = CullMode::Off;
  s.vertexSource = kBillboardVertex;
  s.fragmentSource = additive ? kAdditiveFragment : kAlphaFragment;
  return s;
}

}  // namespace

// Looking each shader up first makes repeated calls harmless, so the frame step and
// DefaultMaterial can both call this in either order.
void ParticleSystem::RegisterShaders() {
  if (!Shader::Find("Racer/Particles/Additive")) Shader::Register(ParticleShader("Racer/Particles/Additive", true));
  if (!Shader::Find("Racer/Particles/Alpha")) Shader::Register(ParticleShader("Racer/Particles/Alpha", false));
}

// Callers get the same shared object, so a change to it shows on every system that draws with it.
MaterialPtr ParticleSystem::DefaultMaterial(bool additive) {
  RegisterShaders();
  const std::string name = additive ? "Racer/Particles/Additive" : "Racer/Particles/Alpha";
  // Kept under the shader's name, so it is made once per engine.
  if (MaterialPtr m = Material::Find(name)) return m;
  MaterialPtr m = Material::Create(name, name);
  Material::Register(name, m);
  return m;
}

ParticleSystem::ParticleSystem() {
  Registry().push_back(this);
  mesh_ = std::make_shared<Mesh>("Particles");
  uint32_t n = 0;
  if (Engine::Exists()) n = ++Engine::Get().Facility<ParticleStep>().made;
  // The multiplier is odd, so different numbers give different seeds. Systems made without an
  // engine all use number 0 and so repeat the same sequence. A zero state is replaced because
  // xorshift can never leave it.
  rng_ = 0x9E3779B9u ^ (n * 0x85EBCA6Bu);
  if (!rng_) rng_ = 1;
}

ParticleSystem::~ParticleSystem() { std::erase(Registry(), this); }
const std::vector<ParticleSystem*>& ParticleSystem::All() { return Registry(); }
const ParticleSystem::Stats& ParticleSystem::stats() { return g_stats; }

// With null, the field stays null and the alpha default goes into the renderer's list, where
// BuildMesh leaves it alone.
void ParticleSystem::SetMaterial(MaterialPtr m) {
  material = std::move(m);
  sharedMaterials = {material ? material : DefaultMaterial(false)};
}

// The system's own material wins over a list already set on the renderer; the default is used only
// when both are missing.
void ParticleSystem::Awake() {
  Renderer::Awake();
  if (material) sharedMaterials = {material};
  else if (sharedMaterials.empty()) sharedMaterials = {DefaultMaterial(false)};
}

// A system that was merely disabled still has its playing flag or particles and carries on. One
// cleared by deactivation has neither, so it starts from the beginning.
void ParticleSystem::OnEnable() {
  if (playOnAwake && !playing_ && particles_.empty()) Play();
}

void ParticleSystem::OnDisable() {
  // A disabled component only stands still; a deactivated object starts over.
  if (!gameObject()->activeInHierarchy()) Stop(true);
}

float ParticleSystem::Random01() {
  // xorshift32: cheap, and repeatable per system.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and
  // never reaches 1.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Calling this while already playing changes nothing. Otherwise the cycle restarts, so bursts at
// time 0 fire again, and particles still alive are kept.
void ParticleSystem::Play() {
  if (!playing_) {
    time_ = 0;
    emitCarry_ = 0;
  }
  playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
  // StepAll passes over a stopped system without particles, so the mesh has to be emptied here.
  BuildMesh();
}

// Works whether or not the system is playing. With a maximum of 1000 and 990 alive, Emit(50) makes
// 10; a negative count makes none.
void ParticleSystem::Emit(int count) {
  const Mat4 toWorld = transform()->LocalToWorld();
  const Quat rot = transform()->rotation();
  for (int i = std::min(count, room()); i > 0; --i) Spawn(toWorld, rot);
}

namespace {
// Settings from data may be out of all proportion; each stays a number.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

// Lowering maxParticles below the live count gives 0 here: nothing new is made, but nothing alive
// is removed.
int ParticleSystem::room() const { return std::max(0, maxParticles - static_cast<int>(particles_.size())); }

void ParticleSystem::Spawn(const Mat4& toWorld, const Quat& worldRotation) {
  if (room() <= 0) return;
  Vec3 pos, dir;
  if (shape == ParticleShape::Sphere) {
    // Equal steps in z cover equal areas of a sphere, so directions are spread evenly. The cube
    // root below does the same for the volume: a draw of 0.125 lands at half the radius.
    const float z = 2 * Random01() - 1, phi = 2 * kPi * Random01();
    const float s = std::sqrt(std::max(0.0f, 1 - z * z));
    dir = {s * std::cos(phi), s * std::sin(phi), z};
    pos = dir * (radius * std::cbrt(Random01()));
  } else {
    // A point on the base disc; its direction leans out by up to `angle`
    // at the rim, as a cone of that opening would.
    const float rho = std::sqrt(Random01()), phi = 2 * kPi * Random01();
    // The square root spreads points evenly over the disc. A draw of 0.25 gives rho 0.5, so with
    // angle 25 the particle starts halfway out and leans 12.5 degrees.
    const float tilt = std::clamp(angle, 0.0f, 90.0f) * (kPi / 180) * rho;
    pos = Vec3{std::cos(phi), std::sin(phi), 0} * (radius * rho);
    dir = {std::cos(phi) * std::sin(tilt), std::sin(phi) * std::sin(tilt), std::cos(tilt)};
  }
  Particle p;
  p.velocity = dir * Finite(Range(startSpeed), 0);
  p.position = pos;
  // World particles are converted once, at birth, so later movement of the emitter does not drag
  // them along. Velocity takes only the rotation, so the object's scale does not alter speed.
  if (simulationSpace == ParticleSpace::World) {
    p.position = toWorld.MultiplyPoint(pos);
    p.velocity = worldRotation * p.velocity;
  }
  // Finite must come before the clamp, since NaN passes through std::clamp. The lower limit keeps
  // BuildMesh from dividing by zero.
  p.lifetime = std::clamp(Finite(Range(startLifetime), 1), 1e-3f, 1e6f);
  p.size = std::clamp(Finite(Range(startSize), 1), 0.0f, 1e6f);
  p.color = randomStartColor ? Lerp(startColor, startColorMax, Random01()) : startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negated test so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  const float gravityModifier = Finite(this->gravityModifier, 0);
  const Quat rot = transform()->rotation();
  Vec3 gravity{0, -kGravity * gravityModifier, 0};
  // Local particles turn with the object, so gravity is rotated the opposite way to keep pointing
  // down in the world.
  if (simulationSpace == ParticleSpace::Local) gravity = rot.Inverse() * gravity;

  // Age and move what lives.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  // The dead go before emission, so their places can be filled in the same step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  const Mat4 toWorld = transform()->LocalToWorld();
  // Emit over the part of dt that falls within the cycle; a looping cycle
  // starts again, bursts and all.
  float left = dt;
  // The limit bounds the work when a cycle is tiny: at 0.001 s, a 0.1 s step emits for only 0.064
  // s and the rest is dropped.
  for (int cycles = 0; left > 0 && cycles < 64; ++cycles) {
    const float cycle = std::max(Finite(duration, 5), 1e-3f);
    if (!looping && time_ >= cycle) break;
    const float step = std::min(left, cycle - time_);
    const float from = time_, to = time_ + step;
    // The interval includes its start but not its end, so a burst on the border between two steps
    // fires once. Entries without a partner in the other list are ignored.
    for (size_t i = 0; i < burstTimes.size() && i < burstCounts.size(); ++i)
      if (burstTimes[i] >= from && burstTimes[i] < to)
        for (int k = std::min(burstCounts[i], room()); k > 0; --k) Spawn(toWorld, rot);
    // No more owed than there is room for: a huge rate fills up, no more.
    emitCarry_ = std::min(emitCarry_ + std::max(0.0f, Finite(rateOverTime, 0)) * step, static_cast<float>(room()) + 1);
    // The fraction is carried over: rate 60 over 0.02 s owes 1.2, so one is made now and 0.2 waits
    // for the next step.
    const int n = std::min(static_cast<int>(emitCarry_), room());
    emitCarry_ -= static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
      const size_t before = particles_.size();
      Spawn(toWorld, rot);
      // Spawn adds nothing when full; going on would age and move an older particle by mistake.
      if (particles_.size() == before) break;
      // Spread over the step, so a moving emitter leaves a trail, not clumps.
      Particle& p = particles_.back();
      // Time left after this slice plus a share of the slice itself. For two particles in a single
      // 0.1 s slice the ages are 0.075 and 0.025. The cap below lifetime lets each newborn be
      // drawn at least once.
      const float age = (left - step) + step * (1 - (k + 0.5f) / static_cast<float>(n));
      p.age = std::min(age, p.lifetime * 0.999f);
      p.position = p.position + p.velocity * p.age;
    }
    time_ = to;
    left -= step;
    // The small tolerance stops rounding from leaving a sliver of the old cycle to be run before
    // the restart.
    if (looping && time_ >= cycle - 1e-6f) time_ = 0;
  }
  // A one-shot system counts as playing until its last particle has died, not just until emission
  // ends.
  if (!looping && time_ >= duration && particles_.empty()) playing_ = false;
}

void ParticleSystem::BuildMesh() {
  Mesh& m = *mesh_;
  const size_t n = particles_.size();
  m.vertices.resize(n * 4);
  m.normals.resize(n * 4);
  m.uv.resize(n * 4);
  m.colors.resize(n * 4);
  m.triangles.resize(n * 6);
  // Picks up a material assigned straight to the field, without SetMaterial.
  if (material && (sharedMaterials.empty() || sharedMaterials[0] != material)) sharedMaterials = {material};
  const bool world = simulationSpace == ParticleSpace::World;
  // The vertex stage applies the object's matrix to every centre, so world positions are first
  // taken back through its inverse.
  const Mat4 toLocal = world ? transform()->LocalToWorld().AffineInverse() : Mat4{};
  // Corners are world units; the box is kept in local ones.
  const Vec3 ls = transform()->lossyScale();
  // The smallest axis scale gives the largest local size, which errs towards a bigger box: at
  // scale 0.5, one world unit becomes 2 local ones. The floor avoids dividing by zero.
  const float unitsPerWorld = 1 / std::max(1e-4f, std::min({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)}));
  Vec3 lo{}, hi{};
  static const Vec2 kCorner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  static const Vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (size_t i = 0; i < n; ++i) {
    const Particle& p = particles_[i];
    const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const float half = 0.5f * p.size * Lerp(sizeOverLifetime.x, sizeOverLifetime.y, f);
    const Color c = p.color * Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, f);
    const Vec3 centre = world ? toLocal.MultiplyPoint(p.position) : p.position;
    for (int k = 0; k < 4; ++k) {
      // All four vertices sit at the centre; only their normals differ, and these carry the corner
      // offsets.
      m.vertices[i * 4 + k] = centre;
      m.normals[i * 4 + k] = {kCorner[k].x * half, kCorner[k].y * half, 0};
      m.uv[i * 4 + k] = kUv[k];
      m.colors[i * 4 + k] = c;
    }
    const uint32_t b = static_cast<uint32_t>(i * 4);
    const uint32_t tri[6] = {b, b + 2, b + 1, b, b + 3, b + 2};
    std::copy(tri, tri + 6, m.triangles.begin() + static_cast<long>(i * 6));
    const Vec3 r = Vec3{half, half, half} * unitsPerWorld;
    // Starting from the first particle keeps the local origin out of the box when no particle is
    // near it.
    if (i == 0) lo = centre - r, hi = centre + r;
    lo = {std::min(lo.x, centre.x - r.x), std::min(lo.y, centre.y - r.y), std::min(lo.z, centre.z - r.z)};
    hi = {std::max(hi.x, centre.x + r.x), std::max(hi.y, centre.y + r.y), std::max(hi.z, centre.z + r.z)};
  }
  m.bounds = Bounds::FromMinMax(lo, hi);
  m.MarkChanged();
}

// Systems must not be created or destroyed while this loop walks the registry. At a time step of 0
// nothing moves, yet meshes are still rebuilt and show changed settings.
void ParticleSystem::StepAll(float scaledDt, float unscaledDt) {
  Stats s;
  for (ParticleSystem* p : Registry()) {
    if (!p->IsActiveAndEnabled()) continue;
    if (!p->playing_ && p->particles_.empty()) continue;
    const float dt = (p->useUnscaledTime ? unscaledDt : scaledDt) * std::max(0.0f, p->simulationSpeed);
    p->Simulate(dt);
    p->BuildMesh();
    ++s.systems;
    s.particles += p->particleCount();
  }
  // Replaced in one go, so stats() keeps giving the previous step's totals until this one is
  // complete.
  g_stats = s;
}

}  // namespace racer
