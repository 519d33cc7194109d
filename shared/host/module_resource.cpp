/*
 * Asks the host layer for one fixed RCDATA resource and returns its answer unchanged.
 */
#include "shared/host/module_resource.h"

#include "hostlayer/base/resources.h"

namespace {
constexpr uint32_t kModuleResourceId = 1111;
}

std::optional<std::vector<uint8_t>> ownProgramModule() {
    return host::loadOwnResource(host::kResourceTypeRcData, kModuleResourceId);
}
