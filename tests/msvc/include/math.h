// Wine's math.h (Debian 12's libwine-dev, Wine 8) lacks what libc++'s
// <cmath> calls for long double, and a few C99 functions of the double and
// float kind. The C runtime has no long double of its own (it is double), so
// each is the double function, as the runtime's own header writes them; the
// others are the runtime's exports, declared.
#include_next <math.h>

#ifdef __cplusplus
extern "C" {
_ACRTIMP double __cdecl erfc(double);
_ACRTIMP float __cdecl erfcf(float);
_ACRTIMP double __cdecl nexttoward(double, long double);
_ACRTIMP float __cdecl nexttowardf(float, long double);
}

#define SHIM_LONG1(F) \
  inline long double F##l(long double X) { return F(static_cast<double>(X)); }
#define SHIM_LONG2(F) \
  inline long double F##l(long double X, long double Y) { return F(static_cast<double>(X), static_cast<double>(Y)); }
SHIM_LONG1(acos) SHIM_LONG1(asin) SHIM_LONG1(atan) SHIM_LONG1(ceil) SHIM_LONG1(cos) SHIM_LONG1(cosh)
SHIM_LONG1(exp) SHIM_LONG1(fabs) SHIM_LONG1(floor) SHIM_LONG1(log) SHIM_LONG1(log10) SHIM_LONG1(sin)
SHIM_LONG1(sinh) SHIM_LONG1(sqrt) SHIM_LONG1(tan) SHIM_LONG1(tanh) SHIM_LONG1(acosh) SHIM_LONG1(asinh)
SHIM_LONG1(atanh) SHIM_LONG1(cbrt) SHIM_LONG1(erf) SHIM_LONG1(erfc) SHIM_LONG1(exp2) SHIM_LONG1(expm1)
SHIM_LONG1(lgamma) SHIM_LONG1(log1p) SHIM_LONG1(log2) SHIM_LONG1(logb) SHIM_LONG1(nearbyint)
SHIM_LONG1(tgamma)
SHIM_LONG2(atan2) SHIM_LONG2(fmod) SHIM_LONG2(pow) SHIM_LONG2(fdim) SHIM_LONG2(fmax) SHIM_LONG2(fmin)
SHIM_LONG2(hypot) SHIM_LONG2(nextafter) SHIM_LONG2(remainder)
#undef SHIM_LONG1
#undef SHIM_LONG2
inline long double frexpl(long double X, int *E) { return frexp(static_cast<double>(X), E); }
inline long double ldexpl(long double X, int E) { return ldexp(static_cast<double>(X), E); }
inline long double scalbnl(long double X, int E) { return scalbn(static_cast<double>(X), E); }
inline long double scalblnl(long double X, long E) { return scalbln(static_cast<double>(X), E); }
inline int ilogbl(long double X) { return ilogb(static_cast<double>(X)); }
inline long double remquol(long double X, long double Y, int *Q) {
  return remquo(static_cast<double>(X), static_cast<double>(Y), Q);
}
inline long double modfl(long double X, long double *I) {
  double Whole;
  const double Part = modf(static_cast<double>(X), &Whole);
  *I = Whole;
  return Part;
}
inline long double nexttowardl(long double X, long double Y) { return nexttoward(static_cast<double>(X), Y); }
#endif
