// Force-included in the second reading of each file by tests/msvc/twice.sh:
// libc++ and the compiler's intrinsics are read as Clang's, then __clang__
// is taken away, so that the project's code takes the lines it keeps for
// Visual C++ itself (those clang-cl, like GCC, skips).
#include <cstddef>
#include <intrin.h>
#include <immintrin.h>
#undef __clang__
