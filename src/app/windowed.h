// How the executable runs: the host it talks to, headless or in a window.
#pragma once
#include <functional>
#include <string>

#include "app/options.h"

namespace racer {
class Engine;
class ManualClock;

enum class HostChoice { Client, Desktop };

// Sets the host activity. With `emit`, every host call is also reported as
// an automation event.
void InstallHost(Engine& engine, const Options& opt, HostChoice choice,
                 std::function<void(const std::string&)> emit);

// No window: frames in real time until the game quits.
int RunHeadless(Engine& engine, const Options& opt);
// The desktop game in a window.
int RunDesktop(Engine& engine, const Options& opt);
// Automation commands with a window showing the frames.
int RunAutomationWindowed(Engine& engine, const Options& opt, ManualClock& clock);

}  // namespace racer
