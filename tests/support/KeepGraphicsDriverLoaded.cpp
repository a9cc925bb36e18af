// The leak check runs at exit, after the GL driver has been unloaded, so the
// stacks of the driver's own lifetime allocations point at nothing and no
// suppression can name them. Holding the driver in memory keeps its name on
// those stacks (see scripts/lsan.supp). Loading it early changes nothing else:
// the GL library later finds the same copy.
#include <dlfcn.h>

namespace {

const bool driverKept = [] {
    const char* const drivers[] = {
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
    };
    for (const char* path : drivers) {
        dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
    return true;
}();

}  // namespace
