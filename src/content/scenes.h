// One builder per scene of the build, each in its own file. The build index
// of each scene and who fills it are listed in docs/scenes.md; build.cpp
// registers them in that order.
#pragma once

namespace racer {
class Engine;

// The menu and the showroom only turn a car (9 degrees a second) while the
// player does nothing: they keep to this many frames a second then
// (Time::idleFrameRate), a third of the full rate's cost, so that an idle
// menu on a software rasteriser takes about one core; the next input
// brings the full rate back.
constexpr int kIdleMenuFrameRate = 20;

// 0: the first scene. Carries what lives for the whole process (the host
// receiver, the language manager, the audio player) and the start script.
void BuildStartScene(Engine& engine);
// The process-wide part of scene 0 on its own (also for tests that want the
// receiver and the audio player without the start screen).
void BuildProcessObjects(Engine& engine);
// 1: "MainMenu", the menu and the showroom.
void BuildMainMenuScene(Engine& engine);
// 2: "Game", the driving scene.
void BuildGameScene(Engine& engine);
// 3: "LoadScene", the loading scene on the way into a drive.
void BuildLoadScene(Engine& engine);
// 4: "LoadHomeScene", the loading scene on the way back to the menu.
void BuildLoadHomeScene(Engine& engine);
// 5: "LoadFromFile", the asset-pack loader's boot scene.
void BuildPackLoaderScene(Engine& engine);
// 8: "Showroom", one car under the orbit camera with paint, body kit,
// graphics options and the drive selection.
void BuildShowroomScene(Engine& engine);
// 9: "TerrainDrive", free driving on the generated island.
void BuildTerrainDriveScene(Engine& engine);

}  // namespace racer
