// The dialogue's own texts, word for word, for every test and fuzz target
// that waits for them or expects them: each prompt, all that a run answered
// through a pipe writes on standard output, and the abnormal end's lines.
#ifndef TESTS_DIALOGUETEXT_H
#define TESTS_DIALOGUETEXT_H

#include <string>

inline const std::string kRadiusPrompt = "Radius: ";
inline const std::string kBandsPrompt = "Bands: ";
inline const std::string kNamePrompt = "Output file: ";
inline const std::string kDescriptionPrompt = "Brief description: ";
// In the order asked.
inline const std::string kPrompts[] = {kRadiusPrompt, kBandsPrompt, kNamePrompt, kDescriptionPrompt};

// The four prompts answered through a pipe: nothing is echoed, and the
// description's prompt and the end each start a line, as the name's Enter
// does at a terminal.
inline const std::string kDialogueOut = kRadiusPrompt + kBandsPrompt + kNamePrompt + "\n" + kDescriptionPrompt + "\n";

// The two lines on standard error of the run that Bands 0 stops.
inline const std::string kFpError = "Floating point error: Divide by 0.\nAbnormal program termination\n";

#endif
