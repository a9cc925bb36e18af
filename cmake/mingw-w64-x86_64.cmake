# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers. The
# posix-thread flavour is the one whose libstdc++ has std::thread and
# std::mutex, which SFML and OpenAL Soft use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Libraries and headers come only from the target's sysroot and from the
# prefixes given as CMAKE_PREFIX_PATH (the build script's cross-built
# libraries), never from the host; programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in what is linked: without this, ld writes the wall clock into
# a DLL's export directory (SOURCE_DATE_EPOCH sets only the file header), so
# two builds of OpenAL32.dll would differ. The file header, stamped by strip,
# gets the commit's time when the release is packed.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT -Wl,--no-insert-timestamp)
endforeach()
