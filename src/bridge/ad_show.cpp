/*
 * Passes the game's advertisement and system requests to the host. Most AdShow methods send one
 * ClientIdeSystem::Control call, a request kind with a fixed text, and return nothing of the
 * outcome. AdQuitFrom and AdIsOppo instead hand over a callback and decide once the channel's
 * details arrive. HuaWeiADManager takes another path: it calls host methods by name through the
 * engine and swallows whatever they throw, which the AdShow calls here do not.
 */
#include "bridge/ad_show.h"

#include "bridge/client_ide.h"
#include "bridge/current_language.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

// ---- placements: one fixed request per moment of play -------------------------

void AdShow::AdCom() { ClientIdeSystem::Control(ClientIde::Native, "101"); }
// Sends two requests, the AdCom one first and then the interstitial.
void AdShow::AdPause() {
  AdCom();
  ClientIdeSystem::Control(ClientIde::TestInterstitial, "");
}
void AdShow::AdLoad() { ClientIdeSystem::Control(ClientIde::Native, "102"); }
void AdShow::AdLoadEnd() { ClientIdeSystem::Control(ClientIde::Native, "144"); }
// The win and lost requests are the only ones here that set Control's third argument.
void AdShow::AdWin() { ClientIdeSystem::Control(ClientIde::Native, "103", true); }
void AdShow::AdLost() { ClientIdeSystem::Control(ClientIde::Native, "104", true); }
void AdShow::AdLevelChoose() { ClientIdeSystem::Control(ClientIde::Native, "105"); }
void AdShow::AdHome() { ClientIdeSystem::Control(ClientIde::Native, "106"); }
void AdShow::AdOther() { ClientIdeSystem::Control(ClientIde::Native, "107"); }
void AdShow::AdInGame() { ClientIdeSystem::Control(ClientIde::Native, "108"); }
void AdShow::AdInGamePause() { ClientIdeSystem::Control(ClientIde::Native, "109"); }
void AdShow::AdStartToGame() { ClientIdeSystem::Control(ClientIde::Native, "110"); }

// ---- host requests that are not advertisements ------------------------------------

void AdShow::AdQuit() { ClientIdeSystem::Control(ClientIde::Quit, ""); }
void AdShow::AdLogout() { ClientIdeSystem::Control(ClientIde::Logout, ""); }
void AdShow::AdYscl() { ClientIdeSystem::Control(ClientIde::Yscl, ""); }
void AdShow::AdMore() { ClientIdeSystem::Control(ClientIde::MoreExciting, ""); }
void AdShow::AdSideBar() { ClientIdeSystem::Control(ClientIde::onSideBar, ""); }
void AdShow::AdVibLong() { ClientIdeSystem::Control(ClientIde::vibLong, ""); }
void AdShow::AdVibShort() { ClientIdeSystem::Control(ClientIde::vibShort, ""); }

// The language is chosen at the moment of the call, so the host receives one finished text.
void AdShow::AdAlert(const std::string& ch, const std::string& en) {
  ClientIdeSystem::Control(ClientIde::Alert, AdFanYi(ch, en));
}

// English is the fallback for every language other than Chinese.
std::string AdShow::AdFanYi(const std::string& chinese, const std::string& english) {
  return g_currentLanguage == Language::Chinese ? chinese : english;
}

// Both functions are captured by copy, so the callback does not depend on the caller's variables
// when the reply comes. An empty action on a channel with its own exit panel means nothing
// happens. Otherwise hostQuits runs before AdQuit, so the clean-up is done before the host is
// asked to quit.
void AdShow::AdQuitFrom(std::function<void()> action, std::function<void()> hostQuits) {
  ClientIdeSystem::Control(ClientIde::ChannelInfo, ChannelCallback([action, hostQuits](const ChannelObj& ch) {
                             if (ch.showExit()) {
                               if (action) action();
                             } else {
                               if (hostQuits) hostQuits();
                               AdQuit();
                             }
                           }));
}

// The channel's name is logged on every reply, but action runs for oppo alone; the other channels
// get no call at all.
void AdShow::AdIsOppo(std::function<void()> action) {
  ClientIdeSystem::Control(ClientIde::ChannelInfo, ChannelCallback([action](const ChannelObj& ch) {
                             Log::Info(ChannelName(ch.initChannel()));
                             if (ch.initChannel() == Channel::oppo && action) action();
                           }));
}

// The time of day is cut off before subtracting, so what counts is midnights crossed, not hours
// passed: from 23:50 on the 1st to 00:10 on the 2nd is 1 day, and from the 3rd back to the 1st is
// -2. The epochs are in seconds, 86400 to a day.
int AdShow::AdDayDiff(const DateTime& dateStart, const DateTime& dateEnd) {
  DateTime start = dateStart.Date();
  DateTime end = dateEnd.Date();
  int days = static_cast<int>((end.epoch - start.epoch) / 86400);
  Log::Info(end.Iso() + "-" + start.Iso() + "=" + std::to_string(days));
  return days;
}

RACER_REGISTER(AdShow)

// ---- the older entry point: host methods of fixed names, no arguments ---------------

namespace {
// Whatever goes wrong on the host's side is dropped: the caller goes on.
void InvokeDropped(const std::string& name) {
  // Without an engine the call does nothing, so it can be made before one exists.
  try {
    if (Engine::Exists()) Engine::Get().host().InvokeNoArgs(name);
  } catch (...) {
  }
}
}  // namespace

void HuaWeiADManager::ShowAD(const std::string& InterFaceName) { InvokeDropped(InterFaceName); }

// Differs from ShowAD only in logging the name first, which leaves a trace even when the call
// itself fails silently.
void HuaWeiADManager::ShowStaticAD(const std::string& InterFaceName) {
  Log::Info(InterFaceName);
  InvokeDropped(InterFaceName);
}

// Each text below is the host method's name, so its spelling must match the host's exactly: a
// mismatch would show up nowhere but in the log.
void HuaWeiADManager::ShowOnPlay() { ShowStaticAD("ShowOnPlay"); }
void HuaWeiADManager::ShowHome() { ShowStaticAD("ShowHome"); }
void HuaWeiADManager::ShowCar() { ShowStaticAD("ShowCar"); }
void HuaWeiADManager::ShowPaint() { ShowStaticAD("ShowPaint"); }
void HuaWeiADManager::ShowAccessorles() { ShowStaticAD("ShowAccessorles"); }
void HuaWeiADManager::ShowViewCars() { ShowStaticAD("ShowViewCars"); }
void HuaWeiADManager::ShowSetting() { ShowStaticAD("ShowSetting"); }
void HuaWeiADManager::ShowSetting1() { ShowStaticAD("ShowSetting1"); }
void HuaWeiADManager::ShowButton() { ShowStaticAD("ShowButton"); }

RACER_REGISTER(HuaWeiADManager, c.Message("ShowAD", &HuaWeiADManager::ShowAD))

}  // namespace racer
