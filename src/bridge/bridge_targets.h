// The receiver's targets (ad views, mask, operations handler, consent screen)
// belong to other screens. The bridge reaches them by class name through the
// engine's class tables, so it needs none of their headers, and a target
// added later is reached without the bridge changing.
#pragma once
#include <string>

namespace racer {

class Component;

// The live component of that class: an active one first, else an inactive
// one. Null when the class is unknown or no object carries it.
Component* FindBridgeTarget(const std::string& className);

// Calls the target's host-message-style method (registered with
// `c.Message(method, ...)`) with `arg`. Throws GameError when the target or
// the method is missing, which ends the calling message.
void CallBridgeTarget(const std::string& className, const std::string& method, const std::string& arg);
// The same on a target already found.
void CallBridgeMethod(Component* target, const std::string& method, const std::string& arg);

}  // namespace racer
