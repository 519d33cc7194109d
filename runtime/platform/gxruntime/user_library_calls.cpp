// CallDLL: functions of user libraries, loaded and cached on first use.
#include "runtime/platform/gxruntime/gxruntime.h"

int gxRuntime::callDll(const std::string& library, const std::string& function, const void* in, int inSize,
                       void* out, int outSize) {
    return dllCalls_.call(library, function, in, inSize, out, outSize).value_or(0);
}
