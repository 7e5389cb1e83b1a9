// The platform on Windows: the console's key events and screen buffer for
// the keyboard and its echo, a console control handler for the ways out,
// and the system calls of the common rules (system.h): for each output
// file, the folder held open by a handle and its path, CreateFileW,
// WriteFile, MoveFileExW and CreateHardLinkW in it (raw bytes, no text
// mode, so the CR LF the tool writes reach the file as they are), ReadFile
// and SetFilePointerEx for standard input. Paths come as UTF-8 and go to the system as UTF-16.
//
// Key events become the bytes a VT terminal sends: text as UTF-8 (a
// surrogate pair as one 4-byte character), Enter CR (Ctrl-Enter too),
// Backspace BS, Left ESC [ D, other arrows, Home, End, Insert, Delete, Page
// Up and Down and F1 to F20 their ESC [ sequences (with ";m" parameters
// when Shift, Alt or Ctrl is held), every other key nothing. With processed
// input off, Ctrl-C is the byte 3 like any control key.
//
// What the tool draws on the console is UTF-8 written as UTF-16, LF as CR LF
// (as a terminal's output processing does) and a character in the last
// column waiting there to wrap; the few ESC [ sequences the tool draws
// (cursor up, down, right and left, erase below and erase to the end of the
// line) are carried out here, so they work on every console.
//
// An interrupt, whether Ctrl-C typed at a number prompt or a Ctrl-C,
// Ctrl-Break, close, logoff or shutdown event, ends the process with
// STATUS_CONTROL_C_EXIT (0xC000013A), what Windows reports for a console
// program that Ctrl-C ended. A control event's handler runs on a thread of
// its own: it holds the main thread where it stands before it touches the
// file.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <iterator>

#include "platform.h"
#include "system.h"
#include "utf8.h"

#ifndef STATUS_CONTROL_C_EXIT
#define STATUS_CONTROL_C_EXIT 0xC000013AL
#endif

static HANDLE gIn = INVALID_HANDLE_VALUE, gOut = INVALID_HANDLE_VALUE, gErr = INVALID_HANDLE_VALUE;
static bool gStdoutConsole, gStderrConsole;

// The console's screen buffer that the echo is drawn on, and the modes found.
static HANDLE gEcho = INVALID_HANDLE_VALUE;
static DWORD gFoundInMode, gFoundEchoMode;
static volatile LONG gInModeSet, gEchoModeSet;

// The hold: taken while an output file is created, closed or removed, so a
// control event never finds it half done.
static SRWLOCK gHold = SRWLOCK_INIT;
// Set by the first way out taken; any later one waits for it to finish.
static volatile LONG gLeaving;
static HANDLE gMainThread;

static char gSysReason[512];

static void SETREASON(DWORD Code) {
  WCHAR Text[256];
  const DWORD Len = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0,
                                   Text, sizeof Text / sizeof Text[0], nullptr);
  int Got = Len > 0 ? WideCharToMultiByte(CP_UTF8, 0, Text, static_cast<int>(Len), gSysReason,
                                          static_cast<int>(sizeof gSysReason) - 1,
                                          nullptr, nullptr)
                    : 0;
  // The system's words end in a full stop and a line end; strerror's end in neither.
  while (Got > 0 && (gSysReason[Got - 1] == '\r' || gSysReason[Got - 1] == '\n' || gSysReason[Got - 1] == ' ' ||
                     gSysReason[Got - 1] == '.'))
    Got--;
  if (Got == 0) {
    const char Words[] = "Windows error ";
    for (Got = 0; Words[Got] != 0; Got++) gSysReason[Got] = Words[Got];
    char Digits[10];
    int Count = 0;
    do {
      Digits[Count++] = static_cast<char>('0' + Code % 10);
      Code /= 10;
    } while (Code > 0);
    while (Count > 0) gSysReason[Got++] = Digits[--Count];
  }
  gSysReason[Got] = 0;
}

static bool WINDOWSFAILS(DWORD Code) {
  SETREASON(Code);
  return false;
}

const char *SYSREASON() { return gSysReason; }

void SYSGIVEBACK() {
  if (InterlockedExchange(&gInModeSet, 0)) SetConsoleMode(gIn, gFoundInMode);
  if (InterlockedExchange(&gEchoModeSet, 0)) SetConsoleMode(gEcho, gFoundEchoMode);
}

// Every way out starts here; a second one, from another thread, waits for
// the first to end the process.
void SYSENDBEGINS() {
  if (InterlockedExchange(&gLeaving, 1)) Sleep(INFINITE);
}

static BOOL WINAPI ONCONTROL(DWORD Event) {
  (void)Event;
  // The hold first: a file being made is registered, or one being put in
  // place is finished, before anything is done. A finished file keeps the
  // hold for good, and the run ends as the main thread ends it.
  SYSHOLD();
  // The main thread took a way out already: it needs the hold to end.
  if (InterlockedExchange(&gLeaving, 1)) {
    SYSFREE();
    Sleep(INFINITE);
  }
  // The main thread held where it stands, the way out is this thread's, in
  // the one order: the console given back, the unfinished files removed.
  if (gMainThread) SuspendThread(gMainThread);
  PLATFORMERASEHELD();
  SYSGIVEBACK();
  PLATFORMDISCARDHELD();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

static bool ISCONSOLE(HANDLE H) {
  DWORD Mode;
  return H != nullptr && H != INVALID_HANDLE_VALUE && GetConsoleMode(H, &Mode);
}

static void SETMODES() {
  if (GetConsoleMode(gIn, &gFoundInMode)) {
    const DWORD Mode = gFoundInMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                          ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT |
                                                          ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    // Setting a mode flushes nothing: keys typed ahead stay.
    if (SetConsoleMode(gIn, Mode)) gInModeSet = 1;
  }
  if (gEcho != INVALID_HANDLE_VALUE && GetConsoleMode(gEcho, &gFoundEchoMode)) {
    const DWORD Mode = gFoundEchoMode | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    // A character in the last column waits there to wrap, as on a terminal;
    // a console too old for that wraps at once.
    if (SetConsoleMode(gEcho, Mode | DISABLE_NEWLINE_AUTO_RETURN) || SetConsoleMode(gEcho, Mode)) gEchoModeSet = 1;
  }
}

// The standard handles, taken once: at the start, or at the first write
// when that comes before it (--help).
static bool gHandlesTaken;
static void TAKEHANDLES() {
  if (gHandlesTaken) return;
  gHandlesTaken = true;
  gIn = GetStdHandle(STD_INPUT_HANDLE);
  gOut = GetStdHandle(STD_OUTPUT_HANDLE);
  gErr = GetStdHandle(STD_ERROR_HANDLE);
  gStdoutConsole = ISCONSOLE(gOut);
  gStderrConsole = ISCONSOLE(gErr);
}

void SYSSTART() {
  TAKEHANDLES();
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &gMainThread, THREAD_SUSPEND_RESUME,
                  FALSE, 0);
  SetConsoleCtrlHandler(ONCONTROL, TRUE);
}

bool SYSTERMINAL(int Which) { return Which == 0 ? ISCONSOLE(gIn) : Which == 1 ? gStdoutConsole : gStderrConsole; }
// A process has one console: standard output on a console is on the keyboard's.
bool SYSONKEYBOARD(int Which) { return SYSTERMINAL(Which); }

void SYSTAKEKEYBOARD() {
  // Echo goes to the console itself, wherever standard output goes.
  gEcho = gStdoutConsole ? gOut
                       : CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  SETMODES();
}

// ---- Keys ----

// The bytes of the last key event, handed out one at a time, and how many
// more times the key repeats.
static unsigned char gKeyBytes[16];
static int gKeyLen, gKeyPos, gKeyRepeats;
static WCHAR gHighHalf;  // the first half of a surrogate pair, waiting for the second

// A UTF-16 unit typed: its UTF-8 bytes, once a character is whole. A half
// of a pair with no other half is the replacement character.
static int TEXTBYTES(WCHAR Unit, unsigned char *At) {
  int Len = 0;
  if (gHighHalf != 0 && UTF16ISLOW(Unit)) {
    const unsigned long Code = UTF16JOIN(gHighHalf, Unit);
    gHighHalf = 0;
    return UTF8ENCODE(Code, At);
  }
  if (gHighHalf != 0) {
    gHighHalf = 0;
    Len = UTF8ENCODE(kUtf8Replacement, At);
  }
  if (UTF16ISHIGH(Unit)) {
    gHighHalf = Unit;
    return Len;
  }
  if (UTF16ISLOW(Unit)) return Len + UTF8ENCODE(kUtf8Replacement, At + Len);
  return Len + UTF8ENCODE(Unit, At + Len);
}

// What a VT terminal sends for a key that types nothing: ESC [ and a final
// letter, or ESC [ a number and "~". 0 for a key it sends nothing for.
struct ExtendedKey {
  WORD Vk;
  unsigned char Number;  // 0 for a letter key
  char Final;
};
static const ExtendedKey kExtendedKeys[] = {
    {VK_UP, 0, 'A'},      {VK_DOWN, 0, 'B'},   {VK_RIGHT, 0, 'C'},  {VK_LEFT, 0, 'D'},  {VK_CLEAR, 0, 'E'},
    {VK_END, 0, 'F'},     {VK_HOME, 0, 'H'},   {VK_INSERT, 2, '~'}, {VK_DELETE, 3, '~'}, {VK_PRIOR, 5, '~'},
    {VK_NEXT, 6, '~'},    {VK_F1, 11, '~'},    {VK_F2, 12, '~'},    {VK_F3, 13, '~'},   {VK_F4, 14, '~'},
    {VK_F5, 15, '~'},     {VK_F6, 17, '~'},    {VK_F7, 18, '~'},    {VK_F8, 19, '~'},   {VK_F9, 20, '~'},
    {VK_F10, 21, '~'},    {VK_F11, 23, '~'},   {VK_F12, 24, '~'},   {VK_F13, 25, '~'},  {VK_F14, 26, '~'},
    {VK_F15, 28, '~'},    {VK_F16, 29, '~'},   {VK_F17, 31, '~'},   {VK_F18, 32, '~'},  {VK_F19, 33, '~'},
    {VK_F20, 34, '~'},
};

static int PUTNUMBER(unsigned N, unsigned char *At) {
  int Len = 0;
  if (N >= 10) At[Len++] = static_cast<unsigned char>('0' + N / 10);
  At[Len++] = static_cast<unsigned char>('0' + N % 10);
  return Len;
}

static int EXTENDEDBYTES(const KEY_EVENT_RECORD *K, unsigned char *At) {
  for (const ExtendedKey &E : kExtendedKeys) {
    if (E.Vk != K->wVirtualKeyCode) continue;
    const DWORD State = K->dwControlKeyState;
    const unsigned Modifiers = ((State & SHIFT_PRESSED) ? 1u : 0u) +
                               ((State & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) ? 2u : 0u) +
                               ((State & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) ? 4u : 0u);
    int Len = 0;
    At[Len++] = 0x1B;
    At[Len++] = '[';
    if (E.Number != 0 || Modifiers != 0) Len += PUTNUMBER(E.Number != 0 ? E.Number : 1u, At + Len);
    if (Modifiers != 0) {
      At[Len++] = ';';
      Len += PUTNUMBER(1 + Modifiers, At + Len);
    }
    At[Len++] = static_cast<unsigned char>(E.Final);
    return Len;
  }
  return 0;
}

static int KEYEVENTBYTES(const KEY_EVENT_RECORD *K, unsigned char *At) {
  const WCHAR Unit = K->uChar.UnicodeChar;
  // A character typed as Alt and its number on the keypad comes as Alt is let go.
  if (!K->bKeyDown) return K->wVirtualKeyCode == VK_MENU && Unit != 0 ? TEXTBYTES(Unit, At) : 0;
  // Enter is CR with Ctrl held too (LF then), and where a terminal beneath
  // the console turned an Enter typed ahead into LF (Wine).
  if (K->wVirtualKeyCode == VK_RETURN) {
    At[0] = '\r';
    return 1;
  }
  if (Unit != 0) return TEXTBYTES(Unit, At);
  return EXTENDEDBYTES(K, At);
}

// The next console event, within TimeoutMs of Start (< 0: waiting for ever):
// 1 with the event, -1 when the time passed first, 0 when the console failed.
static int NEXTEVENT(INPUT_RECORD *Event, int TimeoutMs, ULONGLONG Start) {
  if (TimeoutMs >= 0) {
    const ULONGLONG Passed = GetTickCount64() - Start;
    const DWORD Left = Passed >= static_cast<ULONGLONG>(TimeoutMs) ? 0 : static_cast<DWORD>(TimeoutMs - Passed);
    const DWORD Waited = WaitForSingleObject(gIn, Left);
    if (Waited == WAIT_TIMEOUT) return -1;
    if (Waited != WAIT_OBJECT_0) return 0;
  }
  DWORD Got = 0;
  if (!ReadConsoleInputW(gIn, Event, 1, &Got) || Got != 1) return 0;
  return 1;
}

// A pipe: its bytes as they come, one read each, so that what follows stays
// for whoever reads next (the wait for the rest of an escape sequence is
// only ever asked of a console).
SysRead SYSREADBYTE(unsigned char *Byte, int) {
  DWORD Got = 0;
  return ReadFile(gIn, Byte, 1, &Got, nullptr) && Got == 1 ? kSysByte : kSysEnded;
}

SysRead SYSREADKEY(unsigned char *Byte, int TimeoutMs) {
  const ULONGLONG Start = GetTickCount64();
  while (gKeyPos == gKeyLen) {
    if (gKeyRepeats > 0) {
      gKeyRepeats--;
      gKeyPos = 0;
      break;
    }
    INPUT_RECORD Event;
    const int Got = NEXTEVENT(&Event, TimeoutMs, Start);
    // The console went away: the run ends as the console's closing ends it.
    if (Got == 0) return kSysGone;
    if (Got < 0) return kSysTimeout;
    if (Event.EventType != KEY_EVENT) continue;
    gKeyLen = KEYEVENTBYTES(&Event.Event.KeyEvent, gKeyBytes);
    gKeyPos = 0;
    gKeyRepeats = gKeyLen > 0 && Event.Event.KeyEvent.wRepeatCount > 1 ? Event.Event.KeyEvent.wRepeatCount - 1 : 0;
  }
  *Byte = gKeyBytes[gKeyPos++];
  return kSysByte;
}

bool SYSINPUTSEEKABLE() {
  LARGE_INTEGER Here;
  return GetFileType(gIn) == FILE_TYPE_DISK && SetFilePointerEx(gIn, LARGE_INTEGER{}, &Here, FILE_CURRENT);
}

size_t SYSREADINPUT(unsigned char *Block, size_t Size) {
  DWORD Got = 0;
  const DWORD Want = Size > 1u << 30 ? 1u << 30 : static_cast<DWORD>(Size);
  return ReadFile(gIn, Block, Want, &Got, nullptr) ? Got : 0;
}

void SYSUNREAD(size_t Count) {
  LARGE_INTEGER Back;
  Back.QuadPart = -static_cast<LONGLONG>(Count);
  SetFilePointerEx(gIn, Back, nullptr, FILE_CURRENT);
}

// ---- Writing ----

static bool WRITEHANDLE(HANDLE H, const char *Bytes, size_t Len) {
  while (Len > 0) {
    const DWORD Part = Len > 1u << 30 ? 1u << 30 : static_cast<DWORD>(Len);
    DWORD Put = 0;
    if (!WriteFile(H, Bytes, Part, &Put, nullptr)) return WINDOWSFAILS(GetLastError());
    if (Put == 0) return WINDOWSFAILS(ERROR_WRITE_FAULT);
    Bytes += Put;
    Len -= Put;
  }
  return true;
}

// Text with no ESC in it, as UTF-16, every LF written as CR LF.
static bool CONSOLETEXT(HANDLE H, const char *Bytes, size_t Len) {
  WCHAR Wide[512];
  while (Len > 0) {
    // A piece that ends on a character's boundary and has room for its CRs.
    size_t Part = Len > 200 ? 200 : Len;
    while (Part < Len && Part > 0 && UTF8ISCONT(static_cast<unsigned char>(Bytes[Part]))) Part--;
    if (Part == 0) Part = Len > 200 ? 200 : Len;
    char Line[400];
    int LineLen = 0;
    for (size_t i = 0; i < Part; i++) {
      if (Bytes[i] == '\n') Line[LineLen++] = '\r';
      Line[LineLen++] = Bytes[i];
    }
    const int WideLen = MultiByteToWideChar(CP_UTF8, 0, Line, LineLen, Wide, sizeof Wide / sizeof Wide[0]);
    DWORD Put = 0;
    if (WideLen > 0 && !WriteConsoleW(H, Wide, static_cast<DWORD>(WideLen), &Put, nullptr))
      return WINDOWSFAILS(GetLastError());
    Bytes += Part;
    Len -= Part;
  }
  return true;
}

// One ESC [ sequence carried out on the screen buffer: Final with its first
// parameter (0 when none).
static void CONSOLESEQUENCE(HANDLE H, int Param, char Final) {
  CONSOLE_SCREEN_BUFFER_INFO Info;
  if (!GetConsoleScreenBufferInfo(H, &Info)) return;
  COORD At = Info.dwCursorPosition;
  const int N = Param > 0 ? Param : 1;
  const int Width = Info.dwSize.X, Height = Info.dwSize.Y;
  auto Clamp = [](int V, int Low, int High) { return V < Low ? Low : V > High ? High : V; };
  DWORD Done;
  switch (Final) {
    case 'A':
      At.Y = static_cast<SHORT>(Clamp(At.Y - N, 0, Height - 1));
      break;
    case 'B':
      At.Y = static_cast<SHORT>(Clamp(At.Y + N, 0, Height - 1));
      break;
    case 'C':
      At.X = static_cast<SHORT>(Clamp(At.X + N, 0, Width - 1));
      break;
    case 'D':
      At.X = static_cast<SHORT>(Clamp(At.X - N, 0, Width - 1));
      break;
    case 'J':
      if (Param == 0) {
        const DWORD Cells = static_cast<DWORD>((Height - At.Y) * Width - At.X);
        FillConsoleOutputCharacterW(H, L' ', Cells, At, &Done);
        FillConsoleOutputAttribute(H, Info.wAttributes, Cells, At, &Done);
      }
      return;
    case 'K':
      if (Param == 0) {
        const DWORD Cells = static_cast<DWORD>(Width - At.X);
        FillConsoleOutputCharacterW(H, L' ', Cells, At, &Done);
        FillConsoleOutputAttribute(H, Info.wAttributes, Cells, At, &Done);
      }
      return;
    default:
      return;
  }
  SetConsoleCursorPosition(H, At);
}

// Bytes for a console: text, and the ESC [ sequences among it carried out.
static bool CONSOLEWRITE(HANDLE H, const char *Bytes, size_t Len) {
  size_t i = 0;
  while (i < Len) {
    size_t Text = i;
    while (Text < Len && Bytes[Text] != 0x1B) Text++;
    if (Text > i && !CONSOLETEXT(H, Bytes + i, Text - i)) return false;
    i = Text;
    if (i == Len) break;
    // ESC [ parameters final; a sequence cut short is dropped.
    size_t j = i + 1;
    if (j < Len && Bytes[j] == '[') {
      int Param = 0;
      j++;
      while (j < Len && Bytes[j] >= 0x20 && Bytes[j] <= 0x3F) {
        if (Bytes[j] >= '0' && Bytes[j] <= '9' && Param < 10000) Param = Param * 10 + (Bytes[j] - '0');
        j++;
      }
      if (j < Len) CONSOLESEQUENCE(H, Param, Bytes[j++]);
    }
    i = j;
  }
  return true;
}

void SYSDRAW(const char *Bytes, size_t Len) {
  if (gEcho != INVALID_HANDLE_VALUE) CONSOLEWRITE(gEcho, Bytes, Len);
}

// Two columns for a wide character (the East Asian and emoji ranges a
// console draws in two cells), none for a combining mark (as the system's
// character types have it), one for every other.
static const unsigned long kWideRanges[][2] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

int SYSCOLUMNS(unsigned long CodePoint) {
  if (std::any_of(std::begin(kWideRanges), std::end(kWideRanges),
                  [CodePoint](const unsigned long(&R)[2]) { return CodePoint >= R[0] && CodePoint <= R[1]; }))
    return 2;
  WORD Type = 0;
  const WCHAR Unit = static_cast<WCHAR>(CodePoint);
  if (CodePoint < 0x10000 && GetStringTypeW(CT_CTYPE3, &Unit, 1, &Type) && (Type & C3_NONSPACING)) return 0;
  return 1;
}

int SYSWIDTH() {
  CONSOLE_SCREEN_BUFFER_INFO Info;
  return gEcho != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(gEcho, &Info) ? Info.dwSize.X : 0;
}

constexpr int kPathUnits = 4096;

// Each output file: its handle; the folder held open, by a handle that
// keeps it from being renamed or removed while it is held and its path as
// the system gives it, links resolved; the file's path in it, where it is
// put in place or removed (empty: never); and the earlier file's
// attributes, which the new file takes with its name. The handles stand
// apart, so that the rest is zero at the start and takes no room in the
// program's data.
struct WindowsOutput {
  WCHAR FolderPath[kPathUnits];
  WCHAR FilePath[kPathUnits];
  DWORD EarlierAttributes;
};
static HANDLE gFileHandles[kSysFiles] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
static HANDLE gFolderHandles[kSysFiles] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
static WindowsOutput gOutputs[kSysFiles];

static WindowsOutput *WINDOWSOUT(int File) { return &gOutputs[File - kPlatformFile]; }
static HANDLE &FILEHANDLE(int File) { return gFileHandles[File - kPlatformFile]; }
static HANDLE &FOLDERHANDLE(int File) { return gFolderHandles[File - kPlatformFile]; }

bool SYSWRITE(int Stream, const char *Bytes, size_t Len) {
  if (Stream == kPlatformFile || Stream == kPlatformHeader) return WRITEHANDLE(FILEHANDLE(Stream), Bytes, Len);
  TAKEHANDLES();
  const HANDLE H = Stream == kPlatformStderr ? gErr : gOut;
  if (H == nullptr || H == INVALID_HANDLE_VALUE) return WINDOWSFAILS(ERROR_INVALID_HANDLE);
  if (Stream == kPlatformStderr ? gStderrConsole : gStdoutConsole) return CONSOLEWRITE(H, Bytes, Len);
  return WRITEHANDLE(H, Bytes, Len);
}

// ---- The file ----

// A UTF-8 path as the system takes it. A name that is not UTF-8 is no name.
static bool WIDE(const char *Path, WCHAR *Wide) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Path, -1, Wide, kPathUnits) != 0 ||
         WINDOWSFAILS(GetLastError());
}

// A system path as UTF-8 into Where, when it fits.
static bool NARROW(const WCHAR *Wide, char *Where, size_t Size) {
  return WideCharToMultiByte(CP_UTF8, 0, Wide, -1, Where, static_cast<int>(Size), nullptr, nullptr) != 0;
}

static SysFile WHOINFO(const BY_HANDLE_FILE_INFORMATION *Info, DWORD Type) {
  SysFile Who = {};
  Who.Kind = Type != FILE_TYPE_DISK                                  ? (Type == FILE_TYPE_PIPE ? kSysFifo : kSysOther)
             : (Info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kSysDirectory
                                                                    : kSysRegular;
  Who.Device = Info->dwVolumeSerialNumber;
  Who.Index = static_cast<unsigned long long>(Info->nFileIndexHigh) << 32 | Info->nFileIndexLow;
  Who.ReadOnly = Who.Kind == kSysRegular && (Info->dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  return Who;
}

// Path opened to be asked about, its links followed.
static HANDLE PROBE(const WCHAR *Path) {
  return CreateFileW(Path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

static HANDLE OPENFORWRITE(const WCHAR *Path, DWORD Disposition, DWORD Attributes) {
  return CreateFileW(Path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, Disposition, Attributes,
                     nullptr);
}

// Who the file open as H is; a disk file whose details cannot be read is
// taken as having no attributes.
static SysFile WHOHANDLE(HANDLE H) {
  BY_HANDLE_FILE_INFORMATION Info = {};
  const DWORD Type = GetFileType(H);
  if (Type == FILE_TYPE_DISK && !GetFileInformationByHandle(H, &Info)) Info.dwFileAttributes = 0;
  return WHOINFO(&Info, Type);
}

SysFile SYSLOOKUP(const char *Path) {
  WCHAR Wide[kPathUnits];
  if (!WIDE(Path, Wide)) return SysFile{};
  const HANDLE H = PROBE(Wide);
  if (H == INVALID_HANDLE_VALUE) {
    // Something there that cannot be asked is written in place, where the
    // system says why.
    const DWORD Error = GetLastError();
    SysFile Unknown = {};
    if (Error != ERROR_FILE_NOT_FOUND && Error != ERROR_PATH_NOT_FOUND) Unknown.Kind = kSysOther;
    return Unknown;
  }
  const SysFile Who = WHOHANDLE(H);
  CloseHandle(H);
  return Who;
}

// Who the standard handle is, when it is a file on a disk. A handle opened
// for writing alone may not be asked who it is: a handle of its own is.
SysFile SYSSTANDARD(int Which) {
  TAKEHANDLES();
  const HANDLE H = Which == 0 ? gIn : gOut;
  if (H == nullptr || H == INVALID_HANDLE_VALUE || GetFileType(H) != FILE_TYPE_DISK) return SysFile{};
  BY_HANDLE_FILE_INFORMATION Info;
  bool Known = GetFileInformationByHandle(H, &Info) != 0;
  if (!Known) {
    const HANDLE Again = ReOpenFile(H, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    Known = Again != INVALID_HANDLE_VALUE && GetFileInformationByHandle(Again, &Info);
    if (Again != INVALID_HANDLE_VALUE) CloseHandle(Again);
  }
  return Known ? WHOINFO(&Info, FILE_TYPE_DISK) : SysFile{};
}

void SYSDENY() { SETREASON(ERROR_ACCESS_DENIED); }

unsigned long long SYSSEED() {
  LARGE_INTEGER Now = {};
  QueryPerformanceCounter(&Now);
  return static_cast<unsigned long long>(GetCurrentProcessId()) << 32 ^ static_cast<unsigned long long>(Now.QuadPart);
}

// The name Wide (UTF-16) in O's held folder, as the system takes it.
static bool JOINED(const WindowsOutput *O, const WCHAR *Wide, WCHAR *Path) {
  const int FolderLen = lstrlenW(O->FolderPath), NameLen = lstrlenW(Wide);
  const bool Separated = FolderLen > 0 && O->FolderPath[FolderLen - 1] == L'\\';
  if (FolderLen + 1 + NameLen >= kPathUnits) return WINDOWSFAILS(ERROR_FILENAME_EXCED_RANGE);
  CopyMemory(Path, O->FolderPath, sizeof(WCHAR) * static_cast<size_t>(FolderLen));
  int At = FolderLen;
  if (!Separated) Path[At++] = L'\\';
  CopyMemory(Path + At, Wide, sizeof(WCHAR) * static_cast<size_t>(NameLen + 1));
  return true;
}

// Name in O's held folder, as the system takes it.
static bool HERE(const WindowsOutput *O, const char *Name, WCHAR *Path) {
  WCHAR Wide[kPathUnits];
  return WIDE(Name, Wide) && JOINED(O, Wide, Path);
}

static bool ISSEPARATOR(WCHAR Unit) { return Unit == L'/' || Unit == L'\\'; }

// The path of the file open as H, as the system finds it (links resolved),
// in the form a path is given in: "C:\dir\name", "\\server\share\name",
// not "\\?\C:\..." (which a relative part could not be read from).
static bool FINALPATH(HANDLE H, WCHAR *Final) {
  const DWORD Len = GetFinalPathNameByHandleW(H, Final, kPathUnits, FILE_NAME_NORMALIZED);
  if (Len == 0 || Len >= kPathUnits) return false;
  const WCHAR Long[] = L"\\\\?\\", Unc[] = L"UNC\\";
  if (CompareStringOrdinal(Final, 4, Long, 4, FALSE) != CSTR_EQUAL) return true;
  const bool Share = CompareStringOrdinal(Final + 4, 4, Unc, 4, TRUE) == CSTR_EQUAL;
  const DWORD Skip = Share ? 6 : 4;
  MoveMemory(Final, Final + Skip, sizeof(WCHAR) * (Len - Skip + 1));
  if (Share) Final[0] = L'\\';
  return true;
}

bool SYSENTER(int File, const char *Path, size_t *NameAt, SysFolder *Folder) {
  WindowsOutput *O = WINDOWSOUT(File);
  // The last part starts after the last separator, or after a drive's colon.
  size_t Len = 0;
  for (size_t i = 0; Path[i] != 0; i++)
    if (Path[i] == '/' || Path[i] == '\\' || (Path[i] == ':' && i == 1)) Len = i + 1;
  char Part[kPathUnits];
  if (Len >= sizeof Part) return WINDOWSFAILS(ERROR_FILENAME_EXCED_RANGE);
  CopyMemory(Part, Len > 0 ? Path : ".", Len > 0 ? Len : 1);
  Part[Len > 0 ? Len : 1] = 0;
  WCHAR Wide[kPathUnits], Joined[kPathUnits], Full[kPathUnits];
  if (!WIDE(Part, Wide)) return false;
  // A part that is not a whole path (from a root, or a drive) is read from
  // the held folder.
  const bool Whole = ISSEPARATOR(Wide[0]) || (Wide[0] != 0 && Wide[1] == L':');
  if (!Whole && O->FolderPath[0] != 0) {
    if (!JOINED(O, Wide, Joined)) return false;
  } else {
    CopyMemory(Joined, Wide, sizeof Wide);
  }
  const DWORD FullLen = GetFullPathNameW(Joined, kPathUnits, Full, nullptr);
  if (FullLen == 0 || FullLen >= kPathUnits) return WINDOWSFAILS(FullLen == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
  const HANDLE H = CreateFileW(Full, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                               nullptr);
  if (H == INVALID_HANDLE_VALUE) return WINDOWSFAILS(GetLastError());
  BY_HANDLE_FILE_INFORMATION Found;
  if (!GetFileInformationByHandle(H, &Found) || !(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(H);
    return WINDOWSFAILS(ERROR_DIRECTORY);
  }
  WCHAR Final[kPathUnits];
  const WCHAR *Held = FINALPATH(H, Final) ? Final : Full;
  if (FOLDERHANDLE(File) != INVALID_HANDLE_VALUE) CloseHandle(FOLDERHANDLE(File));
  FOLDERHANDLE(File) = H;
  CopyMemory(O->FolderPath, Held, sizeof(WCHAR) * static_cast<size_t>(lstrlenW(Held) + 1));
  *NameAt = Len;
  Folder->AppendOnly = Folder->Immutable = false;
  Folder->Virtual = false;
  Folder->Device = Found.dwVolumeSerialNumber;
  Folder->Index = static_cast<unsigned long long>(Found.nFileIndexHigh) << 32 | Found.nFileIndexLow;
  return true;
}

void SYSLEAVE(int File) {
  if (FOLDERHANDLE(File) != INVALID_HANDLE_VALUE) CloseHandle(FOLDERHANDLE(File));
  FOLDERHANDLE(File) = INVALID_HANDLE_VALUE;
  WINDOWSOUT(File)->FolderPath[0] = 0;
}

SysFile SYSLOOKUPAT(int File, const char *Name) {
  WCHAR Path[kPathUnits];
  if (!HERE(WINDOWSOUT(File), Name, Path)) return SysFile{};
  SysFile Link = {};
  Link.Kind = kSysLink;
  const HANDLE H = PROBE(Path);
  if (H == INVALID_HANDLE_VALUE) {
    // A name that leads to nothing may still stand in the folder: a link to
    // nowhere (which Wine hides from every other question).
    WIN32_FIND_DATAW Entry;
    const HANDLE Find = FindFirstFileW(Path, &Entry);
    if (Find == INVALID_HANDLE_VALUE) return SysFile{};
    FindClose(Find);
    return Link;
  }
  const SysFile Who = WHOHANDLE(H);
  // A name whose file stands elsewhere is a link: the walk goes on there.
  WCHAR Final[kPathUnits];
  const bool OnDisk = Who.Kind == kSysRegular || Who.Kind == kSysDirectory;
  const bool Elsewhere =
      OnDisk && FINALPATH(H, Final) && CompareStringOrdinal(Final, -1, Path, -1, TRUE) != CSTR_EQUAL;
  CloseHandle(H);
  return Elsewhere ? Link : Who;
}

bool SYSREADLINK(int File, const char *Name, char *Text, size_t Size) {
  // The end of the chain at once: where the system finds the file.
  WCHAR Path[kPathUnits], Final[kPathUnits];
  if (!HERE(WINDOWSOUT(File), Name, Path)) return false;
  const HANDLE H = PROBE(Path);
  if (H == INVALID_HANDLE_VALUE) return false;
  const bool Found = FINALPATH(H, Final);
  CloseHandle(H);
  return Found && NARROW(Final, Text, Size);
}

bool SYSNAMEFITS(int File, const char *Name, size_t Len) {
  const int Units = MultiByteToWideChar(CP_UTF8, 0, Name, static_cast<int>(Len), nullptr, 0);
  DWORD Most = 255;
  GetVolumeInformationByHandleW(FOLDERHANDLE(File), nullptr, 0, nullptr, &Most, nullptr, nullptr, 0);
  return static_cast<DWORD>(Units) <= Most || WINDOWSFAILS(ERROR_FILENAME_EXCED_RANGE);
}

bool SYSMAYWRITE(int File, const char *Name) {
  WCHAR Path[kPathUnits];
  if (!HERE(WINDOWSOUT(File), Name, Path)) return false;
  // Shared every way, so that another run asking the same at once is not
  // refused.
  const HANDLE H = CreateFileW(Path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) return WINDOWSFAILS(GetLastError());
  CloseHandle(H);
  return true;
}

static void KEEPPATH(WindowsOutput *O, const WCHAR *Path) {
  const int Len = lstrlenW(Path);
  O->FilePath[0] = 0;
  if (Len < kPathUnits) CopyMemory(O->FilePath, Path, sizeof(WCHAR) * static_cast<size_t>(Len + 1));
}

SysCreate SYSCREATENEW(int File, const char *Name, SysFile *Made) {
  WindowsOutput *O = WINDOWSOUT(File);
  WCHAR Path[kPathUnits];
  O->FilePath[0] = 0;
  if (!HERE(O, Name, Path)) return kSysFailed;
  const HANDLE H = OPENFORWRITE(Path, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
  if (H == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    SETREASON(Error);
    if (Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS) return kSysTaken;
    return Error == ERROR_ACCESS_DENIED ? kSysDenied : kSysFailed;
  }
  BY_HANDLE_FILE_INFORMATION Info = {};
  if (!GetFileInformationByHandle(H, &Info)) {
    SETREASON(GetLastError());
    CloseHandle(H);
    DeleteFileW(Path);
    return kSysFailed;
  }
  FILEHANDLE(File) = H;
  KEEPPATH(O, Path);
  O->EarlierAttributes = FILE_ATTRIBUTE_NORMAL;
  *Made = WHOINFO(&Info, FILE_TYPE_DISK);
  return kSysCreated;
}

// The file just opened as H, to be written in place as File.
static bool OPENEDHANDLE(int File, HANDLE H, SysFile *Opened) {
  if (H == INVALID_HANDLE_VALUE) return WINDOWSFAILS(GetLastError());
  BY_HANDLE_FILE_INFORMATION Info = {};
  const DWORD Type = GetFileType(H);
  if (Type == FILE_TYPE_DISK && !GetFileInformationByHandle(H, &Info)) {
    WINDOWSFAILS(GetLastError());
    CloseHandle(H);
    return false;
  }
  FILEHANDLE(File) = H;
  *Opened = WHOINFO(&Info, Type);
  return true;
}

bool SYSOPENAT(int File, const char *Name, SysFile *Opened) {
  WindowsOutput *O = WINDOWSOUT(File);
  WCHAR Path[kPathUnits];
  O->FilePath[0] = 0;
  if (!HERE(O, Name, Path) || !OPENEDHANDLE(File, OPENFORWRITE(Path, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL), Opened))
    return false;
  KEEPPATH(O, Path);
  return true;
}

bool SYSOPENPATH(int File, const char *Path, bool Create, SysFile *Opened, bool *Created) {
  WindowsOutput *O = WINDOWSOUT(File);
  WCHAR Wide[kPathUnits];
  O->FilePath[0] = 0;
  *Created = false;
  if (!WIDE(Path, Wide)) return false;
  HANDLE H = OPENFORWRITE(Wide, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  // A link to nowhere: create what it names, as any writer would.
  if (H == INVALID_HANDLE_VALUE && Create && GetLastError() == ERROR_FILE_NOT_FOUND) {
    H = OPENFORWRITE(Wide, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    *Created = H != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS;
  }
  if (!OPENEDHANDLE(File, H, Opened)) return false;
  // Made here, it is removed where the link led.
  WCHAR Final[kPathUnits];
  if (*Created && FINALPATH(H, Final)) KEEPPATH(O, Final);
  return true;
}

void SYSUSESTDOUT(int File) {
  WindowsOutput *O = WINDOWSOUT(File);
  TAKEHANDLES();
  O->FilePath[0] = 0;
  FILEHANDLE(File) = gOut;
}

bool SYSTAKELIKE(int File, const char *Earlier) {
  WindowsOutput *O = WINDOWSOUT(File);
  // What a replacement keeps of the earlier file that matters: its attributes
  // (given as the file takes the name; hidden until then), the time it was
  // made, and its access rights.
  WCHAR Path[kPathUnits];
  if (!HERE(O, Earlier, Path)) return false;
  const HANDLE H = PROBE(Path);
  FILE_BASIC_INFO Basic = {};
  const bool Known = H != INVALID_HANDLE_VALUE && GetFileInformationByHandleEx(H, FileBasicInfo, &Basic, sizeof Basic);
  if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
  if (!Known) return WINDOWSFAILS(GetLastError());
  const DWORD Kept = Basic.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  O->EarlierAttributes = Kept != 0 ? Kept : FILE_ATTRIBUTE_NORMAL;
  FILE_BASIC_INFO Made = {};
  Made.CreationTime = Basic.CreationTime;
  SetFileInformationByHandle(FILEHANDLE(File), FileBasicInfo, &Made, sizeof Made);
  // And who may do what with it, where that can be read and given (the
  // file is ours, so its rights may be set): a file whose rights were
  // narrowed stays so.
  alignas(void *) static unsigned char gRights[16384];
  DWORD Needed = 0;
  if (GetFileSecurityW(Path, DACL_SECURITY_INFORMATION, gRights, sizeof gRights, &Needed))
    SetFileSecurityW(O->FilePath, DACL_SECURITY_INFORMATION, gRights);
  return true;
}

bool SYSEMPTY(int File) { return SetEndOfFile(FILEHANDLE(File)) != 0 || WINDOWSFAILS(GetLastError()); }

bool SYSCLOSE(int File) {
  const HANDLE H = FILEHANDLE(File);
  FILEHANDLE(File) = INVALID_HANDLE_VALUE;
  return H == INVALID_HANDLE_VALUE || CloseHandle(H) != 0 || WINDOWSFAILS(GetLastError());
}

// One rename, over an earlier file or another run's: a reader finds one
// whole file or the other, never none. A file open elsewhere for a moment
// (another run asking about it, a virus scanner; under Wine, any handle at
// all) refuses it for that moment: it is tried again for a while.
static bool MOVEOVER(const WCHAR *From, const WCHAR *To) {
  for (DWORD Wait = 1;; Wait *= 2) {
    if (MoveFileExW(From, To, MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD Error = GetLastError();
    if ((Error != ERROR_ACCESS_DENIED && Error != ERROR_SHARING_VIOLATION) || Wait > 512) return WINDOWSFAILS(Error);
    Sleep(Wait);
  }
}

bool SYSPUTINPLACE(int File, const char *To) {
  WindowsOutput *O = WINDOWSOUT(File);
  WCHAR Target[kPathUnits];
  if (!HERE(O, To, Target)) return false;
  SetFileAttributesW(O->FilePath, O->EarlierAttributes);
  if (!MOVEOVER(O->FilePath, Target)) return false;
  KEEPPATH(O, Target);
  return true;
}

SysCreate SYSLINKAT(int File, const char *Name, const char *Link) {
  const WindowsOutput *O = WINDOWSOUT(File);
  WCHAR From[kPathUnits], To[kPathUnits];
  if (!HERE(O, Name, From) || !HERE(O, Link, To)) return kSysFailed;
  if (CreateHardLinkW(To, From, nullptr)) return kSysCreated;
  const DWORD Error = GetLastError();
  SETREASON(Error);
  return Error == ERROR_ALREADY_EXISTS || Error == ERROR_FILE_EXISTS ? kSysTaken : kSysFailed;
}

bool SYSRENAMEAT(int File, const char *Name, const char *To) {
  const WindowsOutput *O = WINDOWSOUT(File);
  WCHAR From[kPathUnits], Target[kPathUnits];
  return HERE(O, Name, From) && HERE(O, To, Target) && MOVEOVER(From, Target);
}

bool SYSUNLINKAT(int File, const char *Name) {
  WCHAR Path[kPathUnits];
  return HERE(WINDOWSOUT(File), Name, Path) && (DeleteFileW(Path) || WINDOWSFAILS(GetLastError()));
}

// Windows has no step that swaps two names: the earlier file is kept by a
// second name while the pair is put in place.
SysSwap SYSSWAPINPLACE(int, const char *) { return kSysSwapNone; }

SysFile SYSATOWNNAME(int File) {
  const WCHAR *FilePath = WINDOWSOUT(File)->FilePath;
  if (FilePath[0] == 0) return SysFile{};
  const HANDLE H = CreateFileW(FilePath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (H == INVALID_HANDLE_VALUE) return SysFile{};
  BY_HANDLE_FILE_INFORMATION Info;
  const bool Known = GetFileInformationByHandle(H, &Info) != 0;
  CloseHandle(H);
  return Known ? WHOINFO(&Info, FILE_TYPE_DISK) : SysFile{};
}

bool SYSREMOVE(int File) { return DeleteFileW(WINDOWSOUT(File)->FilePath) || WINDOWSFAILS(GetLastError()); }

// The lock on a folder: a byte of a file made in it for the purpose,
// hidden, which the system removes as the last run that has it open closes
// it (or ends, however it ends). One found there already is opened as it
// stands, never to be removed by this run: it may be another program's.
static const WCHAR kLockName[] = L".spheregen-lock";
static HANDLE gLockHandles[kSysFiles] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
static HANDLE &LOCKHANDLE(int File) { return gLockHandles[File - kPlatformFile]; }

// The lock file opened, made where it is not there; INVALID_HANDLE_VALUE
// with *Again when it is on its way out (the last run that had it closed
// it), which refuses every open for a moment.
static HANDLE OPENLOCK(const WCHAR *Path, bool *Again) {
  const DWORD Access = GENERIC_READ | GENERIC_WRITE, Share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE H = CreateFileW(Path, Access, Share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                         nullptr);
  const DWORD Made = GetLastError();
  if (H == INVALID_HANDLE_VALUE && (Made == ERROR_FILE_EXISTS || Made == ERROR_ACCESS_DENIED))
    H = CreateFileW(Path, Access, Share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD Opened = GetLastError();
  *Again = H == INVALID_HANDLE_VALUE && (Opened == ERROR_ACCESS_DENIED || Opened == ERROR_SHARING_VIOLATION ||
                                         (Made == ERROR_FILE_EXISTS && Opened == ERROR_FILE_NOT_FOUND));
  return H;
}

SysLock SYSTRYLOCK(int File) {
  WCHAR Path[kPathUnits];
  if (!JOINED(WINDOWSOUT(File), kLockName, Path)) return kSysLockNone;
  bool Again = false;
  const HANDLE H = OPENLOCK(Path, &Again);
  if (H != INVALID_HANDLE_VALUE) {
    OVERLAPPED At = {};
    if (LockFileEx(H, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &At)) {
      LOCKHANDLE(File) = H;
      return kSysLocked;
    }
    Again = GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING;
    CloseHandle(H);
  }
  return Again ? kSysLockBusy : kSysLockNone;
}

void SYSUNLOCK(int File) {
  if (LOCKHANDLE(File) == INVALID_HANDLE_VALUE) return;
  CloseHandle(LOCKHANDLE(File));
  LOCKHANDLE(File) = INVALID_HANDLE_VALUE;
}

void SYSHOLD() { AcquireSRWLockExclusive(&gHold); }
void SYSFREE() { ReleaseSRWLockExclusive(&gHold); }

// ---- What progress needs ----

unsigned long long SYSMILLISECONDS() { return GetTickCount64(); }
void SYSNAP(unsigned Ms) { Sleep(Ms); }

// No job control: a console's program is always in its foreground.
bool SYSFOREGROUND() { return true; }

bool SYSFILETERMINAL(int File) { return ISCONSOLE(FILEHANDLE(File)); }

// ---- The ways out ----

// Windows has no job control: Ctrl-Z is a key like any other.
bool SYSSTOP() { return false; }

// An interrupt, and a console that went away as its closing does, end the
// process with the status Windows gives a console program that Ctrl-C ended.
void SYSEND(SysEnd How, int Status) {
  ExitProcess(How == kSysInterrupt || How == kSysHangup ? static_cast<UINT>(STATUS_CONTROL_C_EXIT)
                                                        : static_cast<UINT>(Status));
}

// ---- The command line ----

// The arguments split from the command line as the C runtime's startup
// splits it, by its documented rules: spaces and tabs part arguments; "..."
// holds them, and "" inside it is one quote; 2n backslashes before a quote
// are n and the quote opens or closes, 2n + 1 are n and a literal quote;
// any other backslash is itself. The first argument, the program's name,
// ends at the first space or tab outside quotes and keeps its backslashes.
// A command line is at most 32767 UTF-16 units: each makes at most three
// bytes of UTF-8 (a surrogate pair four), and an argument after the first
// takes two units at least (a space, and a character or ""). Half of a pair
// with no other half is kept as its own three bytes, so that a name holding
// it names no file, never another file.
constexpr int kCommandLineMax = 32767;
static char gArgBytes[4 * (kCommandLineMax + 1)];
static char *gArgList[kCommandLineMax / 2 + 3];

static bool ISARGBLANK(WCHAR Unit) { return Unit == L' ' || Unit == L'\t'; }

// The character at Line[*At] (a surrogate pair whole) in UTF-8 at To.
static int PUTCHARACTER(const WCHAR *Line, int Len, int *At, char *To) {
  unsigned long Code = Line[*At];
  if (UTF16ISHIGH(Line[*At]) && *At + 1 < Len && UTF16ISLOW(Line[*At + 1])) {
    Code = UTF16JOIN(Line[*At], Line[*At + 1]);
    ++*At;
  }
  ++*At;
  return UTF8ENCODE(Code, reinterpret_cast<unsigned char *>(To));
}

// The program's name, from Line[*At] into To: up to the first blank outside
// quotes, its backslashes as they are. Where it ends.
static char *PROGRAMNAME(const WCHAR *Line, int Len, int *At, char *To) {
  for (bool Quoted = false; *At < Len && (Quoted || !ISARGBLANK(Line[*At]));) {
    if (Line[*At] == L'"') {
      Quoted = !Quoted;
      ++*At;
    } else {
      To += PUTCHARACTER(Line, Len, At, To);
    }
  }
  *To++ = 0;
  return To;
}

// A run of backslashes at Line[*At]: n of every 2n before a quote, and with
// 2n + 1 a literal quote after them; every one that stands before no quote.
static char *BACKSLASHES(const WCHAR *Line, int Len, int *At, char *To) {
  int Count = 0;
  for (; *At < Len && Line[*At] == L'\\'; ++*At) Count++;
  const bool BeforeQuote = *At < Len && Line[*At] == L'"';
  for (int k = 0; k < (BeforeQuote ? Count / 2 : Count); k++) *To++ = '\\';
  if (BeforeQuote && Count % 2 == 1) {
    *To++ = '"';
    ++*At;
  }
  return To;
}

// An argument after the program's name, from Line[*At] into To, by the
// rules above. Where it ends.
static char *ARGUMENT(const WCHAR *Line, int Len, int *At, char *To) {
  for (bool Quoted = false; *At < Len && (Quoted || !ISARGBLANK(Line[*At]));) {
    if (Line[*At] == L'\\') {
      To = BACKSLASHES(Line, Len, At, To);
    } else if (Line[*At] == L'"' && Quoted && *At + 1 < Len && Line[*At + 1] == L'"') {
      *To++ = '"';
      *At += 2;
    } else if (Line[*At] == L'"') {
      Quoted = !Quoted;
      ++*At;
    } else {
      To += PUTCHARACTER(Line, Len, At, To);
    }
  }
  *To++ = 0;
  return To;
}

void SYSARGUMENTS(int *Argc, char ***Argv) {
  const WCHAR *Line = GetCommandLineW();
  const int Len = std::min(lstrlenW(Line), kCommandLineMax);
  int Count = 0, At = 0;
  gArgList[Count++] = gArgBytes;
  char *To = PROGRAMNAME(Line, Len, &At, gArgBytes);
  for (;;) {
    while (At < Len && ISARGBLANK(Line[At])) At++;
    if (At == Len) break;
    gArgList[Count++] = To;
    To = ARGUMENT(Line, Len, &At, To);
  }
  gArgList[Count] = nullptr;
  *Argc = Count;
  *Argv = gArgList;
}
