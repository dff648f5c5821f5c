/*
 * Asks for the channel info once, at Start, and insets `formTransForm` by the channel's safe size
 * when the answer arrives. The orientation and both sizes are read at that moment, not when the
 * question is asked.
 */
#include "shell/adapt_screen.h"

#include "bridge/client_ide.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(AdaptScreen,
               c.Field("formTransForm", &AdaptScreen::formTransForm);
               c.Field("IsPortrait", &AdaptScreen::IsPortrait);
               c.Field("hight", &AdaptScreen::hight);
               c.Field("width", &AdaptScreen::width))

void AdaptScreen::Start() {
  ClientIdeSystem::Control(ClientIde::ChannelInfo, IfAlive(this, [](AdaptScreen& a, const ChannelObj& channel) {
                             ApplySafeArea(a.formTransForm.get(), a.IsPortrait, channel.safeSize(), a.hight, a.width);
                           }));
}

}  // namespace racer
