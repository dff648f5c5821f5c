// Mesa's GL driver keeps some allocations for the life of the process, and
// SDL unloads it when the video subsystem ends, so the sanitizer build would
// report them as leaks from unknown modules. The driver's libraries are kept
// loaded here, so reports carry their names, and only those (and D-Bus,
// which SDL starts when a display is set) are suppressed: leaks in our own
// code still fail the tests.
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libLLVM\n"
         "leak:libdbus-1.so\n";
}

namespace {
const bool kDriverKept = [] {
  const char* libs[] = {"libglapi.so.0", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"};
  for (const char* lib : libs) dlopen(lib, RTLD_NOW | RTLD_GLOBAL);  // absent ones are simply skipped
  return true;
}();
}  // namespace
