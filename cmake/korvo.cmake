# Helpers shared by the build files.

# korvo_sources(VAR dir...): every C++ source below the given folders.
function(korvo_sources var)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# korvo_module(NAME SOURCE [RUNTIME target] [ALLOW_MISSING_NAMES]): builds a C
# or NASM source into a program module NAME.kbm and stamps it into the runtime
# executable, giving ${KORVO_MODULE_DIR}/NAME (ALLOW_MISSING_NAMES: even when
# it names what the runtime does not provide). C sources find tests/modules'
# headers and those that the build writes into ${KORVO_INCLUDE_DIR}: the
# declarations of each runtime's commands (tools/command_headers).
set(KORVO_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
set(KORVO_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${KORVO_MODULE_DIR} ${KORVO_INCLUDE_DIR})
set(KORVO_MODULE_CFLAGS -m32 -c -O1 -fno-pic -fno-pie -ffreestanding -fno-builtin
    -fno-stack-protector -fno-asynchronous-unwind-tables -fno-exceptions
    -fcf-protection=none -mno-sse -mpreferred-stack-boundary=2)
function(korvo_module name source)
  cmake_parse_arguments(M "ALLOW_MISSING_NAMES" "RUNTIME" "" ${ARGN})
  if(NOT M_RUNTIME)
    set(M_RUNTIME main)
  endif()
  get_filename_component(src ${source} ABSOLUTE)
  get_filename_component(ext ${source} EXT)
  set(obj ${KORVO_MODULE_DIR}/${name}.o)
  set(kbm ${KORVO_MODULE_DIR}/${name}.kbm)
  set(exe ${KORVO_MODULE_DIR}/${name})
  if(ext STREQUAL ".asm")
    add_custom_command(OUTPUT ${obj}
      COMMAND nasm -f elf32 -o ${obj} ${src}
      DEPENDS ${src} VERBATIM)
  else()
    # The compiler's own dependency file names every header the source
    # includes, so a change to any of them rebuilds the module.
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_C_COMPILER} ${KORVO_MODULE_CFLAGS} -MD -MF ${obj}.d
              -I${PROJECT_SOURCE_DIR}/tests/modules -I${KORVO_INCLUDE_DIR} -o ${obj} ${src}
      DEPENDS ${src} ${PROJECT_SOURCE_DIR}/tests/modules/korvo.h command_headers
      DEPFILE ${obj}.d VERBATIM)
  endif()
  add_custom_command(OUTPUT ${kbm}
    COMMAND mkmodule ${obj} -o ${kbm}
    DEPENDS mkmodule ${obj} VERBATIM)
  set(stamp_flags)
  if(M_ALLOW_MISSING_NAMES)
    set(stamp_flags --allow-missing-names)
  endif()
  add_custom_command(OUTPUT ${exe}
    COMMAND stamp $<TARGET_FILE:${M_RUNTIME}> ${kbm} -o ${exe} ${stamp_flags}
    DEPENDS stamp ${M_RUNTIME} ${kbm} VERBATIM)
  add_custom_target(module_${name} ALL DEPENDS ${exe})
endfunction()

# korvo_lazy_library(TARGET TAG LIBRARY): TARGET calls the shared LIBRARY
# through imports bound on first use (hostlayer/base/lazy_import.h) instead of
# linking it, so that programs start without loading it. The imports file
# names the library as KORVO_SONAME_<TAG>, its soname read here.
function(korvo_lazy_library target tag library)
  execute_process(COMMAND objdump -p ${library} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${header}")
  if(failed OR NOT found)
    message(FATAL_ERROR "no soname in ${library}")
  endif()
  target_compile_definitions(${target} PRIVATE KORVO_SONAME_${tag}="${CMAKE_MATCH_1}")
endfunction()
