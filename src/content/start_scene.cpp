// Build index 0, the first scene. Besides the start script it carries the
// objects that live for the whole process: the host receiver (with AdShow),
// the language manager and the audio player with its music source.
#include "ads/ad_canvas_icon_info.h"
#include "ads/ad_canvas_info.h"
#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "content/scenes.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "garage/showroom/quality.h"
#include "shell/bk_music.h"
#include "shell/language.h"
#include "shell/start_scene.h"

namespace racer {

void BuildProcessObjects(Engine& engine) {
  // The receiver and the language manager keep the first of themselves and
  // remove a later copy, so scene 0 may simply carry them every time.
  GameObject* receiver = engine.CreateObject(kReceiverObject);
  receiver->AddComponent<ClientIdeMessage>();
  receiver->AddComponent<AdShow>();

  engine.CreateObject("LanguageManager")->AddComponent<LanguageManager>();

  // The native-ad views answer the host in every scene, above the panels;
  // like the music, scene 0 adds them only while none exist.
  auto keepOne = [&](bool exists, const char* layout) {
    if (exists) return;
    if (GameObject* view = engine.resources().Instantiate(layout)) engine.DontDestroyOnLoad(view);
  };
  keepOne(engine.FindObjectOfType<ADCanvasInfo>(true), "UI/AdCanvas");
  keepOne(engine.FindObjectOfType<ADCanvasIconInfo>(true), "UI/AdIconCanvas");

  // A second player would take the role over and start a second music
  // source, so scene 0 adds the player only while none exists (scene 0 is
  // entered again from the level list's first button).
  if (!BKMusic::Instance()) {
    engine.HoldAwake();  // fields first, then the source's Awake and the player's
    GameObject* music = engine.CreateObject("BKMusic");
    auto* source = music->AddComponent<AudioSource>();
    source->clip = engine.resources().LoadClip("Sounds/BGM");
    source->loop = true;
    source->playOnAwake = true;
    auto* player = music->AddComponent<BKMusic>();
    player->talkVoiceRes = {"Voice1", "Voice2", "Voice3", "Voice4"};
    engine.ReleaseAwake();
  }
}

void BuildStartScene(Engine& engine) {
  // The player's graphics level holds in every scene from the first frame,
  // not only once the showroom has been visited.
  ApplyQualityLevel(engine.prefs().GetInt(kQualityLevelKey, kDefaultQualityLevel));
  BuildProcessObjects(engine);
  engine.CreateObject("StartScene")->AddComponent<StartScene>();
  // The consent dialog, for a channel whose host asks for it while the start
  // screen is up ("callSHowPP").
  engine.resources().Instantiate("UI/ZantPrivacyPolicy");
}

}  // namespace racer
