/*
 * Drops tappable bags while a countdown runs, using two sequences started together that share
 * `time`: Countdown lowers it and Rain stops spawning once it reaches 0. `buttons` lists the live
 * bags. A bag leaves through DieBtn when it is tapped or has landed, and ClearBtn removes the rest
 * when the countdown ends or the page is disabled.
 */
#include "progress/rain_anime.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "progress/fdy_panel.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(RainAnime, c.Field("downPostions", &RainAnime::downPostions);
               c.Field("italicPostions", &RainAnime::italicPostions); c.Field("timeText", &RainAnime::timeText);
               c.Field("minDownSpeed", &RainAnime::minDownSpeed); c.Field("maxDownSpeed", &RainAnime::maxDownSpeed);
               c.Field("createSpeed", &RainAnime::createSpeed); c.Field("time", &RainAnime::time);
               c.Field("index", &RainAnime::index); c.Field("DownLine", &RainAnime::DownLine);
               c.Field("DidLine", &RainAnime::DidLine); c.Field("DownType", &RainAnime::DownType);
               c.Field("buttons", &RainAnime::buttons))

void RainAnime::OnEnable() {
  StartSequence(Rain());
  StartSequence(Countdown());
}

void RainAnime::OnDisable() { ClearBtn(); }

GameObject* RainAnime::InitBtn() {
  Engine& engine = Engine::Get();
  const auto& points = DownType ? italicPostions : downPostions;
  if (points.empty()) throw GameError("RainAnime: no spawn points");
  Transform* canvas = UIManager::Instance().canvasTrans.get();
  GameObject* bag = engine.resources().Instantiate("UI/Btn/FDBtn", canvas);
  if (!bag) throw GameError("RainAnime: no bag template UI/Btn/FDBtn");
  if (canvas) bag->transform()->SetParent(canvas, false);
  float s = engine.random().Range(0.8f, 1.2f);
  bag->transform()->SetLocalScale({s, s, 0});
  // Wrapped here, not where Rain adds 1: with 5 points the index runs 0 to 4, and 5 becomes 0.
  if (index >= static_cast<int32_t>(points.size())) index = 0;
  if (Transform* spawn = points[index].get()) bag->transform()->SetPosition(spawn->position());

  Ref<GameObject> ref(bag);
  // Bag and rain are held as Refs because either may be gone when the click comes; without the
  // rain the bag is destroyed directly.
  Ref<RainAnime> self(this);
  if (auto* button = bag->GetComponent<Button>())
    button->onClick.AddListener([ref, self] {
      if (FDYPanel* panel = UIManager::Instance().GetPanel<FDYPanel>()) panel->OnBtnClick();
      if (RainAnime* rain = self.get()) rain->DieBtn(ref.get());
      else if (GameObject* g = ref.get()) Engine::Get().Destroy(g);
    });
  Vec3 p = bag->transform()->localPosition();
  // The slanted fall goes equally far left and down: from local (500, 900) with DidLine 1400 it
  // ends at (-900, -500). Straight rain uses only the y. Each new bag overwrites DownLine, so Rain
  // must read it right after InitBtn.
  DownLine = {p.x - DidLine, p.y - DidLine, 0};
  buttons.push_back(ref);
  return bag;
}

void RainAnime::DieBtn(GameObject* bag) {
  if (!bag) return;
  // Also drops entries whose bag no longer exists.
  std::erase_if(buttons, [bag](const Ref<GameObject>& b) { return !b || b.get() == bag; });
  Engine::Get().Destroy(bag);
}

void RainAnime::ClearBtn() {
  for (auto& b : buttons)
    if (GameObject* g = b.get()) Engine::Get().Destroy(g);
  buttons.clear();
}

Task RainAnime::Rain() {
  Engine& engine = Engine::Get();
  while (time > 0) {
    GameObject* bag = InitBtn();
    // A duration in seconds, despite the field names: a larger value makes a slower bag.
    float t = engine.random().Range(minDownSpeed, maxDownSpeed);
    Ref<GameObject> ref(bag);
    Ref<RainAnime> self(this);
    TweenPtr fall = DownType ? Tweens::LocalMove(bag->transform(), DownLine, t)
                             : Tweens::LocalMoveY(bag->transform(), DownLine.y, t);
    // SetUpdate(true) runs the fall on real time; otherwise it would stand still while the game is
    // paused.
    fall->SetEase(Ease::Linear)->SetUpdate(true)->OnComplete([ref, self] {
      if (RainAnime* rain = self.get()) rain->DieBtn(ref.get());
      else if (GameObject* g = ref.get()) Engine::Get().Destroy(g);
    });
    index += 1;
    co_await WaitRealSeconds(createSpeed);
  }
}

Task RainAnime::Countdown() {
  while (time > 0) {
    // Lowered before the first wait: from 20 the label starts at 19 and reaches 0 after about 19
    // s. Rain then spawns no more, and the last wait leaves falling bags one more second before
    // the panel closes.
    time -= 1;
    if (timeText) timeText->text = std::to_string(time);
    co_await WaitRealSeconds(1.0);
  }
  ClearBtn();
  UIManager::Instance().HidePanel<FDYPanel>();
}

}  // namespace racer
