/*
 * Forwards to Guarded, which keeps log.h out of the Signal templates.
 */
#include "signal.h"

#include "log.h"

namespace racer {

bool GuardedCall(const char* where, const std::function<void()>& f) { return Guarded(where, f); }

}  // namespace racer
