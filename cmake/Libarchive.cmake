# orbelin::archive: libarchive with the compression libraries it reads with (zlib, liblzma,
# libbz2, libzstd), for the programs that read archives and write disc images. libarchive
# comes from Debian's source package with cmake/libarchive/*.patch applied (fetched by
# scripts/setup.sh into build/third-party), in both builds, so that a reader behaves the
# same natively and in the Windows programs.
#   - Windows: libarchive, and liblzma, libbz2 and libzstd from Debian's source packages
#     (Debian has no MinGW package of them), cross-compiled as small static libraries by
#     the win32-thread-model compiler of the shipped programs (-Os, one section per
#     function and no unwind tables: a program keeps only the decoders it calls), with zlib from
#     libz-mingw-w64-dev (libz.a named by path: -lz would import zlib1.dll). libarchive's
#     ISO 9660 writer stays in the library for programs that use it.
#   - Natively: with Debian's zlib, liblzma, libbz2 and libzstd.

include(ExternalProject)
include(ProcessorCount)
ProcessorCount(jobs)

set(third_party ${CMAKE_SOURCE_DIR}/build/third-party)
set(ORBELIN_LIBARCHIVE_SOURCE_DIR ${third_party}/libarchive-3.6.2
    CACHE PATH "libarchive's source tree, as scripts/setup.sh fetches and patches it")

# The source is fetched afresh when our patches change; its ready mark names them, and a
# new patch set builds in a folder of its own (a reverted file keeps its old time).
set(libarchive_ready ${ORBELIN_LIBARCHIVE_SOURCE_DIR}/.orbelin-ready)
if(NOT EXISTS ${libarchive_ready})
  message(FATAL_ERROR "libarchive's source is missing in ${ORBELIN_LIBARCHIVE_SOURCE_DIR}: run scripts/setup.sh")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${libarchive_ready})
file(STRINGS ${libarchive_ready} patch_line REGEX "^patches ")
string(REGEX REPLACE "^patches (........).*" "\\1" patch_set "${patch_line}")
set(libarchive_build ${CMAKE_BINARY_DIR}/third-party/libarchive-${patch_set})

# Everything libarchive can do without that no program here needs.
set(libarchive_options
  -DENABLE_TEST=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_INSTALL=OFF
  -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF
  -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LIBB2=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF
  -DENABLE_PCREPOSIX=OFF -DENABLE_LIBGCC=OFF -DPOSIX_REGEX_LIB=NONE -DENABLE_ACL=OFF
  -DENABLE_XATTR=OFF -DENABLE_ZLIB=ON -DENABLE_LZMA=ON -DENABLE_BZip2=ON -DENABLE_ZSTD=ON)

# zlib alone, for our readers' CRC-32 (orbelin::zlib): Debian's natively, the static MinGW one
# in the cross build.
add_library(orbelin::zlib INTERFACE IMPORTED GLOBAL)

if(NOT MINGW)
  find_package(ZLIB REQUIRED)
  target_link_libraries(orbelin::zlib INTERFACE ZLIB::ZLIB)
  find_package(BZip2 REQUIRED)
  find_package(LibLZMA REQUIRED)
  find_library(ZSTD_LIBRARY zstd REQUIRED)
  set(libarchive_lib ${libarchive_build}/libarchive/libarchive.a)
  ExternalProject_Add(libarchive_build
    SOURCE_DIR ${ORBELIN_LIBARCHIVE_SOURCE_DIR}
    BINARY_DIR ${libarchive_build}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} ${libarchive_options}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target archive_static -j ${jobs}
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${libarchive_lib}
    EXCLUDE_FROM_ALL ON)
  add_library(orbelin::archive STATIC IMPORTED GLOBAL)
  set_target_properties(orbelin::archive PROPERTIES IMPORTED_LOCATION ${libarchive_lib})
  target_include_directories(orbelin::archive INTERFACE ${ORBELIN_LIBARCHIVE_SOURCE_DIR}/libarchive)
  target_link_libraries(orbelin::archive INTERFACE ZLIB::ZLIB BZip2::BZip2 LibLZMA::LibLZMA ${ZSTD_LIBRARY})
  add_dependencies(orbelin::archive libarchive_build)
  return()
endif()

set(ORBELIN_MINGW_ZLIB /usr/i686-w64-mingw32/lib/libz.a CACHE FILEPATH "static zlib for MinGW")
if(NOT EXISTS ${ORBELIN_MINGW_ZLIB})
  message(FATAL_ERROR "${ORBELIN_MINGW_ZLIB} is missing: run scripts/setup.sh (libz-mingw-w64-dev)")
endif()
target_link_libraries(orbelin::zlib INTERFACE ${ORBELIN_MINGW_ZLIB})
set(ORBELIN_XZ_SOURCE_DIR ${third_party}/xz-utils-5.4.1 CACHE PATH "xz-utils' source tree (liblzma)")
set(ORBELIN_BZIP2_SOURCE_DIR ${third_party}/bzip2-1.0.8 CACHE PATH "bzip2's source tree (libbz2)")
set(ORBELIN_ZSTD_SOURCE_DIR ${third_party}/libzstd-1.5.4 CACHE PATH "libzstd's source tree")
foreach(source ${ORBELIN_XZ_SOURCE_DIR} ${ORBELIN_BZIP2_SOURCE_DIR} ${ORBELIN_ZSTD_SOURCE_DIR})
  if(NOT EXISTS ${source}/.orbelin-ready)
    message(FATAL_ERROR "${source} is missing: run scripts/setup.sh")
  endif()
endforeach()

# One section per function and no unwind tables: the linker keeps every function that
# one object's table of unwind information names (C code needs none: no exception passes
# through it), and only those that are called without.
set(cross_args
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/mingw-i686-c-win32.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
  "-DCMAKE_C_FLAGS=-ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -fno-unwind-tables")
set(codecs ${CMAKE_BINARY_DIR}/third-party)

# liblzma is built whole: libarchive takes it only where it also finds its encoders.
set(lzma_lib ${codecs}/xz/liblzma.a)
ExternalProject_Add(lzma_cross
  SOURCE_DIR ${ORBELIN_XZ_SOURCE_DIR}
  BINARY_DIR ${codecs}/xz
  CMAKE_ARGS ${cross_args} -DBUILD_SHARED_LIBS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target liblzma -j ${jobs}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${lzma_lib}
  EXCLUDE_FROM_ALL ON)
set(bz2_lib ${codecs}/bzip2/libbz2.a)
ExternalProject_Add(bz2_cross
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/bzip2
  BINARY_DIR ${codecs}/bzip2
  CMAKE_ARGS ${cross_args} -DBZIP2_SOURCE_DIR=${ORBELIN_BZIP2_SOURCE_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${jobs}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${bz2_lib}
  EXCLUDE_FROM_ALL ON)
set(zstd_lib ${codecs}/zstd/lib/libzstd.a)
ExternalProject_Add(zstd_cross
  SOURCE_DIR ${ORBELIN_ZSTD_SOURCE_DIR}/build/cmake
  BINARY_DIR ${codecs}/zstd
  # Its project names C++ too, for programs not built here.
  CMAKE_ARGS ${cross_args} -DCMAKE_CXX_COMPILER=i686-w64-mingw32-g++-win32 -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON
             -DZSTD_BUILD_TESTS=OFF -DZSTD_LEGACY_SUPPORT=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target libzstd_static -j ${jobs}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${zstd_lib}
  EXCLUDE_FROM_ALL ON)

# libarchive with the three, zlib, and no iconv (Windows converts names itself).
set(codec_args -DENABLE_ICONV=OFF
  -DZLIB_LIBRARY=${ORBELIN_MINGW_ZLIB} -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include
  -DLIBLZMA_LIBRARY=${lzma_lib} -DLIBLZMA_INCLUDE_DIR=${ORBELIN_XZ_SOURCE_DIR}/src/liblzma/api
  -DBZIP2_LIBRARY_RELEASE=${bz2_lib} -DBZIP2_INCLUDE_DIR=${ORBELIN_BZIP2_SOURCE_DIR}
  -DZSTD_LIBRARY=${zstd_lib} -DZSTD_INCLUDE_DIR=${ORBELIN_ZSTD_SOURCE_DIR}/lib)
set(libarchive_lib ${libarchive_build}/libarchive/libarchive_static.a)
ExternalProject_Add(libarchive_cross
  SOURCE_DIR ${ORBELIN_LIBARCHIVE_SOURCE_DIR}
  BINARY_DIR ${libarchive_build}
  DEPENDS lzma_cross bz2_cross zstd_cross
  CMAKE_ARGS ${cross_args} ${libarchive_options} ${codec_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target archive_static -j ${jobs}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${libarchive_lib}
  EXCLUDE_FROM_ALL ON)

# bsdtar.exe of the same source and libraries, the yardstick of the unpacking benchmark
# (bench/unpack.sh builds it); no program ships it.
ExternalProject_Add(bsdtar_cross
  SOURCE_DIR ${ORBELIN_LIBARCHIVE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/third-party/bsdtar-${patch_set}
  DEPENDS lzma_cross bz2_cross zstd_cross
  CMAKE_ARGS ${cross_args} ${libarchive_options} ${codec_args} -DENABLE_TAR=ON -DENABLE_TAR_SHARED=OFF
    "-DCMAKE_EXE_LINKER_FLAGS=-static -s"
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target bsdtar -j ${jobs}
  INSTALL_COMMAND ""
  EXCLUDE_FROM_ALL ON)

add_library(orbelin::archive STATIC IMPORTED GLOBAL)
set_target_properties(orbelin::archive PROPERTIES IMPORTED_LOCATION ${libarchive_lib})
target_include_directories(orbelin::archive INTERFACE ${ORBELIN_LIBARCHIVE_SOURCE_DIR}/libarchive)
target_compile_definitions(orbelin::archive INTERFACE LIBARCHIVE_STATIC)
target_link_libraries(orbelin::archive INTERFACE ${zstd_lib} ${lzma_lib} ${bz2_lib} ${ORBELIN_MINGW_ZLIB})
add_dependencies(orbelin::archive libarchive_cross)
