# orbelin_shipped_program(TARGET): links TARGET, a program that users get (extract.exe,
# editor.exe, orbelin.exe), as small as it goes; the tests link the compiler's own runtime.
#   - libstdc++ and libgcc of MinGW's win32 thread model, which need no winpthread. The code
#     is still compiled by the posix-model compiler that the tests need for std::mutex: its
#     output is that of the win32-model compiler but for a few inlined library helpers, and
#     code that did use threads would fail to link here.
#   - runtime/LeanRuntime.cpp, which keeps the demangler, printf's engine and the string of
#     std::logic_error out of the program.
#   - Sections that nothing references are dropped.
#   - The link map goes to maps/TARGET.map in the build folder: tests/build checks it, and
#     scripts/link-map.sh shows where the bytes go.
# Does nothing outside MinGW: the replaced members are libstdc++'s.

set(ORBELIN_MAP_DIR ${CMAKE_BINARY_DIR}/maps)
set(ORBELIN_LEAN_RUNTIME ${CMAKE_CURRENT_LIST_DIR}/../runtime/LeanRuntime.cpp)

if(MINGW AND ORBELIN_WIN32_CXX_COMPILER)
  execute_process(COMMAND ${ORBELIN_WIN32_CXX_COMPILER} -print-file-name=libstdc++.a
                  OUTPUT_VARIABLE win32_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${win32_libstdcxx}")
    get_filename_component(ORBELIN_WIN32_RUNTIME_DIR "${win32_libstdcxx}" DIRECTORY)
  endif()
endif()
if(MINGW AND NOT ORBELIN_WIN32_RUNTIME_DIR)
  message(WARNING "No win32-thread-model runtime found (ORBELIN_WIN32_CXX_COMPILER): "
                  "the shipped programs link the compiler's own, with winpthread")
endif()

function(orbelin_shipped_program target)
  if(NOT MINGW)
    return()
  endif()
  target_sources(${target} PRIVATE ${ORBELIN_LEAN_RUNTIME})
  target_link_libraries(${target} PRIVATE projectdata) # the runtime throws orbelin::Error
  if(ORBELIN_WIN32_RUNTIME_DIR)
    # Our -L comes before the compiler's own folders; -no-pthread drops the posix model's -lpthread.
    target_link_options(${target} PRIVATE -no-pthread -L${ORBELIN_WIN32_RUNTIME_DIR})
  endif()
  file(MAKE_DIRECTORY ${ORBELIN_MAP_DIR})
  target_link_options(${target} PRIVATE -Wl,--gc-sections
                      -Wl,-Map,${ORBELIN_MAP_DIR}/$<TARGET_FILE_BASE_NAME:${target}>.map)
endfunction()
