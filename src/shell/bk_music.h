// The game's one audio player: background music, one-shot sounds, voices.
#pragma once
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/gameobject.h"

namespace racer {

class BKMusic : public Component {
  RACER_CLASS(BKMusic, Component)
  static BKMusic* Instance();
  // A one-shot on the player in use; nothing when there is none (a panel
  // built on its own, without the start scene).
  static void PlayIfAny(const std::string& res);
  // The player in use; a GameError (ending the handler) when there is none.
  static BKMusic& Required();

  Ref<AudioSource> bkSource;
  std::vector<std::string> talkVoiceRes;
  bool isStopVoice = false;
  float musicValue = 1;
  float soundValue = 1;

  float MusicValue();
  void SetMusicValue(float v);
  float SoundValue();
  void SetSoundValue(float v);

  void ChangeMusicValue(float value);
  void ChangeSoundValue(float value);
  void PlayMusic(const std::string& res);
  void StopMusic();
  void SetIsOpen(bool isOpen);
  void StopSounds();
  void OpenSounds();
  void StopSound();
  void OpenSound();
  void PlaySound(const std::string& res);
  void PlaySound(const std::string& res, float desTime);
  void PlayVoice();
  void PlayVoice(const std::vector<ClipPtr>& audioClips);
  void ClaerVoice();

  void Awake() override;
};

}  // namespace racer
