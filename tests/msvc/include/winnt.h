// Under clang-cl (_MSC_VER and __clang__), Wine's winnt.h defines its own
// inline InterlockedCompareExchange128 under the name it gives it by macro,
// _InterlockedCompareExchange128, which is one of Clang's builtins there.
// Its own function is given another name; the macro then names the builtin,
// as with the system's own headers.
#define _InterlockedCompareExchange128 ShimWineInterlockedCompareExchange128
#include_next <winnt.h>
#undef _InterlockedCompareExchange128
