// Shows the console's input and output modes, for tests/windows.sh to run
// before and after spheregen in one console: the two lines must match.
#include <cstdio>

#include <windows.h>

int main() {
  DWORD In = 0, Out = 0;
  const BOOL HaveIn = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &In);
  const BOOL HaveOut = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &Out);
  std::printf("console modes: in %lx%s, out %lx%s\n", static_cast<unsigned long>(In), HaveIn ? "" : "?",
              static_cast<unsigned long>(Out), HaveOut ? "" : "?");
  return 0;
}
