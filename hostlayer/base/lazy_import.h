#pragma once
// Functions of a shared library that are bound on first use, so that a
// program starts without loading the large libraries it may never call
// (GTK, FFmpeg, Mesa, the image, font and sound decoders).
//
// Each import is a small function under the library function's own name,
// written in an imports file of the layer that calls the library:
//
//   KORVO_LAZY_LIBRARY(gtk, "libgtk-3.so.0")
//   KORVO_LAZY_IMPORT(gtk, gtk_init)
//
// and the build links that file instead of the library. The import jumps
// through its record; until the first call, the record leads to the bind
// step, which opens the library, looks the function up and stores its
// address in the record. Arguments pass on the stack untouched (i386 C
// calls), so the bound function sees the caller's call exactly.
//
// A library that cannot be opened, or lacks the function, ends the process
// with a message on stderr, as the loader would have done at start.

#ifdef __cplusplus
extern "C" {
#endif

// One import's record. The records of every import in the executable lie in
// the section korvo_lazy_imports, between __start_korvo_lazy_imports and
// __stop_korvo_lazy_imports.
struct LazyImport {
    void* target;         // where calls go: the bind step until bound
    const char* library;  // the library's soname
    const char* name;     // the function's name
};

// Binds one import (the bind step calls it); answers the function's address.
void* korvoBindLazyImport(struct LazyImport* import);

#ifdef __cplusplus
}
#endif

#define KORVO_LAZY_LIBRARY(tag, soname)     \
    __asm__(".pushsection .rodata\n"        \
            "korvo_lazy_library_" #tag ":\n" \
            ".asciz \"" soname "\"\n"       \
            ".popsection\n");

#define KORVO_LAZY_IMPORT(tag, function)                                                    \
    __asm__(".pushsection .text\n"                                                          \
            ".globl " #function "\n"                                                        \
            ".type " #function ", @function\n"                                              \
            ".p2align 4\n" #function ":\n"                                                  \
            "jmp *korvo_lazy_record_" #function "\n"                                        \
            "korvo_lazy_first_" #function ":\n"                                             \
            "pushl $korvo_lazy_record_" #function "\n"                                      \
            "jmp korvo_lazy_bind\n"                                                         \
            ".size " #function ", . - " #function "\n"                                      \
            ".popsection\n"                                                                 \
            ".pushsection korvo_lazy_imports, \"aw\"\n"                                     \
            ".p2align 2\n"                                                                  \
            "korvo_lazy_record_" #function ":\n"                                            \
            ".long korvo_lazy_first_" #function ", korvo_lazy_library_" #tag                \
            ", korvo_lazy_name_" #function "\n"                                             \
            ".popsection\n"                                                                 \
            ".pushsection .rodata\n"                                                        \
            "korvo_lazy_name_" #function ": .asciz \"" #function "\"\n"                     \
            ".popsection\n");
