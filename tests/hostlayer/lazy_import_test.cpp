#include "hostlayer/base/lazy_import.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Two functions of the CallDLL test library, one per calling convention,
// bound on first use like the runtime's library functions.
KORVO_LAZY_LIBRARY(io_testlib, IO_TESTLIB)
KORVO_LAZY_IMPORT(io_testlib, sum_cdecl)
KORVO_LAZY_IMPORT(io_testlib, sum_stdcall)

extern "C" {
int sum_cdecl(const unsigned char* in, int inSize, unsigned char* out, int outSize);
__attribute__((stdcall)) int sum_stdcall(const unsigned char* in, int inSize, unsigned char* out, int outSize);
extern LazyImport __start_korvo_lazy_imports[];
extern LazyImport __stop_korvo_lazy_imports[];
// One function of each layer's imports, which links all of that layer's
// imports into this test.
void new_fluid_synth();
void eglBindAPI();
void FcFontMatch();
void gdk_screen_get_default();
void FreeImage_Allocate();
void av_packet_alloc();
}

namespace {

LazyImport* recordOf(const char* name) {
    for (LazyImport* import = __start_korvo_lazy_imports; import != __stop_korvo_lazy_imports; ++import) {
        if (std::string(import->name) == name) return import;
    }
    return nullptr;
}

// The address that the library itself gives for a function.
void* libraryFunction(const LazyImport& import) {
    void* library = dlopen(import.library, RTLD_LAZY);
    return library ? dlsym(library, import.name) : nullptr;
}

}  // namespace

TEST(LazyImport, FirstCallBindsAndEveryCallGetsItsArgumentsAndResult) {
    LazyImport* cdecl = recordOf("sum_cdecl");
    LazyImport* stdcall = recordOf("sum_stdcall");
    ASSERT_TRUE(cdecl && stdcall);
    EXPECT_NE(cdecl->target, libraryFunction(*cdecl)) << "bound before the first call";
    const unsigned char in[] = {1, 2, 3, 4};
    for (int call = 0; call < 2; ++call) {
        unsigned char out[4] = {};
        // The stdcall function removes its arguments itself: a bind step that
        // moved the stack would show in the values after the calls.
        volatile int before = 0x5a5a;
        EXPECT_EQ(sum_cdecl(in, 4, out, 4), 1010);
        EXPECT_EQ(sum_stdcall(in, 4, out, 4), 10);
        EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{4, 3, 2, 1}));
        EXPECT_EQ(before, 0x5a5a);
        EXPECT_EQ(cdecl->target, libraryFunction(*cdecl)) << "call " << call;
        EXPECT_EQ(stdcall->target, libraryFunction(*stdcall)) << "call " << call;
    }
}

// Every library function that the runtime's layers call through an import
// exists under that name in the library the import names.
TEST(LazyImport, EveryImportNamesALibraryThatHasTheFunction) {
    for (void (*function)() : {new_fluid_synth, eglBindAPI, FcFontMatch, gdk_screen_get_default, FreeImage_Allocate,
                               av_packet_alloc})
        ASSERT_NE(function, nullptr);
    for (LazyImport* import = __start_korvo_lazy_imports; import != __stop_korvo_lazy_imports; ++import)
        EXPECT_NE(libraryFunction(*import), nullptr) << import->library << ": " << import->name << ": " << dlerror();
}
