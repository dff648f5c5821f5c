/*
 * Wraps a reward and its messages in the callback given to the host's video request, which owns
 * them because the answer may come after this function has returned.
 */
#include "progress/reward_video.h"

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"

namespace racer {

void RequestRewardVideo(const std::string& parameter, std::function<void()> grant, RewardMessages messages) {
  ClientIdeSystem::Control(ClientIde::Video, parameter, true,
                           VideoCallback([grant = std::move(grant), messages = std::move(messages)](bool watched) {
                             if (watched) {
                               // The reward is paid before it is announced. Only the Ch text
                               // decides whether a message appears.
                               if (grant) grant();
                               if (!messages.successCh.empty()) AdShow::AdAlert(messages.successCh, messages.successEn);
                             } else if (!messages.failureCh.empty()) {
                               AdShow::AdAlert(messages.failureCh, messages.failureEn);
                             }
                           }));
}

}  // namespace racer
