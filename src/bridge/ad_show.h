// One request per moment of play, plus the small host requests that are not
// advertisements.
#pragma once
#include <functional>
#include <string>

#include "engine/device.h"
#include "engine/gameobject.h"

namespace racer {

class AdShow : public Component {
  RACER_CLASS(AdShow, Component)
  static void AdCom();
  static void AdPause();
  static void AdLoad();
  static void AdLoadEnd();
  static void AdWin();
  static void AdLost();
  static void AdLevelChoose();
  static void AdHome();
  static void AdOther();
  static void AdInGame();
  static void AdInGamePause();
  static void AdStartToGame();
  static void AdQuit();
  static void AdLogout();
  static void AdYscl();
  static void AdMore();
  static void AdSideBar();
  static void AdVibLong();
  static void AdVibShort();

  static void AdAlert(const std::string& ch, const std::string& en);
  // The text of the current language.
  static std::string AdFanYi(const std::string& chinese, const std::string& english);
  // On the channel reply: `action` (the game's own exit panel) where the
  // channel shows one, else the host's quit dialog, after `hostQuits` has
  // run (a caller's clean-up for the path it does not take).
  static void AdQuitFrom(std::function<void()> action, std::function<void()> hostQuits = nullptr);
  static void AdIsOppo(std::function<void()> action);
  // Whole calendar days from start to end (negative when end is earlier).
  static int AdDayDiff(const DateTime& dateStart, const DateTime& dateEnd);
};

// Host methods of fixed names, called without arguments; failures are dropped.
class HuaWeiADManager : public Component {
  RACER_CLASS(HuaWeiADManager, Component)
  void ShowAD(const std::string& InterFaceName);
  static void ShowStaticAD(const std::string& InterFaceName);
  static void ShowOnPlay();
  static void ShowHome();
  static void ShowCar();
  static void ShowPaint();
  static void ShowAccessorles();
  static void ShowViewCars();
  static void ShowSetting();
  static void ShowSetting1();
  static void ShowButton();
};

}  // namespace racer
