#include "options.h"

#include <cstring>

#include "captext.h"
#include "optiontable.h"

// The longest description or prefix taken: what the typed line keeps.
constexpr size_t kTextMax = kConlineCap;
static constexpr auto kLongerThanCap = CAPTEXT("longer than ", " bytes");

// Why a band count outside 2 to 127 is refused: at 128 the face count is
// 32768, past the 16-bit counts of the file, and below 2 there is no mesh.
static const char kBandsRange[] = "out of the range 2 to 127: more overflow the file's 16-bit counts, fewer make no mesh";

// Each refusal is set into Refused, and false returned for the caller to
// pass up.
static bool REFUSE(OptionsRefusal *Refused, const char *What, const char *Name, const char *Reason) {
  *Refused = {What, Name, Name ? std::strlen(Name) : 0, Reason};
  return false;
}

static bool UNKNOWN(OptionsRefusal *Refused, const char *Argument) {
  return REFUSE(Refused, "unknown argument", Argument, nullptr);
}

// The option as the user is told of it: "-r" when given short, "--radius" long.
static const char *SHOWN(const OptionEntry *Option, bool Short) {
  static char gText[16];
  if (Short) {
    gText[0] = '-';
    gText[1] = Option->Letter;
    gText[2] = 0;
  } else {
    gText[0] = gText[1] = '-';
    std::memcpy(gText + 2, Option->Long, std::strlen(Option->Long) + 1);
  }
  return gText;
}

// A whole decimal integer, one sign allowed, of any number of digits, from
// Min to Max, into *Number; OutOfRange says why when it is not.
static bool NUMBERVALUE(const char *Shown, const char *Text, long Min, long Max, const char *OutOfRange,
                        int16_t *Number, OptionsRefusal *Refused) {
  const char *At = Text;
  const bool Negative = *At == '-';
  if (*At == '+' || *At == '-') At++;
  if (*At == 0) return REFUSE(Refused, Shown, Text, "not a decimal integer");
  long Value = 0;
  for (; *At != 0; At++) {
    if (*At < '0' || *At > '9') return REFUSE(Refused, Shown, Text, "not a decimal integer");
    // Held just past the range, so that any number of digits fits.
    if (Value <= 32768) Value = Value * 10 + (*At - '0');
  }
  if (Negative) Value = -Value;
  if (Value < Min || Value > Max) return REFUSE(Refused, Shown, Text, OutOfRange);
  *Number = static_cast<int16_t>(Value);
  return true;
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

static bool TAKEVALUE(const OptionEntry *Option, const char *Shown, const char *Value, Options *Given,
                      OptionsRefusal *Refused) {
  switch (Option->Letter) {
  case 'r':
    Given->RadiusGiven = true;
    return NUMBERVALUE(Shown, Value, -32768, 32767, "out of the range -32768 to 32767", &Given->Radius, Refused);
  case 'b':
    // Typed at the prompt, any count runs through the 16-bit formulas; given
    // here, only those whose file is a mesh that compiles are taken.
    Given->BandsGiven = true;
    return NUMBERVALUE(Shown, Value, 2, 127, kBandsRange, &Given->Bands, Refused);
  case 'o':
    Given->Output = Value;
    return true;
  case 'd':
    if (std::strlen(Value) > kTextMax) return REFUSE(Refused, Shown, nullptr, kLongerThanCap.Text);
    Given->Description = Value;
    return true;
  case 'H':
    // Standard output carries the mesh or the dialogue, and could not be
    // taken back if the mesh failed.
    if (std::strcmp(Value, "-") == 0)
      return REFUSE(Refused, Shown, Value, "the header is written to a file, not to standard output");
    Given->Header = Value;
    return true;
  default:
    if (std::strlen(Value) > kTextMax) return REFUSE(Refused, Shown, nullptr, kLongerThanCap.Text);
    if (!ISIDENTIFIER(Value))
      return REFUSE(Refused, Shown, Value, "not a C identifier (letters, digits and _, not starting with a digit)");
    Given->Prefix = Value;
    return true;
  }
}

// The long option that Name (up to its end or "=") names, in full or by a
// start that fits no other; nullptr when none does.
static const OptionEntry *LONGOPTION(const char *Name, size_t Len) {
  const OptionEntry *Found = nullptr;
  for (int i = 0; i < kOptionsCount; i++) {
    if (std::strncmp(kOptionsTable[i].Long, Name, Len) != 0) continue;
    if (kOptionsTable[i].Long[Len] == 0) return &kOptionsTable[i];
    if (Found) return nullptr;
    Found = &kOptionsTable[i];
  }
  return Found;
}

// A start that names more than one long option (--he: --header and --help)
// is refused with the options it could name, as GNU programs refuse it;
// true when it names fewer.
static bool REFUSEAMBIGUOUS(const char *Argument, const char *Name, size_t Len, OptionsRefusal *Refused) {
  static char gNames[128];
  size_t At = 0;
  int Left = 0;
  for (int i = 0; i < kOptionsCount; i++) Left += std::strncmp(kOptionsTable[i].Long, Name, Len) == 0;
  if (Left < 2) return true;
  for (int i = 0; i < kOptionsCount; i++) {
    if (std::strncmp(kOptionsTable[i].Long, Name, Len) != 0) continue;
    const char *Between = --Left == 0 ? " or --" : At == 0 ? "--" : ", --";
    std::memcpy(gNames + At, Between, std::strlen(Between));
    At += std::strlen(Between);
    std::memcpy(gNames + At, kOptionsTable[i].Long, std::strlen(kOptionsTable[i].Long));
    At += std::strlen(kOptionsTable[i].Long);
  }
  gNames[At] = 0;
  return REFUSE(Refused, "ambiguous argument", Argument, gNames);
}

static const OptionEntry *SHORTOPTION(char Letter) {
  for (int i = 0; i < kOptionsCount; i++)
    if (kOptionsTable[i].Letter != 0 && kOptionsTable[i].Letter == Letter) return &kOptionsTable[i];
  return nullptr;
}

// The flag an option without a value sets; none for --help and --version.
static bool *FLAG(const OptionEntry *Option, Options *Given) {
  if (std::strcmp(Option->Long, "const") == 0) return &Given->Const;
  if (std::strcmp(Option->Long, "lf") == 0) return &Given->Lf;
  return nullptr;
}

// The length of a long option's name: up to its end or its "=".
static size_t LONGNAMELEN(const char *Name) {
  const char *Equals = std::strchr(Name, '=');
  return Equals ? static_cast<size_t>(Equals - Name) : std::strlen(Name);
}

// The option that Arg names (nullptr: none, or not an option at all), and
// the value joined to it: after "=" of a long one, or after the letter of a
// short one (-r100).
static const OptionEntry *OPTIONAT(const char *Arg, bool *Long, const char **Joined) {
  *Long = Arg[0] == '-' && Arg[1] == '-';
  *Joined = nullptr;
  if (Arg[0] != '-' || Arg[1] == 0) return nullptr;
  if (*Long) {
    const char *Name = Arg + 2;
    const size_t Len = LONGNAMELEN(Name);
    if (Name[Len] == '=') *Joined = Name + Len + 1;
    return LONGOPTION(Name, Len);
  }
  if (Arg[2] != 0) *Joined = Arg + 2;
  return SHORTOPTION(Arg[1]);
}

static bool ISHELP(const OptionEntry *Option) { return std::strcmp(Option->Long, "help") == 0; }
static bool ISVERSION(const OptionEntry *Option) { return std::strcmp(Option->Long, "version") == 0; }

// As GNU programs answer them: -h or --help anywhere among the options,
// whatever else is given, wrong or not, and --version likewise; the first of
// the two holds. A -h with letters after it is -h all the same (as -h and
// more options would be); --help=x is none.
static const OptionEntry *ANSWERASKED(int Argc, char **Argv) {
  for (int i = 1; i < Argc; i++) {
    if (std::strcmp(Argv[i], "--") == 0) return nullptr;
    bool Long;
    const char *Joined;
    const OptionEntry *Option = OPTIONAT(Argv[i], &Long, &Joined);
    if (!Option) continue;
    if (ISHELP(Option) && (!Long || !Joined)) return Option;
    if (ISVERSION(Option) && !Joined) return Option;
    // A value as the next argument is no option, whatever it reads.
    if (Option->Value && !Joined) i++;
  }
  return nullptr;
}

bool OPTIONSPARSE(int Argc, char **Argv, Options *Given, OptionsRefusal *Refused) {
  *Given = Options{};
  Given->Prefix = "";
  if (const OptionEntry *Answer = ANSWERASKED(Argc, Argv)) {
    Given->Help = ISHELP(Answer);
    Given->Version = ISVERSION(Answer);
    return true;
  }
  bool Ended = false;
  for (int i = 1; i < Argc; i++) {
    const char *Arg = Argv[i];
    if (Ended || Arg[0] != '-' || Arg[1] == 0) return UNKNOWN(Refused, Arg);
    if (std::strcmp(Arg, "--") == 0) {
      Ended = true;
      continue;
    }
    bool Long;
    const char *Joined;
    const OptionEntry *Option = OPTIONAT(Arg, &Long, &Joined);
    if (!Option && Long) {
      const size_t Len = LONGNAMELEN(Arg + 2);
      if (Len > 0 && !REFUSEAMBIGUOUS(Arg, Arg + 2, Len, Refused)) return false;
      return UNKNOWN(Refused, Arg);
    }
    if (!Option) {
      static char gUnknown[3] = {'-', 0, 0};
      gUnknown[1] = Arg[1];
      return UNKNOWN(Refused, gUnknown);
    }
    const char *Shown = SHOWN(Option, !Long);
    if (!Option->Value) {
      // -h and --version alone were answered before: a value is what is left.
      if (Joined) return REFUSE(Refused, Shown, nullptr, Long ? "takes no value" : "takes no other argument");
      if (bool *Flag = FLAG(Option, Given)) *Flag = true;
      continue;
    }
    // Else the next argument is the value, whole.
    const char *Value = Joined ? Joined : i + 1 < Argc ? Argv[++i] : nullptr;
    if (!Value) return REFUSE(Refused, Shown, nullptr, "needs a value");
    if (!TAKEVALUE(Option, Shown, Value, Given, Refused)) return false;
  }
  return true;
}
