// What a program built by Visual C++ takes from the C runtime's static
// library and Wine's import libraries do not give: the start-up's run of
// the C++ initialisers and atexit for the destructors they register, and
// the stack cookie of /GS (on by default). No header: Wine's stdlib.h
// declares atexit as the DLL's, which it is not.

extern "C" {
typedef void(__cdecl *Initialiser)();
void __cdecl _initterm(Initialiser *First, Initialiser *Last);
int __cdecl _crt_atexit(Initialiser Last);
int mainCRTStartup();

// The compiler puts a pointer to each initialiser in .CRT$XCU; the linker
// sorts those sections by name, between these two.
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
__declspec(allocate(".CRT$XCA")) Initialiser __xc_a[] = {nullptr};
__declspec(allocate(".CRT$XCZ")) Initialiser __xc_z[] = {nullptr};

// The entry point: the initialisers, then Wine's start-up, which runs main
// and exits with its status.
int SpheregenStartup() {
  _initterm(__xc_a, __xc_z);
  return mainCRTStartup();
}

// Run by exit(), last registered first.
int __cdecl atexit(Initialiser Last) { return _crt_atexit(Last); }

// The value the cookie holds before start-up would draw a random one;
// an overwritten copy ends the process at once.
unsigned long long __security_cookie = 0x00002B992DDFA232;

void __cdecl __security_check_cookie(unsigned long long Cookie) {
  if (Cookie != __security_cookie) __fastfail(2);  // FAST_FAIL_STACK_COOKIE_CHECK_FAILURE
}
}
