// The desktop host: the host activity a desktop player gets. It answers
// the game's host calls as a phone's activity would, from its settings,
// and shows what needs showing through a presenter (HostScreens).
#pragma once
#include <memory>
#include <string>

#include "host/desktop_settings.h"
#include "host/host_screens.h"
#include "host/picture_server.h"
#include "engine/host.h"

namespace racer {

class Engine;

class DesktopHost : public Host {
 public:
  // Without `screens` it runs headless (HeadlessScreens from the settings).
  DesktopHost(Engine& engine, DesktopSettings settings, std::unique_ptr<HostScreens> screens = nullptr);

  void Invoke(const std::string& method, const std::string& parameter) override;
  // The argument-less methods of the older entry point do not exist here.
  bool InvokeNoArgs(const std::string& method) override;
  void Poll(double realDt) override;

  // The window sets its own presenter once it can draw.
  void SetScreens(std::unique_ptr<HostScreens> screens);
  HostScreens& screens() { return *screens_; }
  const DesktopSettings& settings() const { return settings_; }
  bool chinese() const { return chinese_; }

  // The privacy text in the player's language; "-1" when it cannot be read.
  std::string PrivacyText() const;

 private:
  void Post(const std::string& method, const std::string& arg);
  void ShowVideo(const std::string& key);
  // A sample ad record with the picture server's address filled in.
  std::string AdRecord(const std::string& record);

  Engine& engine_;
  DesktopSettings settings_;
  std::unique_ptr<HostScreens> screens_;
  bool chinese_ = false;
  int videoToken_ = 0;  // answers of replaced videos are dropped
  size_t nextOperation_ = 0;
  std::unique_ptr<PictureServer> pictures_;  // started with the first sample ad
};

// The desktop host with the settings file `file`; with "" the one in the
// assets (Host/desktop.json). A missing or faulty file is logged and the
// defaults serve for what it could not give.
std::unique_ptr<DesktopHost> MakeDesktopHost(Engine& engine, const std::string& file);

}  // namespace racer
