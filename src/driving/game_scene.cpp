#include "driving/game_scene.h"

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "driving/game_panel.h"
#include "engine/sequence.h"
#include "shell/msg_panel.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(GameScene, (void)c)

void GameScene::Awake() { UIManager::Instance().ShowPanel<GamePanel>(); }

// Every way out of the drive ends here: the loading scenes hide the panel
// themselves, but the result panels' home loads the menu directly, and the
// drive's controls would stay over the menu (their pause pausing it).
void GameScene::OnDestroy() { UIManager::Instance().HidePanel<GamePanel>(); }

void GameScene::Start() {
  if (MsgPanel* msg = UIManager::Instance().ShowPanel<MsgPanel>(); msg && msg->message)
    msg->message->text = AdShow::AdFanYi("点击左下角按钮开启引擎,尽情的奔跑吧!",
                                         "Click the button in the bottom left corner to start the engine and run freely!");
  StartSequence(ShowAdLater());
}

Task GameScene::ShowAdLater() {
  co_await WaitSeconds(1);
  ShowAd();
}

void GameScene::ShowAd() { ClientIdeSystem::Control("onReqOperate", 2); }

}  // namespace racer
