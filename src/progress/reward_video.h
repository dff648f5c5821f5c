// The rewarded-video pattern of every reward screen: ask the host for a
// video (test flag set) and grant only when it reports the video watched.
#pragma once
#include <functional>
#include <string>

namespace racer {

struct RewardMessages {
  std::string successCh, successEn;  // after the grant; empty: none
  std::string failureCh, failureEn;  // when the video failed; empty: none
};

// On true: `grant`, then the success message. On false: the failure message.
void RequestRewardVideo(const std::string& parameter, std::function<void()> grant, RewardMessages messages);

}  // namespace racer
