#include "options.h"

#include <cstring>

#include "complain.h"

// The longest description or prefix taken: what the typed line keeps.
constexpr size_t TEXT_MAX = 126;

// The options, by short letter (0: none) and long name.
struct OptionName {
  const char *Long;
  char Letter;
  bool TakesValue;
};
static const OptionName Known[] = {
    {"radius", 'r', true}, {"bands", 'b', true}, {"output", 'o', true}, {"description", 'd', true},
    {"prefix", 'p', true}, {"const", 0, false}, {"lf", 0, false}, {"help", 'h', false}, {"version", 0, false},
};
constexpr int KNOWN = sizeof Known / sizeof Known[0];

[[noreturn]] static void USAGEERROR(const char *What, const char *Reason) { FAILRUN(2, What, nullptr, 0, Reason); }

[[noreturn]] static void UNKNOWN(const char *Argument) {
  FAILRUN(2, "unknown argument", Argument, std::strlen(Argument), "try 'spheregen --help'");
}

[[noreturn]] static void BADVALUE(const char *Option, const char *Value, const char *Reason) {
  FAILRUN(2, Option, Value, std::strlen(Value), Reason);
}

// The option as the user is told of it: "-r" when given short, "--radius" long.
static const char *SHOWN(const OptionName *Option, bool Short) {
  static char Text[16];
  if (Short) {
    Text[0] = '-';
    Text[1] = Option->Letter;
    Text[2] = 0;
  } else {
    Text[0] = Text[1] = '-';
    std::memcpy(Text + 2, Option->Long, std::strlen(Option->Long) + 1);
  }
  return Text;
}

// A whole decimal integer, one sign allowed, of any number of digits.
static int16_t NUMBER(const char *Shown, const char *Text) {
  const char *At = Text;
  const bool Negative = *At == '-';
  if (*At == '+' || *At == '-') At++;
  if (*At == 0) BADVALUE(Shown, Text, "not a decimal integer");
  long Value = 0;
  for (; *At != 0; At++) {
    if (*At < '0' || *At > '9') BADVALUE(Shown, Text, "not a decimal integer");
    // Held just past the range, so that any number of digits fits.
    if (Value <= 32768) Value = Value * 10 + (*At - '0');
  }
  if (Negative) Value = -Value;
  if (Value < -32768 || Value > 32767) BADVALUE(Shown, Text, "out of the range -32768 to 32767");
  return static_cast<int16_t>(Value);
}

static bool ISIDENTIFIER(const char *Text) {
  for (const char *At = Text; *At != 0; At++) {
    const char C = *At;
    const bool Letter = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_';
    const bool Digit = C >= '0' && C <= '9';
    if (!Letter && !(Digit && At != Text)) return false;
  }
  return true;
}

static void TAKEVALUE(const OptionName *Option, const char *Shown, const char *Value, Options *Given) {
  switch (Option->Letter) {
  case 'r':
    Given->Radius = NUMBER(Shown, Value);
    Given->RadiusGiven = true;
    break;
  case 'b':
    Given->Bands = NUMBER(Shown, Value);
    // At the prompt 0 stops the run with the floating-point error once the
    // file is opened; given here, it is a wrong value like any other.
    if (Given->Bands == 0) BADVALUE(Shown, Value, "0 bands would divide by zero");
    Given->BandsGiven = true;
    break;
  case 'o':
    Given->Output = Value;
    break;
  case 'd':
    if (std::strlen(Value) > TEXT_MAX) USAGEERROR(Shown, "longer than 126 bytes");
    Given->Description = Value;
    break;
  default:
    if (std::strlen(Value) > TEXT_MAX) USAGEERROR(Shown, "longer than 126 bytes");
    if (!ISIDENTIFIER(Value))
      BADVALUE(Shown, Value, "not a C identifier (letters, digits and _, not starting with a digit)");
    Given->Prefix = Value;
    break;
  }
}

// The long option that Name (up to its end or "=") names, in full or by a
// start that fits no other; nullptr when none does.
static const OptionName *LONGOPTION(const char *Name, size_t Len) {
  const OptionName *Found = nullptr;
  for (int i = 0; i < KNOWN; i++) {
    if (std::strncmp(Known[i].Long, Name, Len) != 0) continue;
    if (Known[i].Long[Len] == 0) return &Known[i];
    if (Found) return nullptr;
    Found = &Known[i];
  }
  return Found;
}

static const OptionName *SHORTOPTION(char Letter) {
  for (int i = 0; i < KNOWN; i++)
    if (Known[i].Letter != 0 && Known[i].Letter == Letter) return &Known[i];
  return nullptr;
}

// The flag an option without a value sets; none for --help and --version.
static bool *FLAG(const OptionName *Option, Options *Given) {
  if (std::strcmp(Option->Long, "const") == 0) return &Given->Const;
  if (std::strcmp(Option->Long, "lf") == 0) return &Given->Lf;
  return nullptr;
}

// --help and --version are answers of their own: nothing may come before or
// after them.
static void ALONE(int Argc, char **Argv, int At, const OptionName *Option, const char *Shown, Options *Given) {
  if (At > 1) USAGEERROR(Shown, "takes no other argument");
  if (Argc > 2) UNKNOWN(Argv[2]);
  if (Option->Letter == 'h') {
    Given->Help = true;
  } else {
    Given->Version = true;
  }
}

void READOPTIONS(int Argc, char **Argv, Options *Given) {
  *Given = Options{};
  Given->Prefix = "";
  bool Ended = false;
  for (int i = 1; i < Argc; i++) {
    const char *Arg = Argv[i];
    if (Ended || Arg[0] != '-' || Arg[1] == 0) UNKNOWN(Arg);
    if (std::strcmp(Arg, "--") == 0) {
      Ended = true;
      continue;
    }
    // A value joined to its option: after "=" of a long one, or after the
    // letter of a short one (-r100). The one short option that takes no
    // value, -h, stands alone, so the letters after any other are its value.
    const bool Long = Arg[1] == '-';
    const OptionName *Option;
    const char *Joined;
    if (Long) {
      const char *Name = Arg + 2;
      const char *Equals = std::strchr(Name, '=');
      Option = LONGOPTION(Name, Equals ? static_cast<size_t>(Equals - Name) : std::strlen(Name));
      if (!Option) UNKNOWN(Arg);
      Joined = Equals ? Equals + 1 : nullptr;
    } else {
      Option = SHORTOPTION(Arg[1]);
      if (!Option) {
        const char Unknown[3] = {'-', Arg[1], 0};
        UNKNOWN(Unknown);
      }
      Joined = Arg[2] != 0 ? Arg + 2 : nullptr;
    }
    const char *Shown = SHOWN(Option, !Long);
    if (!Option->TakesValue) {
      if (Joined) USAGEERROR(Shown, Long ? "takes no value" : "takes no other argument");
      if (bool *Flag = FLAG(Option, Given)) {
        *Flag = true;
        continue;
      }
      ALONE(Argc, Argv, i, Option, Shown, Given);
      return;
    }
    // Else the next argument is the value, whole.
    const char *Value = Joined ? Joined : i + 1 < Argc ? Argv[++i] : nullptr;
    if (!Value) USAGEERROR(Shown, "needs a value: try 'spheregen --help'");
    TAKEVALUE(Option, Shown, Value, Given);
  }
}
