// The console line reader, the number reader and the whole run in the
// test's own process, at the fake system's terminal and over its files in
// memory (tests/support/fakesystem.h): keys in; what is drawn, what is held,
// the files and the way out read back. The same facts are shown on a real
// pseudo-terminal and in tmux by session_test; here every width and every
// character's columns are the test's to choose.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "conline.h"
#include "dialogue.h"
#include "dialoguetext.h"
#include "fakerun.h"
#include "fakesystem.h"
#include "lattice.h"
#include "meshform.h"
#include "numin.h"
#include "platform.h"
#include "replacecases.h"
#include "runprog.h"
#include "session.h"
#include "slowwrite.h"
#include "vtscreen.h"
#include "widthcases.h"

namespace {

const std::string kRi = "\xe6\x97\xa5";      // U+65E5, two columns
const std::string kHon = "\xe6\x9c\xac";     // U+672C, two columns
const std::string kAcute = "\xcc\x81";       // U+0301, a combining mark
const std::string kThumb = "\xf0\x9f\x91\x8d";  // U+1F44D, two columns

std::string REPEAT(const std::string &Text, int Count) {
  std::string Out;
  for (int i = 0; i < Count; i++) Out += Text;
  return Out;
}

// A terminal with Keys to type, standard output on it too, its characters
// as wide as a UTF-8 terminal makes them (and as VTSCREEN draws them), and
// the console started on it.
void ATTERMINAL(const std::string &Keys, int Width = 80) {
  FAKERESET();
  gFake.Stdin = kFakeTerminal;
  gFake.Stdout = kFakeTerminal;
  gFake.Input = Keys;
  gFake.Width = Width;
  gFake.Columns = {{0x65E5, 2}, {0x672C, 2}, {0x1F44D, 2}, {0x301, 0}};
  SESSIONSTART(true);
}

struct LineRead {
  std::string Held;
  bool Whole = false;
};

// Prompt, then one console line read, as the dialogue reads the file name.
LineRead READLINEAFTER(const std::string &Prompt) {
  DIALOGUEPUTS(Prompt.c_str());
  unsigned char Line[kConlineSize];
  LineRead Read;
  Read.Whole = CONLINEREAD(Line);
  Read.Held.assign(CONLINETEXT(Line), CONLINELENGTH(Line));
  return Read;
}

TEST(InProcessLine, TheScreenShowsWhatIsHeldWhateverTheCharactersWidth) {
  for (const WidthCase &K : WIDTHCASES()) {
    ATTERMINAL(K.Keys + "\r");
    const LineRead Read = READLINEAFTER(kDescriptionPrompt);
    EXPECT_EQ(Read.Held, K.Held) << K.Why;
    EXPECT_TRUE(Read.Whole) << K.Why;
    // Enter is not echoed: the cursor stands right after the text.
    EXPECT_EQ(VTSCREEN(gFake.Screen + "#"), "Brief description: " + K.Shown + "#") << K.Why;
  }
}

TEST(InProcessLine, ErasesAWideCharacterAsTwoColumnsAndAMarkByDrawingItsLetterAgain) {
  // The bytes drawn, word for word: a wide character goes back two columns;
  // a combining mark has none, so its letter is erased and drawn again alone.
  struct Case {
    std::string Keys, Drawn;
  } Cases[] = {
      {"ab" + kRi + kHon + "\x7f\x7f\x7fX", "ab" + kRi + kHon + "\b\b  \b\b" + "\b\b  \b\b" + "\b \b" + "X"},
      {"e" + kAcute + "\x7f", "e" + kAcute + "\b \be"},
      {"o" + kAcute + kAcute + "\x7f", "o" + kAcute + kAcute + "\b \bo" + kAcute},
  };
  for (const Case &K : Cases) {
    ATTERMINAL(K.Keys + "\r");
    READLINEAFTER("");
    EXPECT_EQ(gFake.Screen, K.Drawn);
  }
}

TEST(InProcessLine, AWideCharacterThatWouldStandAloneInTheLastColumnStartsTheNextRow) {
  // Nine columns: four wide characters fill eight, and the fifth, which
  // would have the ninth alone, starts the next row; so every row holds
  // four. The cursor after the last one is where the screen puts it, and
  // erasing goes back over the rows.
  ATTERMINAL(REPEAT(kRi, 9) + "\x7f\x7f\x7f" "x\r", 9);
  const LineRead Read = READLINEAFTER("");
  EXPECT_EQ(Read.Held, REPEAT(kRi, 6) + "x");
  EXPECT_EQ(VTSCREEN(gFake.Screen + "#", 9), REPEAT(kRi, 4) + "\n" + REPEAT(kRi, 2) + "x#");
}

TEST(InProcessLine, TheWidthChangingBetweenKeysDrawsTheLineAgainAtTheNewWidth) {
  // 89 columns over two rows at 80; at 50 the terminal lays them out again
  // over two other rows, and the next key first draws the line afresh for
  // them, so the erase crosses the row where it now is. Wider again, a wide
  // character is placed at the new width.
  const std::string Q70(70, 'q');
  ATTERMINAL(Q70 + std::string(10, '\x7f') + std::string(25, 'w') + kRi + "\r");
  gFake.Resizes = {{70, 50}, {80, 60}};
  const LineRead Read = READLINEAFTER(kDescriptionPrompt);
  EXPECT_EQ(Read.Held, std::string(60, 'q') + std::string(25, 'w') + kRi);
  const std::string Afresh = "\r\x1b[1A\x1b[J";
  const std::string AtFifty = Afresh + "Brief description: " + Q70 + REPEAT("\b \b", 10);
  const size_t First = gFake.Screen.find(AtFifty);
  ASSERT_NE(First, std::string::npos) << "drawn afresh at 50 from the line's first row, then erased there";
  EXPECT_EQ(VTSCREEN(gFake.Screen.substr(0, First + AtFifty.size()) + "#", 50),
            "Brief description: " + std::string(31, 'q') + "\n" + std::string(29, 'q') + "#");
  const size_t Second = gFake.Screen.find(Afresh, First + AtFifty.size());
  ASSERT_NE(Second, std::string::npos) << "and again at 60";
  EXPECT_EQ(VTSCREEN(gFake.Screen.substr(Second + Afresh.size()) + "#", 60),
            "Brief description: " + std::string(41, 'q') + "\n" + std::string(19, 'q') + std::string(25, 'w') + kRi +
                "#");
}

TEST(InProcessLine, KeepsAt126BytesWithWideCharactersAndNeverSplitsOne) {
  struct Case {
    std::string Keys, Held;
    bool Whole;
    const char *Why;
  } Cases[] = {
      {REPEAT(kRi, 42), REPEAT(kRi, 42), true, "42 characters of three bytes fill the 126 exactly"},
      {REPEAT(kRi, 43), REPEAT(kRi, 42), false, "the 43rd is dropped whole"},
      {REPEAT(kRi, 41) + "ab" + kRi + "c", REPEAT(kRi, 41) + "ab", false,
       "with 125 held a wide character does not fit, and nothing after it is taken"},
      {REPEAT(kRi, 41) + "abc\x7f\x7f\x7f" + kHon, REPEAT(kRi, 41) + kHon, true, "erasing makes room again"},
  };
  for (const Case &K : Cases) {
    ATTERMINAL(K.Keys + "\r", 9);
    const LineRead Read = READLINEAFTER("");
    EXPECT_EQ(Read.Held, K.Held) << K.Why;
    EXPECT_EQ(Read.Whole, K.Whole) << K.Why;
    // Four wide characters a row of nine columns, never one alone in the last.
    std::string Shown;
    int Column = 0;
    for (size_t At = 0; At < K.Held.size();) {
      const bool Wide = static_cast<unsigned char>(K.Held[At]) >= 0x80;
      const size_t Len = Wide ? 3 : 1;
      if (Column + (Wide ? 2 : 1) > 9) {
        Shown += "\n";
        Column = 0;
      }
      Shown += K.Held.substr(At, Len);
      Column += Wide ? 2 : 1;
      At += Len;
    }
    EXPECT_EQ(VTSCREEN(gFake.Screen, 9), Shown) << K.Why;
  }
}

TEST(InProcessLine, AnEscapeIsAKeyOfItsOwnOnlyWhenAPauseFollowsIt) {
  // ESC [ D typed at once is Left; with a pause after the ESC, the ESC is
  // kept (drawn in caret form) and "[D" are two characters.
  ATTERMINAL("ab\x1b[Dc\r");
  EXPECT_EQ(READLINEAFTER("").Held, "ac");
  ATTERMINAL("ab\x1b[Dc\r");
  gFake.Pauses = {3};
  EXPECT_EQ(READLINEAFTER("").Held, "ab\x1b[Dc");
  EXPECT_EQ(gFake.Screen, "ab^[[Dc");
}

// Prompt, then one number read as the dialogue reads Radius.
bool READNUMBERAFTER(const std::string &Prompt, int16_t *Value) {
  DIALOGUEPUTS(Prompt.c_str());
  return NUMINREAD(Value);
}

TEST(InProcessNumber, EditsWideAndCombiningCharactersAtTheTerminal) {
  struct Case {
    std::string Keys;
    int Value;
    std::string Drawn;
    const char *Why;
  } Cases[] = {
      {"1" + kRi + kHon + "\x7f\x7f" "2\r", 12, "Radius: 1" + kRi + kHon + "\b\b  \b\b\b\b  \b\b2\r\n", "wide characters"},
      {"4e" + kAcute + "\x7f\x7f" "5\r", 45, "Radius: 4e" + kAcute + "\b \be\b \b5\r\n",
       "a combining mark on its letter"},
  };
  for (const Case &K : Cases) {
    ATTERMINAL(K.Keys);
    int16_t Value = 0;
    EXPECT_TRUE(READNUMBERAFTER(kRadiusPrompt, &Value)) << K.Why;
    EXPECT_EQ(Value, K.Value) << K.Why;
    EXPECT_EQ(gFake.Screen, K.Drawn) << K.Why;
  }
}

TEST(InProcessNumber, TheWidthChangingBetweenKeysDrawsTheNumberLineAgain) {
  // "Radius: " and 61 digits are 69 columns: two rows at 40, three at 30.
  ATTERMINAL(std::string(60, '0') + "5\x7f" "6\r", 40);
  gFake.Resizes = {{61, 30}};
  int16_t Value = 0;
  EXPECT_TRUE(READNUMBERAFTER(kRadiusPrompt, &Value));
  EXPECT_EQ(Value, 6);
  EXPECT_NE(gFake.Screen.find("\r\x1b[2A\x1b[JRadius: " + std::string(60, '0') + "5\b \b6\r\n"), std::string::npos)
      << gFake.Screen;
  EXPECT_EQ(VTSCREEN(gFake.Screen + "#", 30),
            "Radius: " + std::string(22, '0') + "\n" + std::string(30, '0') + "\n" + std::string(8, '0') + "6\n#");
}

TEST(InProcessNumber, BackspaceOnALongLineReachesBackNoFurtherThanTheLast508BytePiece) {
  // A number line has no length limit: it is handed over in pieces of 508
  // bytes, and Backspace cannot take back what was handed over. Here the
  // first piece ends at "123"; of three Backspaces, two erase "45" and the
  // third finds nothing left to erase.
  ATTERMINAL(std::string(505, '0') + "12345\x7f\x7f\x7f\r");
  int16_t Value = 0;
  EXPECT_TRUE(READNUMBERAFTER(kRadiusPrompt, &Value));
  EXPECT_EQ(Value, 123);
  const std::string Shown = VTSCREEN(gFake.Screen);
  EXPECT_EQ(std::count_if(Shown.begin(), Shown.end(), [](char C) { return C >= '0' && C <= '9'; }), 508)
      << "the screen shows the digits held";
  EXPECT_EQ(Shown.substr(Shown.size() - 3), "123");
}

// ---- The whole run ----


// Standard input a pipe of Input.
void THROUGHPIPE(const std::string &Input) {
  FAKERESET();
  gFake.Input = Input;
}

TEST(InProcessRun, EndsWithEachStatusAndLeavesWhatItPromises) {
  const std::string Known = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  struct Case {
    std::string Input;
    FakeEnd End;
    int Status;
    std::string Out, Err;
    std::vector<std::string> Files;
    const char *Why;
  } Cases[] = {
      {ANSWERS(1, 2, "m.c", "test"), kFakeExited, 0, kDialogueOut, "", {"m.c"}, "the file, complete"},
      {ANSWERS(1, 2, "no/m.c", "d"), kFakeExited, 1, kDialogueOut + "Error\n",
       "spheregen: cannot create 'no/m.c': " + std::string(std::strerror(ENOENT)) + "\n", {}, "a folder that is not there"},
      {"x\n", kFakeExited, 2, "Radius: Error\n", "spheregen: Radius: not a number\n", {}, "no number"},
      {"1\n", kFakeExited, 2, "Radius: Bands: Error\n", "spheregen: Bands: input ended\n", {}, "input ended"},
      {ANSWERS(1, 0, "m.c", "d"), kFakeAborted, 3, kDialogueOut, kFpError, {}, "Bands 0"},
  };
  for (const Case &K : Cases) {
    THROUGHPIPE(K.Input);
    EXPECT_EQ(FAKESPHEREGEN(), K.End) << K.Why;
    EXPECT_EQ(gFake.Status, K.Status) << K.Why;
    EXPECT_EQ(gFake.Out, K.Out) << K.Why;
    EXPECT_EQ(gFake.Err, K.Err) << K.Why;
    EXPECT_EQ(FAKEPATHS(), K.Files) << K.Why;
    if (K.Status == 0) {
      EXPECT_EQ(FAKEREAD("m.c"), Known) << "the bytes the built program writes";
    }
  }
}

TEST(InProcessRun, TheOptionsAskNothingAndWriteTheSameFile) {
  THROUGHPIPE("");
  EXPECT_EQ(FAKESPHEREGEN(CASEARGS("m.c")), kFakeExited);
  EXPECT_EQ(gFake.Status, 0);
  EXPECT_EQ(gFake.Out, "");
  EXPECT_EQ(FAKEREAD("m.c"), READFILE(TESTDATA_DIR "/radius1-bands2.c"));
  EXPECT_EQ(gFake.InputPos, 0u) << "standard input is left unread";
}

TEST(InProcessRun, AnEarlierFileIsReplacedWholeOrLeftAsItWas) {
  // Replaced: the new file put in its place under the earlier one's rights,
  // and nothing beside it.
  THROUGHPIPE(ANSWERS(1, 2, "m.c", "test"));
  FakeEntry *Earlier = FAKEPUT("m.c", "earlier");
  Earlier->Mode = 0600;
  const unsigned long long EarlierIndex = Earlier->Index;
  EXPECT_EQ(FAKESPHEREGEN(), kFakeExited);
  EXPECT_EQ(gFake.Status, 0);
  EXPECT_EQ(FAKEPATHS(), std::vector<std::string>{"m.c"});
  EXPECT_EQ(FAKEREAD("m.c"), READFILE(TESTDATA_DIR "/radius1-bands2.c"));
  EXPECT_EQ(FAKEENTRY("m.c")->Mode, 0600u);
  EXPECT_NE(FAKEENTRY("m.c")->Index, EarlierIndex) << "a new file, not the earlier one rewritten";

  // Left as it was: by Bands 0, by a failed write and by a signal while the
  // mesh is written; the hidden file is gone each time.
  struct Case {
    int Bands;
    long long FileLimit, SignalAt;
    FakeEnd End;
    int Status;
    std::string Err;
  } Cases[] = {
      {0, -1, -1, kFakeAborted, 3, kFpError},
      {12, 1000, -1, kFakeExited, 1, "spheregen: writing 'm.c': " + std::string(std::strerror(EFBIG)) + "\n"},
      {12, -1, 1, kFakeSignalled, 143, ""},
  };
  for (const Case &K : Cases) {
    THROUGHPIPE(ANSWERS(1, K.Bands, "m.c", "d"));
    FAKEPUT("m.c", "earlier");
    gFake.FileLimit = K.FileLimit;
    gFake.SignalAtFileBytes = K.SignalAt;
    EXPECT_EQ(FAKESPHEREGEN(), K.End) << K.Bands;
    EXPECT_EQ(gFake.Status, K.Status) << K.Bands;
    EXPECT_EQ(gFake.Err, K.Err) << K.Bands;
    EXPECT_EQ(FAKEPATHS(), std::vector<std::string>{"m.c"}) << K.Bands;
    EXPECT_EQ(FAKEREAD("m.c"), "earlier") << K.Bands;
  }
}

TEST(InProcessRun, ADeviceIsWrittenAsItStandsAndNeverRemoved) {
  // A device with no room: the write fails as the device says, and the
  // device, written in place, is no file of the run's to remove.
  THROUGHPIPE(ANSWERS(1, 2, "full", "test"));
  FakeEntry *Full = FAKEPUT("full", "", kFakeDeviceFile);
  Full->Room = 0;
  const unsigned long long Index = Full->Index;
  FAKESPHEREGEN();
  EXPECT_EQ(gFake.Status, 1);
  EXPECT_EQ(gFake.Err, "spheregen: writing 'full': " + std::string(std::strerror(ENOSPC)) + "\n");
  EXPECT_EQ(FAKEPATHS(), std::vector<std::string>{"full"});
  EXPECT_EQ(FAKEENTRY("full")->Index, Index);
}

TEST(InProcessRun, StandardInputsOwnFileIsRefusedAndStandardOutputsIsWrittenThroughIt) {
  // Standard input's own FIFO, which its answers come through: refused
  // before anything is made, and left as it was. (Its own regular file is
  // a row of support/replacecases.h.)
  FAKERESET();
  const std::string Answers = ANSWERS(1, 2, "in.txt", "d");
  FAKEPUT("in.txt", Answers, kFakeFifo);
  gFake.StdinPath = "in.txt";
  EXPECT_EQ(FAKESPHEREGEN(), kFakeExited);
  EXPECT_EQ(gFake.Status, 1);
  EXPECT_EQ(gFake.Err, "spheregen: cannot create 'in.txt': it is standard input\n");
  EXPECT_EQ(FAKEPATHS(), std::vector<std::string>{"in.txt"});
  EXPECT_EQ(FAKEENTRY("in.txt")->Bytes, Answers);

  // Standard output's own file: the mesh goes after the prompts, through it,
  // and no hidden file is made.
  THROUGHPIPE(ANSWERS(1, 2, "out.c", "test"));
  gFake.Stdout = kFakeFile;
  gFake.StdoutPath = "out.c";
  FAKEPUT("out.c", "");
  EXPECT_EQ(FAKESPHEREGEN(), kFakeExited);
  EXPECT_EQ(gFake.Status, 0);
  EXPECT_EQ(FAKEPATHS(), std::vector<std::string>{"out.c"});
  EXPECT_EQ(FAKEREAD("out.c"), kDialogueOut + READFILE(TESTDATA_DIR "/radius1-bands2.c"));
}

TEST(InProcessRun, EachNameIsWrittenBesideItOrInPlaceOrRefusedAsTheSharedRulesSay) {
  // A row's Setup makes the files; the run writes what Args name; then the
  // paths there are, the file that holds what was written (Where), and
  // whether that is the earlier file's own entry (written in place) or a
  // new one. (What a real disk can show too, links and long names among it,
  // is in support/replacecases.h.)
  const std::string Known = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  const std::string Header = READFILE(TESTDATA_DIR "/radius1-bands2.h");
  const std::string Long(255, 'n');
  struct Case {
    std::function<void()> Setup;
    std::vector<std::string> Args;
    int Status;
    std::string Err, Where, Holds;
    bool SameFile;
    const char *Why;
  } Cases[] = {
      {[] { FAKEPUT("m.c", "earlier")->Mounted = true; }, CASEARGS("m.c"), 0, "", "m.c", Known, true,
       "a mount point, which no rename can replace: written in place"},
      {[] {
         FAKEPUT("ap", "", kFakeDirectory)->AppendOnly = true;
         FAKEPUT("ap/m.c", "earlier");
       },
       CASEARGS("ap/m.c"), 0, "", "ap/m.c", Known, true, "an append-only folder: its file written in place"},
      {[&Header] {
         FAKEPUT("m.c", "earlier");
         FAKEPUT("ap", "", kFakeDirectory)->AppendOnly = true;
         FAKEPUT("ap/m.h", Header + "/* the rest of a longer earlier header */\r\n");
       },
       CASEHEADERARGS("m.c", "ap/m.h"), 0, "", "ap/m.h", Header, true,
       "and a header written in place there over a longer one: emptied first, nothing of the earlier left after it"},
      {[] {
         FAKEPUT("ap", "", kFakeDirectory)->AppendOnly = true;
         FAKEPUT("ap/m.c", "earlier");
       },
       CASEARGS("ap/new.c"), 1,
       "spheregen: cannot create 'ap/new.c': its folder is append-only: a file made there could not be removed\n",
       "ap/m.c", "earlier", true, "and a new name there refused before anything is made"},
      {[] {
         FAKEPUT("im", "", kFakeDirectory)->Immutable = true;
         FAKEPUT("im/m.c", "earlier");
       },
       CASEARGS("im/m.c"), 0, "", "im/m.c", Known, true, "an immutable folder: its file written in place"},
      {[] {
         FAKEPUT("im", "", kFakeDirectory)->Immutable = true;
         FAKEPUT("im/m.c", "earlier");
       },
       CASEARGS("im/new.c"), 1,
       "spheregen: cannot create 'im/new.c': its folder is immutable: no file can be made there\n",
       "im/m.c", "earlier", true, "and a new name there refused by that attribute's name"},
  };
  for (const Case &K : Cases) {
    THROUGHPIPE("");
    K.Setup();
    const std::vector<std::string> Before = FAKEPATHS();
    const unsigned long long Index = FAKEENTRY(K.Where)->Index;
    EXPECT_EQ(FAKESPHEREGEN(K.Args), kFakeExited) << K.Why;
    EXPECT_EQ(gFake.Status, K.Status) << K.Why;
    EXPECT_EQ(gFake.Err, K.Err) << K.Why;
    EXPECT_EQ(FAKEPATHS().size(), Before.size()) << K.Why << ": nothing left beside";
    ASSERT_NE(FAKEENTRY(K.Where), nullptr) << K.Why;
    EXPECT_EQ(FAKEENTRY(K.Where)->Bytes, K.Holds) << K.Why;
    EXPECT_EQ(FAKEENTRY(K.Where)->Index == Index, K.SameFile) << K.Why;
  }
  // The hidden name beside the longest name: as much of it as fits.
  ASSERT_EQ(gFake.Created.size(), 0u) << "the last case made nothing";
  THROUGHPIPE("");
  FAKEPUT(Long, "earlier");
  FAKESPHEREGEN({"-r", "1", "-b", "2", "-o", Long, "-d", "test"});
  ASSERT_EQ(gFake.Created.size(), 1u);
  EXPECT_EQ(gFake.Created[0].size(), 255u);
  EXPECT_EQ(gFake.Created[0].substr(0, 249), "." + Long.substr(0, 247) + ".");
  // Shortened, it is never cut inside a character: the whole of kRi would
  // not fit, and none of it is kept.
  THROUGHPIPE("");
  const std::string Wide = std::string(246, 'n') + kRi;
  FAKESPHEREGEN({"-r", "1", "-b", "2", "-o", Wide, "-d", "test"});
  EXPECT_EQ(gFake.Status, 0);
  ASSERT_EQ(gFake.Created.size(), 1u);
  EXPECT_EQ(gFake.Created[0].substr(0, 248), "." + std::string(246, 'n') + ".");
  EXPECT_EQ(gFake.Created[0].size(), 254u);
}

TEST(InProcessRun, OnceTheRenameBeginsTheRunEndsZeroAndBeforeItTheEarlierFileStays) {
  const std::string Known = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  struct Case {
    bool Earlier, Signal;
    std::string RenameFails;
    FakeEnd End;
    int Status;
    std::string Err;
    const char *Why;
  } Cases[] = {
      {true, true, "", kFakeExited, 0, "", "a signal as the file is renamed waits, and the run ends 0"},
      {true, true, "Device or resource busy", kFakeSignalled, 143, "",
       "a rename that fails lets the signal end the run, the earlier file kept"},
      {true, false, "Device or resource busy", kFakeExited, 1,
       "spheregen: cannot put 'm.c' in place: Device or resource busy; the earlier file is kept\n",
       "a rename that fails is told as the rename's failure"},
      {false, false, "Invalid cross-device link", kFakeExited, 1,
       "spheregen: cannot put 'm.c' in place: Invalid cross-device link\n", "and with no earlier file, nothing is made"},
  };
  for (const Case &K : Cases) {
    THROUGHPIPE("");
    if (K.Earlier) FAKEPUT("m.c", "earlier");
    gFake.SignalAtRename = K.Signal;
    gFake.RenameFails = K.RenameFails;
    EXPECT_EQ(FAKESPHEREGEN(CASEARGS("m.c")), K.End) << K.Why;
    EXPECT_EQ(gFake.Status, K.Status) << K.Why;
    EXPECT_EQ(gFake.Err, K.Err) << K.Why;
    EXPECT_EQ(FAKEPATHS(), K.Earlier ? std::vector<std::string>{"m.c"} : std::vector<std::string>{}) << K.Why;
    EXPECT_EQ(FAKEREAD("m.c"), K.Status == 0 ? Known : K.Earlier ? "earlier" : "<missing>") << K.Why;
    EXPECT_FALSE(gFake.HeldTwice) << K.Why;
    EXPECT_EQ(gFake.HeldAtEnd, K.Status == 0) << K.Why << ": a finished file keeps the hold to the end";
  }
}

TEST(InProcessRun, WithAHeaderBothFilesTakeTheirNamesTogetherOrNeitherIsNew) {
  // The two are closed before either is renamed, under the lock on their
  // folder that another run may hold; the mesh goes first, and a header
  // that cannot follow it takes it back: a new name removed, an earlier
  // file swapped back (or, where there is no swap, renamed back over it
  // from the second name kept for it meanwhile), the same entry, Index and
  // all. Where neither can be made (FAT), or the swap or rename back fails,
  // a complete file is kept rather than none, and the line says what is
  // where: the new one in place, the earlier one hidden beside it.
  const std::string Source = READFILE(TESTDATA_DIR "/radius1-bands2-external.c");
  const std::string Header = READFILE(TESTDATA_DIR "/radius1-bands2.h");
  const std::string Busy = "Device or resource busy";
  const std::string Kept = "; the earlier file is kept\n";
  const std::string StaysNew = "; the earlier file is kept; 'm.c' is the new mesh";
  struct Case {
    bool EarlierMesh, EarlierHeader;
    std::function<void()> Setup;
    FakeEnd End;
    int Status;
    std::string Err, Mesh, Head;
    std::vector<std::string> Paths;  // "<hidden>" for a hidden name, in the line too
    const char *Why;
  } Cases[] = {
      {true, true, [&] { gFake.RenameFails = Busy, gFake.RenameFailsAt = {1}; }, kFakeExited, 1,
       "spheregen: cannot put 'm.h' in place: " + Busy + Kept, "earlier", "earlier", {"m.c", "m.h"},
       "the header's rename fails: the mesh's earlier file is swapped back"},
      {true, true, [&] { gFake.RenameFails = Busy, gFake.RenameFailsAt = {1}, gFake.NoSwap = true; }, kFakeExited, 1,
       "spheregen: cannot put 'm.h' in place: " + Busy + Kept, "earlier", "earlier", {"m.c", "m.h"},
       "and with no swap, renamed back from its second name"},
      {false, true, [&] { gFake.RenameFails = Busy, gFake.RenameFailsAt = {1}; }, kFakeExited, 1,
       "spheregen: cannot put 'm.h' in place: " + Busy + Kept, "<missing>", "earlier", {"m.h"},
       "and a new mesh is removed"},
      {false, true, [&] { gFake.RenameFails = Busy, gFake.RenameFailsAt = {1}, gFake.CannotRemove = "m.c"; },
       kFakeExited, 1, "spheregen: cannot put 'm.h' in place: " + Busy + StaysNew + "\n", Source, "earlier", {"m.c", "m.h"},
       "a new mesh that cannot be removed stays, and the line says so"},
      {false, false, [&] { gFake.RenameFails = Busy, gFake.RenameFailsAt = {1}; }, kFakeExited, 1,
       "spheregen: cannot put 'm.h' in place: " + Busy + "\n", "<missing>", "<missing>", {}, "neither made"},
      {true, true, [&] { gFake.RenameFails = Busy, gFake.RenameFailsAt = {0}; }, kFakeExited, 1,
       "spheregen: cannot put 'm.c' in place: " + Busy + Kept, "earlier", "earlier", {"m.c", "m.h"},
       "the mesh's rename fails: the header is not renamed"},
      {true, true,
       [&] { gFake.RenameFails = Busy, gFake.RenameFailsAt = {1}, gFake.LinkFails = "Operation not permitted"; },
       kFakeExited, 1, "spheregen: cannot put 'm.h' in place: " + Busy + Kept, "earlier", "earlier", {"m.c", "m.h"},
       "a swap needs no second name"},
      {true, true,
       [&] {
         gFake.RenameFails = Busy, gFake.RenameFailsAt = {1}, gFake.LinkFails = "Operation not permitted",
         gFake.NoSwap = true;
       },
       kFakeExited, 1, "spheregen: cannot put 'm.h' in place: " + Busy + StaysNew + ", and its earlier file could not be kept\n",
       Source, "earlier", {"m.c", "m.h"}, "neither a swap nor a second name: the new mesh stays, and the line says so"},
      {true, true, [&] { gFake.RenameFails = Busy, gFake.RenameFailsAt = {1, 2}; }, kFakeExited, 1,
       "spheregen: cannot put 'm.h' in place: " + Busy + StaysNew + ", and its earlier file is '<hidden>' beside it\n", Source,
       "earlier", {"<hidden>", "m.c", "m.h"}, "the swap back fails too: the earlier mesh stays beside the new, named"},
      {true, true, [&] { gFake.RenameFails = Busy, gFake.RenameFailsAt = {1, 2}, gFake.NoSwap = true; }, kFakeExited, 1,
       "spheregen: cannot put 'm.h' in place: " + Busy + StaysNew + ", and its earlier file is '<hidden>' beside it\n", Source,
       "earlier", {"<hidden>", "m.c", "m.h"}, "so does the rename back from its second name"},
      {true, true, [] { gFake.LockBusy = true; }, kFakeExited, 1,
       "spheregen: cannot put 'm.c' in place: another run held its folder for 30 seconds" + Kept, "earlier", "earlier",
       {"m.c", "m.h"}, "another run holds the folder all the wait: neither is renamed"},
      {true, true, [] { gFake.SignalAtRename = true; }, kFakeExited, 0, "", Source, Header, {"m.c", "m.h"},
       "a signal at the first rename waits for both, and the run ends 0"},
      {true, true, [&] { gFake.SignalAtRename = true, gFake.RenameFails = Busy, gFake.RenameFailsAt = {1}; },
       kFakeSignalled, 143, "", "earlier", "earlier", {"m.c", "m.h"},
       "a signal and a failed second rename: the mesh put back, then the signal ends the run"},
      {true, true, [] { gFake.SignalAtFileBytes = 1; }, kFakeSignalled, 143, "", "earlier", "earlier", {"m.c", "m.h"},
       "a signal mid-write"},
      {true, true, [] { gFake.FileLimit = 100; }, kFakeExited, 1,
       "spheregen: writing 'm.c': " + std::string(std::strerror(EFBIG)) + "\n", "earlier",
       "earlier", {"m.c", "m.h"}, "the mesh's write fails"},
  };
  for (const Case &K : Cases) {
    THROUGHPIPE("");
    if (K.EarlierMesh) FAKEPUT("m.c", "earlier");
    if (K.EarlierHeader) FAKEPUT("m.h", "earlier");
    const unsigned long long Index = K.EarlierMesh ? FAKEENTRY("m.c")->Index : 0;
    K.Setup();
    EXPECT_EQ(FAKESPHEREGEN(CASEHEADERARGS("m.c", "m.h")), K.End) << K.Why;
    EXPECT_EQ(gFake.Status, K.Status) << K.Why;
    EXPECT_EQ(FAKEREAD("m.c"), K.Mesh) << K.Why;
    EXPECT_EQ(FAKEREAD("m.h"), K.Head) << K.Why;
    std::vector<std::string> Paths;
    std::string Err = gFake.Err;
    for (const std::string &Path : FAKEPATHS()) {
      // What is left hidden is only ever the earlier mesh.
      if (Path[0] == '.') {
        EXPECT_EQ(FAKEREAD(Path), "earlier") << K.Why;
        EXPECT_EQ(FAKEENTRY(Path)->Index, Index) << K.Why;
        Err = REPLACEALL(Err, "'" + Path + "'", "'<hidden>'");
      }
      Paths.push_back(Path[0] == '.' ? "<hidden>" : Path);
    }
    EXPECT_EQ(Err, K.Err) << K.Why;
    std::sort(Paths.begin(), Paths.end());
    EXPECT_EQ(Paths, K.Paths) << K.Why;
    EXPECT_EQ(gFake.UnlockedRenames, 0) << K.Why << ": both renames, and a take-back, under the lock";
    EXPECT_FALSE(gFake.LockedWhileHeld) << K.Why << ": the wait for the lock lets a signal end it";
    if (K.Mesh == "earlier") {
      EXPECT_EQ(FAKEENTRY("m.c")->Index, Index) << K.Why << ": the earlier file itself";
    }
    EXPECT_FALSE(gFake.HeldTwice) << K.Why;
  }
  // A run without a header after one with it (the fuzz targets run many in
  // one process) writes its file alone: nothing of the header is left over.
  THROUGHPIPE("");
  EXPECT_EQ(FAKESPHEREGEN({"-r", "1", "-b", "2", "-d", "test", "-o", "m.c"}), kFakeExited);
  EXPECT_EQ(gFake.Status, 0) << gFake.Err;
  EXPECT_EQ(FAKEPATHS(), std::vector<std::string>{"m.c"});
  EXPECT_EQ(FAKEREAD("m.c"), READFILE(TESTDATA_DIR "/radius1-bands2.c"));
}

TEST(InProcessRun, APairTakesTheLockOnEachOfItsFoldersOnceAndAFileAloneTakesNone) {
  // Two renames are one step to every other run's pair: the lock on the
  // folder of each, once for a folder they share, held across both. One
  // file renamed alone (no header, or a header written in place) is put in
  // place as ever, with no lock to wait for.
  struct Case {
    std::vector<std::string> Args;
    int Locks;
    const char *Why;
  } Cases[] = {
      {CASEHEADERARGS("m.c", "m.h"), 1, "a mesh and its header in one folder"},
      {CASEHEADERARGS("m.c", "sub/m.h"), 2, "in two folders"},
      {CASEARGS("m.c"), 0, "a mesh alone"},
      {CASEHEADERARGS("m.c", "dev"), 0, "a header written in place, on a device"},
  };
  for (const Case &K : Cases) {
    THROUGHPIPE("");
    FAKEPUT("sub", "", kFakeDirectory);
    FAKEPUT("dev", "", kFakeDeviceFile);
    EXPECT_EQ(FAKESPHEREGEN(K.Args), kFakeExited) << K.Why;
    EXPECT_EQ(gFake.Status, 0) << K.Why << gFake.Err;
    EXPECT_EQ(gFake.Locks, K.Locks) << K.Why;
    EXPECT_EQ(gFake.LocksHeld, 0) << K.Why << ": let go once both are in place";
    EXPECT_EQ(gFake.UnlockedRenames, K.Locks > 0 ? 0 : gFake.Renames) << K.Why;
  }
}

TEST(InProcessRun, AFailedCloseFailsTheRunAndPutsNothingInPlace) {
  // A close can be the first to tell of a lost write (EIO on a network or
  // removable disk): the mesh may not be whole, so the run fails as a write
  // does, and the earlier file stays.
  struct Case {
    std::function<void()> Setup;
    std::vector<std::string> Paths;
    std::string Holds;
    const char *Why;
  } Cases[] = {
      {[] {}, {}, "<missing>", "a new name: no file made"},
      {[] { FAKEPUT("m.c", "earlier"); }, {"m.c"}, "earlier", "an earlier file: kept"},
  };
  for (const Case &K : Cases) {
    THROUGHPIPE("");
    K.Setup();
    gFake.CloseFails = "Input/output error";
    EXPECT_EQ(FAKESPHEREGEN(CASEARGS("m.c")), kFakeExited) << K.Why;
    EXPECT_EQ(gFake.Status, 1) << K.Why;
    EXPECT_EQ(gFake.Err, "spheregen: writing 'm.c': Input/output error\n") << K.Why;
    EXPECT_EQ(FAKEPATHS(), K.Paths) << K.Why;
    EXPECT_EQ(FAKEREAD("m.c"), K.Holds) << K.Why;
  }
}

TEST(InProcessRun, LongPrefixedLinesAreWholeWhereverTheOutputBufferEnds) {
  // The longest lines a file has: a prefix of up to 126 bytes in every
  // face's name, const, face numbers and indices of five digits (from 71
  // bands on; 100 make 20000 faces). Lines are formatted straight into room
  // reserved in the output buffer, a run of them at once: one that writes
  // more than it reserved goes past the buffer where a run meets its end,
  // which the sanitizer build stops at. Each prefix length gives the runs
  // another length, and so another place where they meet it. Each file is
  // the one without a prefix, with the prefix before each of its names.
  THROUGHPIPE("");
  FAKESPHEREGEN({"-r", "-32767", "-b", "100", "-o", "m.c", "--const", "-d", "d"});
  ASSERT_EQ(gFake.Status, 0) << gFake.Err;
  const size_t Bare = FAKEENTRY("m.c")->Bytes.size();
  // NUM_FACES, NUM_VERTS, Verts, each face twice, VertNumList, VertsInFace.
  const size_t Names = 5 + 2 * 20000;
  for (size_t Len = 1; Len <= 126; Len++) {
    THROUGHPIPE("");
    const std::string Prefix(Len, 'P');
    FAKESPHEREGEN({"-r", "-32767", "-b", "100", "-o", "m.c", "--const", "-p", Prefix, "-d", "d"});
    ASSERT_EQ(gFake.Status, 0) << Len << ": " << gFake.Err;
    const std::string_view File = FAKEENTRY("m.c")->Bytes;
    EXPECT_EQ(File.size(), Bare + Len * Names) << "prefix of " << Len << " bytes";
    EXPECT_NE(File.find("\r\nstatic const int " + Prefix + "Face19999[] = {"), std::string::npos) << Len;
  }
}

TEST(InProcessRun, TheReasonLineIsWholeAndShowsNoControlAsItIs) {
  // Each name as it is shown: C0 and DEL in caret form, C1 characters and
  // bytes of no UTF-8 character escaped byte by byte, every other character
  // as it is, and never a line cut short.
  struct Case {
    std::string Name, Shown;
    const char *Why;
  } Cases[] = {
      {std::string(600, 'a'), std::string(600, 'a'), "a name longer than any buffer of the line"},
      {std::string(300, '\x01'), REPEAT("^A", 300), "300 control bytes, each two columns"},
      {"\x1b[2J\x7f\t", "^[[2J^?^I", "ESC, DEL and Tab"},
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J", "CSI as a C1 character"},
      {"\x9b" "2J", "\\x9b2J", "CSI as a bare byte"},
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9f\xc2\xa0", "the C1 range's ends, and the first character past it"},
      {"\xc3\xa9\xe2\x82\xac" + kThumb, "\xc3\xa9\xe2\x82\xac" + kThumb, "text of two, three and four bytes, as it is"},
      {"\xc0\x9b\xe0\x82\x9b", "\\xc0\\x9b\\xe0\\x82\\x9b", "overlong forms of CSI"},
      {"\xed\xa0\x80\xf4\x90\x80\x80", "\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80", "a surrogate, and past U+10FFFF"},
      {"\xe2\x82", "\\xe2\\x82", "a character cut short at the name's end"},
  };
  for (const Case &K : Cases) {
    THROUGHPIPE("");
    FAKESPHEREGEN({"-r", "1", "-b", "2", "-o", "no/" + K.Name, "-d", "d"});
    EXPECT_EQ(gFake.Status, 1) << K.Why;
    EXPECT_EQ(gFake.Err, "spheregen: cannot create 'no/" + K.Shown + "': " + std::strerror(ENOENT) + "\n") << K.Why;
  }
}

TEST(InProcessRun, ARegularStandardInputIsReadAheadAndGivenBackAfterTheLastAnswer) {
  // Read ahead in blocks, it is set back to just after the description's
  // line: the next reader starts there, whatever the run's end.
  const std::string Rest = "the next reader's\n";
  for (const std::string &Answers : {ANSWERS(1, 2, "m.c", "d"), ANSWERS(1, 2, "no/m.c", "d"), std::string("1\nx\n")}) {
    FAKERESET();
    gFake.Stdin = kFakeFile;
    gFake.Input = Answers + Rest;
    FAKESPHEREGEN();
    EXPECT_EQ(gFake.End, kFakeExited) << Answers;
    EXPECT_EQ(gFake.Input.substr(gFake.InputPos), Rest) << Answers;
  }
}

TEST(InProcessRun, AtTheTerminalTheKeysInterruptStopOrHangUpTheRun) {
  // Ctrl-C at a number prompt interrupts; Ctrl-Z stops the run and, once
  // continued, the line is drawn afresh on a row of its own; keys that run
  // out are a terminal gone away. Each gives the terminal back, and leaves
  // no file.
  struct Case {
    std::string Keys;
    FakeEnd End;
    int Status, Stops;
    const char *Why;
  } Cases[] = {
      {"1\r\x03", kFakeInterrupted, 130, 0, "Ctrl-C"},
      {"1\r2\x1a\r", kFakeHungup, 129, 1, "Ctrl-Z, then the keys run out at the name"},
      {"1\r2\r" + kRi + ".c\rd\r", kFakeExited, 0, 0, "the whole dialogue"},
  };
  for (const Case &K : Cases) {
    ATTERMINAL(K.Keys);
    EXPECT_EQ(FAKESPHEREGEN(), K.End) << K.Why;
    EXPECT_EQ(gFake.Status, K.Status) << K.Why;
    EXPECT_EQ(gFake.Stops, K.Stops) << K.Why;
    EXPECT_FALSE(gFake.TerminalHeld) << K.Why;
    EXPECT_EQ(FAKEPATHS(), K.Status == 0 ? std::vector<std::string>{kRi + ".c"} : std::vector<std::string>{}) << K.Why;
  }
  // The stop's redraw: the prompt and the line again, after a clear.
  ATTERMINAL("1\r2\x1a" "3\rm.c\rd\r");
  EXPECT_EQ(FAKESPHEREGEN(), kFakeExited);
  EXPECT_EQ(gFake.Status, 0);
  EXPECT_NE(gFake.Screen.find("Bands: 2\r\x1b[JBands: 23\r\n"), std::string::npos) << gFake.Screen;
  EXPECT_EQ(VTSCREEN(gFake.Screen), "Radius: 1\nBands: 23\nOutput file: m.c\nBrief description: d");
}

TEST(InProcessRun, EveryWayOutGivesTheTerminalBackThenRemovesTheUnfinishedFileThenEnds) {
  // The platform's ways out, taken while the terminal is in the tool's mode
  // and a file is half written: the shell gets its terminal back first,
  // however long the rest takes, and the earlier file is left as it was.
  struct Case {
    std::function<void()> WayOut;
    FakeEnd End;
    int Status;
    const char *Why;
  } Cases[] = {
      {[] { PLATFORMEXIT(1); }, kFakeExited, 1, "an exit"},
      {[] { PLATFORMINTERRUPT(); }, kFakeInterrupted, 130, "an interrupt"},
      {[] { PLATFORMABORT(3); }, kFakeAborted, 3, "an abort"},
      {[] {
         unsigned char Byte = 0;
         PLATFORMREADBYTE(&Byte, -1);
       },
       kFakeHungup, 129, "a terminal that went away"},
  };
  for (const Case &K : Cases) {
    FAKERESET();
    gFake.Stdin = kFakeTerminal;
    FAKEPUT("m.c", "earlier");
    bool Created = false;
    FAKERUN([&] {
      PLATFORMSTART(true);
      Created = PLATFORMCREATEFILE(kPlatformFile, "m.c") && PLATFORMWRITE(kPlatformFile, "new", 3);
      K.WayOut();
    });
    ASSERT_TRUE(Created) << K.Why;
    EXPECT_EQ(gFake.End, K.End) << K.Why;
    EXPECT_EQ(gFake.Status, K.Status) << K.Why;
    EXPECT_EQ(gFake.Created.size(), 1u) << K.Why << ": a file beside the name was begun";
    EXPECT_EQ(FAKEPATHS(), std::vector<std::string>{"m.c"}) << K.Why;
    EXPECT_EQ(FAKEREAD("m.c"), "earlier") << K.Why;
    EXPECT_FALSE(gFake.TerminalHeld) << K.Why;
    EXPECT_FALSE(gFake.RemovedWhileTerminalHeld) << K.Why << ": the terminal is given back first";
    EXPECT_FALSE(gFake.HeldTwice) << K.Why;
  }
}

// Standard error's bytes as its terminal shows them, LF as CR LF.
std::string ONERRTERMINAL(const std::string &Err) { return VTSCREEN(REPLACEALL(Err, "\n", "\r\n")); }

// A run of Radius 30000, Bands 127 (3.4 MB, 13 flushes of the file's
// buffer), set up by Setup over a fresh fake, with its files' writes taking
// Ms milliseconds each.
struct ProgressRun {
  std::string Err, Screen, Out, File;
  FakeEnd End;
  int Status;
};
ProgressRun RUNWITHCLOCK(const std::function<void()> &Setup, const std::vector<std::string> &Args,
                         unsigned long long Ms) {
  FAKERESET();
  Setup();
  gFake.MsPerFileWrite = Ms;
  const FakeEnd End = FAKESPHEREGEN(Args);
  return {gFake.Err, gFake.Screen, gFake.Out, FAKEREAD("m.c"), End, gFake.Status};
}

TEST(InProcessProgress, ALongWriteShowsHowFarItIsOnlyWhereItMeetsNoOtherLine) {
  const std::vector<std::string> Given = {"-r", "30000", "-b", "127", "-o", "m.c", "-d", "d"};
  const std::vector<std::string> ToStdout = {"-r", "30000", "-b", "127", "-o", "-", "-d", "d"};
  struct Case {
    std::function<void()> Setup;
    std::vector<std::string> Args;
    unsigned long long Ms;
    bool Shown;
    const char *Why;
  } Cases[] = {
      {[] { gFake.Stderr = kFakeTerminal; }, Given, 200, true, "nothing asked, standard error a terminal"},
      {[] {
         gFake.Stdin = gFake.Stdout = gFake.Stderr = kFakeTerminal;
         gFake.Input = "30000\r127\rm.c\rd\r";
       },
       {}, 200, true, "the dialogue typed at the same terminal"},
      {[] {
         gFake.Stdin = gFake.Stderr = kFakeTerminal;
         gFake.Input = "30000\r127\rd\r";
       },
       {"-o", "-"}, 200, true, "the mesh into a pipe, the dialogue on standard error"},
      {[] {}, Given, 200, false, "standard error a pipe"},
      {[] {
         gFake.Stderr = kFakeTerminal;
         gFake.Background = true;
       },
       Given, 200, false, "in the background: it would cross the shell's line"},
      {[] { gFake.Stdout = gFake.Stderr = kFakeTerminal; }, ToStdout, 200, false,
       "the mesh on the same terminal: it would cross the mesh's lines"},
      {[] {
         gFake.Stdin = gFake.Stderr = kFakeTerminal;
         gFake.Input = "30000\r127\rm.c\rd\r";
       },
       {}, 200, false, "standard output elsewhere: the echo's row is left unended"},
      {[] {
         gFake.Stdout = gFake.Stderr = kFakeTerminal;
         gFake.Input = "30000\n127\n";
       },
       {"-o", "m.c", "-d", "d"}, 200, false, "the prompts' row on the terminal is left unended"},
      {[] { gFake.Stderr = kFakeTerminal; }, Given, 50, false, "a write of less than a second"},
  };
  for (const Case &K : Cases) {
    const ProgressRun Slow = RUNWITHCLOCK(K.Setup, K.Args, K.Ms);
    const ProgressRun Quick = RUNWITHCLOCK(K.Setup, K.Args, 0);
    ASSERT_EQ(Slow.End, kFakeExited) << K.Why;
    EXPECT_EQ(Slow.Status, 0) << K.Why;
    EXPECT_EQ(Quick.Status, 0) << K.Why;
    EXPECT_EQ(Slow.File, Quick.File) << K.Why;
    EXPECT_EQ(Slow.Out, Quick.Out) << K.Why;
    // The screen ends as it does without it, the cursor where it was.
    EXPECT_EQ(ONERRTERMINAL(Slow.Err + "#"), ONERRTERMINAL(Quick.Err + "#")) << K.Why;
    EXPECT_EQ(VTSCREEN(Slow.Screen + "#"), VTSCREEN(Quick.Screen + "#")) << K.Why;
    const std::vector<int> Drawn = PERCENTSSHOWN(Slow.Err);
    if (!K.Shown) {
      EXPECT_EQ(Slow.Err, Quick.Err) << K.Why << ": nothing of it";
      continue;
    }
    ASSERT_GE(Drawn.size(), 3u) << K.Why << "\n" << Slow.Err;
    for (size_t i = 1; i < Drawn.size(); i++) EXPECT_LT(Drawn[i - 1], Drawn[i]) << K.Why << ": never back, never again";
    EXPECT_LE(Drawn.back(), 100) << K.Why;
    // Seen while it stands: at the last draw it is the last row, alone.
    const std::string Last = "spheregen: " + std::to_string(Drawn.back()) + "%";
    const std::string AtLast = ONERRTERMINAL(Slow.Err.substr(0, Slow.Err.rfind(Last) + Last.size()));
    EXPECT_EQ(AtLast.substr(AtLast.rfind('\n') + 1), Last) << K.Why;
  }
}

TEST(InProcessProgress, EveryLineTheLatticesWriteIsCountedOnceSoItEndsAtTheTotal) {
  // Each count where the lattice's formulas wrap or give none: a count
  // that fell short would never reach 100, one over it would reach it early.
  for (int Bands : {-32768, -3, 1, 2, 3, 127, 128, 200, 16384, 20000}) {
    FAKEGENERATE(1, Bands);
    EXPECT_EQ(gLatticeLinesDone, LATTICELINES(static_cast<int16_t>(Bands))) << Bands;
  }
}

TEST(InProcessProgress, EveryWayOutErasesItBeforeAnythingElseIsShown) {
  struct Case {
    std::function<void()> Setup;
    FakeEnd End;
    std::string Line;
    const char *Why;
  } Cases[] = {
      {[] { gFake.FileLimit = 3000000; }, kFakeExited, "spheregen: writing 'm.c': " + std::string(std::strerror(EFBIG)),
       "a write that fails"},
      {[] { gFake.SignalAtFileBytes = 3000000; }, kFakeSignalled, "", "a signal"},
      {[] { gFake.RenameFails = std::strerror(EBUSY); }, kFakeExited,
       "spheregen: cannot put 'm.c' in place: " + std::string(std::strerror(EBUSY)), "a rename that fails"},
  };
  for (const Case &K : Cases) {
    const ProgressRun Run = RUNWITHCLOCK(
        [&K] {
          gFake.Stderr = kFakeTerminal;
          K.Setup();
        },
        {"-r", "30000", "-b", "127", "-o", "m.c", "-d", "d"}, 200);
    EXPECT_EQ(Run.End, K.End) << K.Why;
    EXPECT_FALSE(PERCENTSSHOWN(Run.Err).empty()) << K.Why;
    EXPECT_EQ(ONERRTERMINAL(Run.Err + "#"), K.Line.empty() ? "#" : K.Line + "\n#") << K.Why;
    EXPECT_FALSE(gFake.HeldTwice) << K.Why;
  }
  // Bands 0 stops before the first line is written, however slow the disk:
  // its two lines alone.
  const ProgressRun Stopped = RUNWITHCLOCK(
      [] {
        gFake.Stderr = kFakeTerminal;
        gFake.Input = "0\n";
      },
      {"-r", "30000", "-o", "m.c", "-d", "d"}, 2000);
  EXPECT_EQ(Stopped.End, kFakeAborted);
  EXPECT_EQ(Stopped.Err, kFpError);
}

}  // namespace
