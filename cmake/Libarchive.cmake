# orbelin::archive: libarchive with zlib, for the programs that read archives.
#   - Windows: Debian's source package of libarchive (fetched by scripts/setup.sh into
#     build/third-party, with cmake/libarchive/*.patch applied) cross-compiled as a static
#     library by the win32-thread-model compiler of the shipped programs, small, with zlib
#     (libz-mingw-w64-dev's libz.a, named by path: -lz would import zlib1.dll) and no other
#     library. Its ISO 9660 writer stays in the library; programs that do not use it lose it
#     to section garbage collection.
#   - Natively: Debian's libarchive-dev.

if(NOT MINGW)
  find_package(LibArchive REQUIRED)
  add_library(orbelin::archive INTERFACE IMPORTED GLOBAL)
  target_link_libraries(orbelin::archive INTERFACE LibArchive::LibArchive)
  return()
endif()

include(ExternalProject)
include(ProcessorCount)

set(ORBELIN_LIBARCHIVE_SOURCE_DIR ${CMAKE_SOURCE_DIR}/build/third-party/libarchive-3.6.2
    CACHE PATH "libarchive's source tree, as scripts/setup.sh fetches it")
set(ORBELIN_MINGW_ZLIB /usr/i686-w64-mingw32/lib/libz.a CACHE FILEPATH "static zlib for MinGW")
if(NOT EXISTS ${ORBELIN_LIBARCHIVE_SOURCE_DIR}/.orbelin-ready)
  message(FATAL_ERROR "libarchive's source is missing in ${ORBELIN_LIBARCHIVE_SOURCE_DIR}: "
                      "run scripts/setup.sh")
endif()
if(NOT EXISTS ${ORBELIN_MINGW_ZLIB})
  message(FATAL_ERROR "${ORBELIN_MINGW_ZLIB} is missing: run scripts/setup.sh (libz-mingw-w64-dev)")
endif()

set(libarchive_build ${CMAKE_BINARY_DIR}/third-party/libarchive)
set(libarchive_lib ${libarchive_build}/libarchive/libarchive_static.a)
ProcessorCount(jobs)
ExternalProject_Add(libarchive_cross
  SOURCE_DIR ${ORBELIN_LIBARCHIVE_SOURCE_DIR}
  BINARY_DIR ${libarchive_build}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/mingw-i686-c-win32.cmake
    -DCMAKE_BUILD_TYPE=MinSizeRel
    "-DCMAKE_C_FLAGS=-ffunction-sections -fdata-sections"
    -DENABLE_ZLIB=ON -DZLIB_LIBRARY=${ORBELIN_MINGW_ZLIB}
    -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include
    -DENABLE_TEST=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_INSTALL=OFF
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF
    -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_BZip2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF
    -DENABLE_LIBB2=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF
    -DENABLE_LIBGCC=OFF -DPOSIX_REGEX_LIB=NONE -DENABLE_ICONV=OFF -DENABLE_ACL=OFF -DENABLE_XATTR=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target archive_static -j ${jobs}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${libarchive_lib}
  EXCLUDE_FROM_ALL ON)

add_library(orbelin::archive STATIC IMPORTED GLOBAL)
set_target_properties(orbelin::archive PROPERTIES IMPORTED_LOCATION ${libarchive_lib})
target_include_directories(orbelin::archive INTERFACE ${ORBELIN_LIBARCHIVE_SOURCE_DIR}/libarchive)
target_compile_definitions(orbelin::archive INTERFACE LIBARCHIVE_STATIC)
target_link_libraries(orbelin::archive INTERFACE ${ORBELIN_MINGW_ZLIB})
add_dependencies(orbelin::archive libarchive_cross)
