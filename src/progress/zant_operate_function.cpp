/*
 * Starts an event on request: AcceptOperate maps the type to a template path and instantiates that
 * template below its own object. A scene script, FDScene or FDYScene, then opens the matching
 * panel from its Start.
 */
#include "progress/zant_operate_function.h"

#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "progress/fd_panel.h"
#include "progress/fdy_panel.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(ZantOperateFunction, c.Field("LBR", &ZantOperateFunction::LBR); c.Field("RP", &ZantOperateFunction::RP);
               c.Message("AcceptOperate", &ZantOperateFunction::AcceptOperate))
RACER_REGISTER(FDScene)
RACER_REGISTER(FDYScene)

void ZantOperateFunction::AcceptOperate(const std::string& type) {
  // Points at the field rather than a constant, so a path changed through the registered fields
  // takes effect on the next call.
  const std::string* path = nullptr;
  if (type == ZantOperate::LBR) path = &LBR;
  else if (type == ZantOperate::RP) path = &RP;
  // An unknown type leaves the pointer null, and an emptied path field switches its event off.
  // Both end in a log line only.
  if (!path || path->empty()) {
    Log::Info("operation ignored: \"" + type + "\"");
    return;
  }
  GameObject* copy = Engine::Get().resources().Instantiate(*path, transform());
  if (!copy) return;  // the resources have logged the missing template
  copy->SetActive(true);
}

void AddZantOperateFunction(Engine& engine) {
  engine.CreateObject("ZantOperateFunction")->AddComponent<ZantOperateFunction>();
}

void FDScene::Start() { UIManager::Instance().ShowPanel<FDPanel>(); }
void FDYScene::Start() { UIManager::Instance().ShowPanel<FDYPanel>(); }

}  // namespace racer
