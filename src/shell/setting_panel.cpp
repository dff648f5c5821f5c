/*
 * Runs the settings panel: it switches the audio, opens the logout and exit panels and shows what
 * the channel allows. On opening, ShowPanel reads the current values from BKMusic and sets buttons
 * and icons to match; Init later connects the clicks and asks the host for the channel's details.
 * BKMusic holds the audio state and the panel keeps no copy, so ShowIcons must run after a change.
 */
#include "shell/setting_panel.h"

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "shell/bk_music.h"
#include "shell/exit_panel.h"
#include "shell/logout_panel.h"

namespace racer {

RACER_REGISTER(SettingPanel,
               c.Field("closeBtn", &SettingPanel::closeBtn);
               c.Field("musicOpenBtn", &SettingPanel::musicOpenBtn);
               c.Field("musicCloseBtn", &SettingPanel::musicCloseBtn);
               c.Field("soundOpenBtn", &SettingPanel::soundOpenBtn);
               c.Field("soundCloseBtn", &SettingPanel::soundCloseBtn);
               c.Field("logoutBtn", &SettingPanel::logoutBtn);
               c.Field("exitBtn", &SettingPanel::exitBtn);
               c.Field("email", &SettingPanel::email);
               c.Field("musicIcon", &SettingPanel::musicIcon); c.Field("soundIcon", &SettingPanel::soundIcon);
               c.Field("musicSprites", &SettingPanel::musicSprites);
               c.Field("soundSprites", &SettingPanel::soundSprites))

namespace {
void Show(const Ref<Button>& b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}
void ShowIcon(const Ref<Image>& icon, const std::vector<SpritePtr>& sprites, bool off) {
  // Index 1 is the off picture. If the list has only one entry, off finds no sprite and the icon
  // keeps its picture.
  size_t i = off ? 1 : 0;
  if (icon && i < sprites.size() && sprites[i]) icon->sprite = sprites[i];
}
}  // namespace

void SettingPanel::Init() {
  // IfAlive drops the reply if the panel is gone by then. Until it comes, the logout button and
  // the address stay as the template has them.
  ClientIdeSystem::Control(ClientIde::ChannelInfo, IfAlive(this, [](SettingPanel& p, const ChannelObj& channel) {
                             Show(p.logoutBtn, channel.showLogout());
                             if (p.email) {
                               p.email->gameObject()->SetActive(channel.showMail());
                               p.email->text = AdShow::AdFanYi("客服邮箱:", "Email:") + channel.mail();
                             }
                           }));
  UIManager& ui = UIManager::Instance();
  logoutBtn->onClick.AddListener([&ui] {
    ui.ShowPanel<LogoutPanel>();
    BKMusic::PlayIfAny("Sounds/Button");
  });
  exitBtn->onClick.AddListener([&ui] {
    ui.ShowPanel<ExitPanel>();
    BKMusic::PlayIfAny("Sounds/Button");
  });
  closeBtn->onClick.AddListener([&ui] {
    ui.HidePanel<SettingPanel>();
    BKMusic::PlayIfAny("Sounds/Button");
  });
  musicOpenBtn->onClick.AddListener([this] { MusicOff(); });
  musicCloseBtn->onClick.AddListener([this] { MusicOn(); });
}

// The listener goes silent first, so the click's own sound is not heard.
void SettingPanel::MusicOff() {
  Show(musicOpenBtn, false);
  Show(musicCloseBtn, true);
  BKMusic& music = BKMusic::Required();
  music.StopSounds();
  music.StopMusic();
  // Reads the values back from BKMusic, so it has to follow the two stops.
  ShowIcons();
  music.PlaySound("Sounds/Button");
  AdShow::AdWin();
}

void SettingPanel::MusicOn() {
  Show(musicOpenBtn, true);
  Show(musicCloseBtn, false);
  BKMusic& music = BKMusic::Required();
  // Sounds come back before the click is played, so this one can be heard.
  music.OpenSounds();
  music.PlayMusic("Sounds/BGM");
  ShowIcons();
  music.PlaySound("Sounds/Button");
  AdShow::AdWin();
}

void SettingPanel::ShowPanel() {
  BasePanel::ShowPanel();
  BKMusic& music = BKMusic::Required();
  // A value of zero counts as off; exactly one button of each pair is then shown.
  bool musicOff = music.MusicValue() == 0;
  Show(musicOpenBtn, !musicOff);
  Show(musicCloseBtn, musicOff);
  bool soundOff = music.SoundValue() == 0;
  Show(soundOpenBtn, !soundOff);
  Show(soundCloseBtn, soundOff);
  ShowIcons();
}

void SettingPanel::ShowIcons() {
  BKMusic& music = BKMusic::Required();
  ShowIcon(musicIcon, musicSprites, music.MusicValue() == 0);
  ShowIcon(soundIcon, soundSprites, music.SoundValue() == 0);
}

}  // namespace racer
