/*
 * Defines one global descriptor per built-in type and registers their addresses, which stay valid
 * while the process runs.
 */
#include "shared/lang/type_descriptors.h"

#include "shared/lang/kr_types.h"

krType krIntType{kIntType};
krType krFltType{kFloatType};
krType krStrType{kStrType};
krType krCStrType{kCStrType};

void registerTypeDescriptors(SymbolAdder add) {
    add("_krIntType", &krIntType);
    add("_krFltType", &krFltType);
    add("_krStrType", &krStrType);
    add("_krCStrType", &krCStrType);
}
