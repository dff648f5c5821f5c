/*
 * Loads scenes from buttons and countdowns, and plays a button's press effects. The numbered
 * classes mostly just pass a build index to one of two bases: one loads it on a click, the other
 * when its countdown runs out. Both go through the engine's LoadScene, but only the timer looks at
 * the result. The press script stands apart: Start sets its animator off and its canvas on, and
 * Press reverses both.
 */
#include "driving/level_scripts.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace racer {

// The field is registered on the base; the numbered classes below add none, since they differ only
// in the index their constructors pass.
RACER_REGISTER(LevelSceneButton, c.Field("sceneIndex", &LevelSceneButton::sceneIndex))

#define RACER_LEVEL_BUTTON(N) RACER_REGISTER(level##N)
RACER_LEVEL_BUTTON(1) RACER_LEVEL_BUTTON(2) RACER_LEVEL_BUTTON(3) RACER_LEVEL_BUTTON(4) RACER_LEVEL_BUTTON(5)
RACER_LEVEL_BUTTON(6) RACER_LEVEL_BUTTON(7) RACER_LEVEL_BUTTON(8) RACER_LEVEL_BUTTON(9) RACER_LEVEL_BUTTON(10)
RACER_LEVEL_BUTTON(11) RACER_LEVEL_BUTTON(12) RACER_LEVEL_BUTTON(13) RACER_LEVEL_BUTTON(14) RACER_LEVEL_BUTTON(15)
RACER_LEVEL_BUTTON(16) RACER_LEVEL_BUTTON(17) RACER_LEVEL_BUTTON(18) RACER_LEVEL_BUTTON(19) RACER_LEVEL_BUTTON(20)
RACER_LEVEL_BUTTON(21) RACER_LEVEL_BUTTON(22) RACER_LEVEL_BUTTON(23) RACER_LEVEL_BUTTON(24) RACER_LEVEL_BUTTON(25)
RACER_LEVEL_BUTTON(26) RACER_LEVEL_BUTTON(27) RACER_LEVEL_BUTTON(28) RACER_LEVEL_BUTTON(29) RACER_LEVEL_BUTTON(30)
RACER_LEVEL_BUTTON(31) RACER_LEVEL_BUTTON(32) RACER_LEVEL_BUTTON(33) RACER_LEVEL_BUTTON(34) RACER_LEVEL_BUTTON(35)
RACER_LEVEL_BUTTON(36) RACER_LEVEL_BUTTON(37) RACER_LEVEL_BUTTON(38) RACER_LEVEL_BUTTON(39) RACER_LEVEL_BUTTON(40)
#undef RACER_LEVEL_BUTTON

RACER_REGISTER(SceneTimer, c.Field("timer", &SceneTimer::timer); c.Field("sceneIndex", &SceneTimer::sceneIndex))

#define RACER_SCENE_TIMER(N) RACER_REGISTER(scene##N)
RACER_SCENE_TIMER(1) RACER_SCENE_TIMER(4) RACER_SCENE_TIMER(7) RACER_SCENE_TIMER(10) RACER_SCENE_TIMER(13)
RACER_SCENE_TIMER(14) RACER_SCENE_TIMER(15) RACER_SCENE_TIMER(16) RACER_SCENE_TIMER(17) RACER_SCENE_TIMER(18)
RACER_SCENE_TIMER(19) RACER_SCENE_TIMER(20) RACER_SCENE_TIMER(21) RACER_SCENE_TIMER(22) RACER_SCENE_TIMER(23)
RACER_SCENE_TIMER(24) RACER_SCENE_TIMER(25) RACER_SCENE_TIMER(26) RACER_SCENE_TIMER(27) RACER_SCENE_TIMER(28)
RACER_SCENE_TIMER(29) RACER_SCENE_TIMER(30) RACER_SCENE_TIMER(31)
#undef RACER_SCENE_TIMER

RACER_REGISTER(play_anim_on_ui_button, c.Field("Text", &play_anim_on_ui_button::Text);
               c.Field("sound", &play_anim_on_ui_button::sound); c.Field("ani", &play_anim_on_ui_button::ani);
               c.Field("yourcanvas", &play_anim_on_ui_button::yourcanvas))

// ---- level buttons --------------------------------------------------------------------

void LevelSceneButton::Awake() {
  // With no Button on this object nothing is hooked up, and a click does nothing.
  if (auto* button = GetComponent<Button>()) button->onClick.AddListener(IfAlive(this, &LevelSceneButton::Click));
}

void LevelSceneButton::Click() { Engine::Get().LoadScene(sceneIndex); }

// ---- scene timers ---------------------------------------------------------------------

void SceneTimer::Update() {
  timer -= Engine::Get().time().deltaTime;
  // A timer landing exactly on 0 counts as used up: from 10, with frames of 0.5 s, the load is
  // asked for in the 20th Update. An accepted load leaves refused_ false, so the request repeats
  // while this component still updates.
  if (timer > 0 || refused_) return;
  // A scene this build does not have would be asked for (and logged) on
  // every frame; once is enough.
  if (!Engine::Get().LoadScene(sceneIndex)) refused_ = true;
}

// Only Awake is overridden; the countdown still runs in SceneTimer::Update.
void scene1::Awake() { QualitySettings::SetQualityLevel(5); }

// ---- play on press ------------------------------------------------------------------------

void play_anim_on_ui_button::Start() {
  // Becomes null when that object has no Button, and the checks in Press then skip it.
  if (Text) Text = Ref<Button>(Text->gameObject()->GetComponent<Button>());
  if (ani) ani->SetEnabled(false);
  if (yourcanvas) yourcanvas->SetEnabled(true);
}

void play_anim_on_ui_button::Press() {
  Engine& engine = Engine::Get();
  if (Text) Text->SetEnabled(true);
  if (sound) {
    // Once, where this script stands; the element goes with the sound.
    GameObject* go = engine.CreateObject("One shot audio");
    go->transform()->SetPosition(transform()->position());
    auto* source = go->AddComponent<AudioSource>();
    source->clip = sound;
    source->Play();
    engine.Destroy(go, sound->length());
  }
  if (ani) ani->SetEnabled(true);
  // The button goes one second later, while the canvas is switched off within this call.
  if (Text) engine.Destroy(Text.get(), 1.0f);
  if (yourcanvas) yourcanvas->SetEnabled(false);
}

}  // namespace racer
