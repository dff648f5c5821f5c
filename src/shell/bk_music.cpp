/*
 * Plays music through one AudioSource on the player's own object, and each one-shot or voice
 * through a throwaway object. The two volumes live in the prefs; the fields are copies refreshed
 * on every read or write through the methods. Sounds and voices carry one shared tag, by which
 * ClaerVoice finds and cuts them while music is left alone. Awake must run before the music
 * methods, since it looks up `bkSource`.
 */
#include "shell/bk_music.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/sequence.h"
#include "engine/signal.h"

namespace racer {

namespace {
Ref<BKMusic> g_instance;  // the player in use
}  // namespace

RACER_REGISTER(BKMusic,
               c.Static("instance", &g_instance);
               c.Instance([]() -> Object* { return BKMusic::Instance(); });
               c.Field("bkSource", &BKMusic::bkSource);
               c.Field("talkVoiceRes", &BKMusic::talkVoiceRes);
               c.Field("isStopVoice", &BKMusic::isStopVoice);
               c.Field("musicValue", &BKMusic::musicValue);
               c.Field("soundValue", &BKMusic::soundValue))

namespace {
constexpr const char* kMusicKey = "GameMusicValue";
constexpr const char* kSoundKey = "GameSoundValue";
constexpr const char* kTempName = "SoundTempObj";
constexpr const char* kTempTag = "TempSounds";
}  // namespace

BKMusic* BKMusic::Instance() { return g_instance.get(); }

void BKMusic::PlayIfAny(const std::string& res) {
  if (BKMusic* m = Instance()) m->PlaySound(res);
}

BKMusic& BKMusic::Required() {
  if (BKMusic* m = Instance()) return *m;
  throw GameError("no audio player (BKMusic)");
}

void BKMusic::Awake() {
  // A later player takes the role over; the earlier one keeps playing.
  g_instance = Ref<BKMusic>(this);
  bkSource = GetComponent<AudioSource>();
  // Must follow the lookup of `bkSource`, as ChangeMusicValue skips a null source. Reading and
  // writing back also stores the default 1 for both volumes on a first run.
  ChangeMusicValue(MusicValue());
  SetSoundValue(SoundValue());
  Engine::Get().DontDestroyOnLoad(gameObject());
}

// ---- stored volumes ---------------------------------------------------------------

float BKMusic::MusicValue() {
  // Read from the prefs on each call, so setting the field alone changes nothing that is heard.
  musicValue = Engine::Get().prefs().GetFloat(kMusicKey, 1);
  return musicValue;
}

void BKMusic::SetMusicValue(float v) {
  musicValue = v;
  Prefs& prefs = Engine::Get().prefs();
  prefs.SetFloat(kMusicKey, v);
  prefs.Save();
}

float BKMusic::SoundValue() {
  soundValue = Engine::Get().prefs().GetFloat(kSoundKey, 1);
  return soundValue;
}

void BKMusic::SetSoundValue(float v) {
  soundValue = v;
  Prefs& prefs = Engine::Get().prefs();
  prefs.SetFloat(kSoundKey, v);
  prefs.Save();
}

// ---- music --------------------------------------------------------------------------

void BKMusic::ChangeMusicValue(float value) {
  if (bkSource) bkSource->volume = value;
  SetMusicValue(value);
}

// Sounds already playing keep the volume they started with; the next one reads the new value.
void BKMusic::ChangeSoundValue(float value) { SetSoundValue(value); }

void BKMusic::PlayMusic(const std::string& res) {
  // Stored before MusicValue is read below, so a 0 left by StopMusic becomes 1 again and the music
  // is heard.
  SetMusicValue(1);
  ClipPtr clip = Engine::Get().resources().LoadClip(res);
  if (!clip) Log::Error("BKMusic: no music clip " + res);
  bkSource->clip = clip;
  bkSource->volume = MusicValue();
  bkSource->Play();
  bkSource->mute = false;
}

void BKMusic::StopMusic() {
  bkSource->Stop();
  bkSource->mute = true;
  SetMusicValue(0);
}

// Touches only the mute flag; the stored volume stays, whereas StopMusic sets it to 0.
void BKMusic::SetIsOpen(bool isOpen) { bkSource->mute = !isOpen; }

// The listener volume silences everything, music included; it is not stored.
void BKMusic::StopSounds() { Engine::Get().audio().listenerVolume = 0; }
void BKMusic::OpenSounds() { Engine::Get().audio().listenerVolume = 1; }

void BKMusic::StopSound() {
  // Later sounds are still created, but at volume 0 until OpenSound or another volume change.
  SetSoundValue(0);
  ClaerVoice();
}

void BKMusic::OpenSound() { SetSoundValue(1); }

// ---- one-shots and voices ---------------------------------------------------------------

namespace {
// A temporary element playing one clip at the stored sound volume.
GameObject* StartTempSound(const ClipPtr& clip, float volume, const std::string& what) {
  Engine& engine = Engine::Get();
  GameObject* go = engine.CreateObject(kTempName);
  // ClaerVoice finds the element by this tag. Nothing here ends its life, so the caller must
  // arrange for its destruction.
  go->tag = kTempTag;
  auto* source = go->AddComponent<AudioSource>();
  if (!clip) Log::Error("BKMusic: no sound " + what);
  source->clip = clip;
  source->volume = volume;
  source->Play();
  return go;
}
}  // namespace

// The element gets one second of game time; pass `desTime` for a longer clip.
void BKMusic::PlaySound(const std::string& res) { PlaySound(res, 1.0f); }

void BKMusic::PlaySound(const std::string& res, float desTime) {
  Engine& engine = Engine::Get();
  GameObject* go = StartTempSound(engine.resources().LoadClip(res), SoundValue(), res);
  // Game time: while the game is paused the element waits, and its sound
  // plays on to its end.
  engine.Destroy(go, desTime);
}

namespace {
// Plays clip after clip without end, until `pick` returns null, the stop flag is seen or the
// sequence is stopped. After a clip of 3 seconds the next starts at once, and the old element goes
// at second 4. `pick` is taken by value so that it lives in the coroutine's frame; a reference
// could dangle after the first wait.
Task VoiceChain(BKMusic* player, std::function<ClipPtr()> pick) {
  Engine& engine = Engine::Get();
  for (;;) {
    ClipPtr clip = pick();
    if (!clip) {
      // A missing voice would otherwise restart the chain every frame.
      Log::Error("BKMusic: a voice clip is missing; the voice chain ends");
      co_return;
    }
    // The volume is read anew for each clip, so a change during the chain is heard from the next
    // voice on.
    GameObject* go = StartTempSound(clip, player->SoundValue(), clip->name);
    if (player->isStopVoice) {
      engine.Destroy(go);
      co_return;
    }
    // The element may be destroyed during the wait, by ClaerVoice for one, so it is held by a Ref
    // and tested afterwards.
    Ref<GameObject> finished(go);
    co_await WaitSeconds(clip->length());
    if (finished) engine.Destroy(finished.get(), 1.0f);
  }
}
}  // namespace

void BKMusic::PlayVoice() {
  if (talkVoiceRes.empty()) {
    Log::Error("BKMusic: no voices in talkVoiceRes");
    return;
  }
  StartSequence(VoiceChain(this, IfAlive(this, [](BKMusic& p) -> ClipPtr {
    if (p.talkVoiceRes.empty()) return nullptr;
    // Only the first four names take part: six names give indices 0 to 3, two names give 0 and 1.
    int n = std::min<int>(4, static_cast<int>(p.talkVoiceRes.size()));
    const std::string& name = p.talkVoiceRes[Engine::Get().random().Range(0, n)];
    return Engine::Get().resources().LoadClip("Sounds/" + name);
  })));
}

void BKMusic::PlayVoice(const std::vector<ClipPtr>& audioClips) {
  if (audioClips.empty()) {
    Log::Error("BKMusic: PlayVoice without clips");
    return;
  }
  // The clips are captured by copy because the chain runs on after this call, when the caller's
  // vector may be gone.
  StartSequence(VoiceChain(this, [audioClips]() -> ClipPtr {
    return audioClips[Engine::Get().random().Range(0, static_cast<int>(audioClips.size()))];
  }));
}

void BKMusic::ClaerVoice() {
  // The chains go first, or one waiting for its clip to end would start another after the cut.
  // PlaySound uses the same tag, so one-shots are cut along with the voices.
  StopAllSequences();
  isStopVoice = true;
  Engine& engine = Engine::Get();
  for (GameObject* go : engine.FindGameObjectsWithTag(kTempTag)) {
    // Cut now; the element itself goes at the end of the frame.
    if (auto* s = go->GetComponent<AudioSource>()) s->Stop();
    engine.Destroy(go);
  }
}

}  // namespace racer
