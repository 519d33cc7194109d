// What the language support, maths, string and user-library modules register,
// in order: compiled code and development hosts see these names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/run/modules.h"
#include "runtime/core/userlibs/cstring_ring.h"

namespace {

// The callback gets no context of its own from linkNames, so the signatures collect in this
// global.
std::vector<std::string> registered;

// The calling convention has to match SymbolAdder: with stdcall on 32-bit x86 the callee removes
// the arguments, and a mismatch would corrupt the stack. The address is ignored because only names
// and order are tested.
__attribute__((stdcall)) void record(const char* signature, void*) {
    registered.push_back(signature);
}

// Clears the list first, so one module's names never run into the next one's, and returns a copy
// that later calls leave alone.
std::vector<std::string> linkNames(void (*link)(SymbolAdder)) {
    registered.clear();
    link(&record);
    return registered;
}

// Comparing whole vectors makes a missing, extra, renamed or moved entry fail alike.
TEST(ModuleRegistrations, BasicModuleInOrder) {
    const std::vector<std::string> expected{
        "_krIntType", "_krFltType", "_krStrType", "_krCStrType", "_krStrLoad", "_krStrRelease", "_krStrStore",
        "_krStrCompare", "_krStrConcat", "_krStrToInt", "_krStrFromInt", "_krStrToFloat", "_krStrFromFloat",
        "_krStrConst", "_krDimArray", "_krUndimArray", "_krArrayBoundsEx", "_krVecAlloc", "_krVecFree",
        "_krVecBoundsEx", "_krObjNew", "_krObjDelete", "_krObjDeleteEach", "_krObjRelease", "_krObjStore",
        "_krObjCompare", "_krObjNext", "_krObjPrev", "_krObjFirst", "_krObjLast", "_krObjInsBefore",
        "_krObjInsAfter", "_krObjEachFirst", "_krObjEachNext", "_krObjEachFirst2", "_krObjEachNext2",
        "_krObjToStr", "_krObjToHandle", "_krObjFromHandle", "_krNullObjEx", "_krRestore", "_krReadInt",
        "_krReadFloat", "_krReadStr", "_krAbs", "_krSgn", "_krMod", "_krFAbs", "_krFSgn", "_krFMod", "_krFPow",
        "RuntimeStats"};
    // Checks the list above rather than the module, so an entry dropped from both places at once
    // still shows.
    EXPECT_EQ(expected.size(), 52u);
    EXPECT_EQ(linkNames(basic_link), expected);
}

// The text is compared whole, parameter names and default values included, so turning "to=1" into
// "to=0" in a registration fails as well.
TEST(ModuleRegistrations, MathStringAndUserLibraryModules) {
    EXPECT_EQ(linkNames(math_link),
              (std::vector<std::string>{"#Sin#degrees", "#Cos#degrees", "#Tan#degrees", "#ASin#float", "#ACos#float",
                                        "#ATan#float", "#ATan2#floata#floatb", "#Sqr#float", "#Floor#float",
                                        "#Ceil#float", "#Exp#float", "#Log#float", "#Log10#float", "#Rnd#from#to=0",
                                        "%Rand%from%to=1", "SeedRnd%seed", "%RndSeed"}));
    EXPECT_EQ(linkNames(string_link),
              (std::vector<std::string>{"$String$string%repeat", "$Left$string%count", "$Right$string%count",
                                        "$Replace$string$from$to", "%Instr$string$find%from=1",
                                        "$Mid$string%start%count=-1", "$Upper$string", "$Lower$string",
                                        "$Trim$string", "$LSet$string%size", "$RSet$string%size", "$Chr%ascii",
                                        "%Asc$string", "%Len$string", "$Hex%value", "$Bin%value", "$CurrentDate",
                                        "$CurrentTime"}));
    EXPECT_EQ(linkNames(userlibs_link),
              (std::vector<std::string>{"_krLoadLibs", "_krStrToCStr", "_krCStrToStr"}));
}

// Works from whichever entry the ring has reached, so earlier stores in the same process do not
// matter. A returned pointer keeps its text for the next 255 stores; the one after that overwrites
// it.
TEST(CStringRing, TheTwoHundredFiftySeventhTextReusesTheFirstBuffer) {
    const char* first = cstring_ring::store("abcd");
    // These 255 stores and the first make 256, one for each entry, so none may return the first
    // address.
    for (int i = 1; i < 256; ++i) EXPECT_NE(cstring_ring::store("abcd"), first);
    EXPECT_EQ(cstring_ring::store("wxyz"), first);
    EXPECT_STREQ(first, "wxyz");
    // A longer text needs a larger buffer in that entry.
    for (int i = 1; i < 256; ++i) cstring_ring::store("");
    // Another 255 stores have brought the ring back to the same entry. Only the text is compared,
    // since a larger buffer may lie elsewhere, and from here on the first pointer must not be
    // read.
    const char* longer = cstring_ring::store(std::string(100, 'q'));
    EXPECT_EQ(std::string(longer), std::string(100, 'q'));
}

}  // namespace
