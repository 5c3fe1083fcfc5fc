# Cross build for 64-bit Windows from Linux with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
# The posix flavour of the compiler, whose libstdc++ has the threads the tests' GoogleTest wants.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(calcola_mingw_triple x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${calcola_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${calcola_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${calcola_mingw_triple}-windres)

# Headers and libraries of the target only; programs (pkg-config among them) of the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${calcola_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Should anything ask pkg-config, it must not answer with the host's Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${calcola_mingw_triple}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

