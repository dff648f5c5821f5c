#include "content/build.h"

#include "content/scenes.h"
#include "engine/engine.h"

namespace racer {

void SetUpGame(Engine& engine) {
  // Build indices as listed in docs/scenes.md. Indices 1 and 2 are fixed by
  // the game (return to the menu, drive selection); 6 and 7 are kept for the
  // lucky-bag scenes.
  engine.RegisterScene({"StartScene", 0, BuildStartScene});
  engine.RegisterScene({"MainMenu", 1, BuildMainMenuScene});
  engine.RegisterScene({"Game", 2, BuildGameScene});
  engine.RegisterScene({"LoadScene", 3, BuildLoadScene});
  engine.RegisterScene({"LoadHomeScene", 4, BuildLoadHomeScene});
  engine.RegisterScene({"LoadFromFile", 5, BuildPackLoaderScene});
  engine.RegisterScene({"Showroom", 8, BuildShowroomScene});
  engine.RegisterScene({"TerrainDrive", 9, BuildTerrainDriveScene});
  engine.LoadScene(0);
}

}  // namespace racer
