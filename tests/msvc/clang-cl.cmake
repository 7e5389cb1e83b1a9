# The MSVC branch of the build, compiled on Linux by Debian's clang-cl in
# MSVC mode against Wine's C runtime and Windows headers (libwine-dev) and
# libc++'s headers, and linked by lld-link with Wine's import libraries:
#   cmake -S . -B build-msvc -DCMAKE_TOOLCHAIN_FILE=tests/msvc/clang-cl.cmake \
#     -DCMAKE_BUILD_TYPE=Release
# tests/msvc.sh builds it and runs it. Release or RelWithDebInfo: Debug's
# /RTC1 needs run-time check code from the C runtime's static library,
# which Wine's import libraries do not have.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(SPHEREGEN_LLVM 14)
set(CMAKE_CXX_COMPILER clang-cl-${SPHEREGEN_LLVM})
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER lld-link)
set(CMAKE_AR llvm-lib-${SPHEREGEN_LLVM})
set(CMAKE_MT llvm-mt-${SPHEREGEN_LLVM})
set(CMAKE_RC_COMPILER llvm-rc-${SPHEREGEN_LLVM})
# Each file compiled, then read again as Visual C++ itself would read it.
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/twice.sh)

set(SPHEREGEN_WINE_INCLUDE /usr/include/wine/wine)
set(SPHEREGEN_WINE_LIB /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)

# libc++ ahead of the compiler's own headers, as it must be; then the shims
# of tests/msvc/include where Wine's headers differ from the system's own,
# then Wine's C runtime and Windows headers. All are system headers: their
# warnings are not the project's. Nothing from INCLUDE in the environment.
#   _LIBCPP_NO_VCRUNTIME  libc++ declares its own exception classes, which it
#                         would take from the Visual C++ runtime's headers
#   _LIBCPP_NO_AUTO_LINK  and asks for no c++.lib: nothing of the program
#                         needs libc++'s compiled part
#   WINE_UNICODE_NATIVE   Wine's WCHAR is wchar_t, as the system's is
# Visual C++'s /W4 warns of a declaration that hides another (C4456 to
# C4459) and of a conversion that may lose data (C4244, C4267, C4305), which
# clang-cl's /W4 (-Wall -Wextra) does not.
set(CMAKE_CXX_FLAGS_INIT "/X /clang:-isystem/usr/lib/llvm-${SPHEREGEN_LLVM}/include/c++/v1 \
/imsvc${CMAKE_CURRENT_LIST_DIR}/include /imsvc${SPHEREGEN_WINE_INCLUDE}/msvcrt /imsvc${SPHEREGEN_WINE_INCLUDE}/windows \
-D_LIBCPP_NO_VCRUNTIME -D_LIBCPP_NO_AUTO_LINK -DWINE_UNICODE_NATIVE -Wshadow -Wconversion -Wno-sign-conversion")

# The program links against Wine's import libraries for the DLLs a Visual
# C++ program of the dynamic run time (/MD, CMake's default) uses: the
# Universal C Runtime and the Visual C++ runtime, kernel32 and advapi32
# (a file's access rights). Of what
# Visual C++ takes from its static library, __chkstk comes from Wine's
# kernel32, _fltused from Wine's winecrt0, and the rest, with the entry
# point, from tests/msvc/crt.cpp. The compiler's checks build no program.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CXX_STANDARD_LIBRARIES "${SPHEREGEN_WINE_LIB}/libucrtbase.a ${SPHEREGEN_WINE_LIB}/libvcruntime140.a \
${SPHEREGEN_WINE_LIB}/libkernel32.a ${SPHEREGEN_WINE_LIB}/libadvapi32.a ${SPHEREGEN_WINE_LIB}/libwinecrt0.a" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS_INIT "/nodefaultlib /entry:SpheregenStartup")
set(CMAKE_PROJECT_spheregen_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/crt.cmake)
