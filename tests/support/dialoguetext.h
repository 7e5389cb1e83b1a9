// The dialogue's own texts, word for word, for every test and fuzz target
// that waits for them or expects them: each prompt, and all that a run
// answered through a pipe writes on standard output.
#ifndef TESTS_DIALOGUETEXT_H
#define TESTS_DIALOGUETEXT_H

#include <string>

inline const std::string RADIUSPROMPT = "Radius: ";
inline const std::string BANDSPROMPT = "Bands: ";
inline const std::string NAMEPROMPT = "Output file: ";
inline const std::string DESCRIPTIONPROMPT = "Brief description: ";
// In the order asked.
inline const std::string PROMPTS[] = {RADIUSPROMPT, BANDSPROMPT, NAMEPROMPT, DESCRIPTIONPROMPT};

// The four prompts answered through a pipe: nothing is echoed, and the
// description's prompt and the end each start a line, as the name's Enter
// does at a terminal.
inline const std::string DIALOGUEOUT = RADIUSPROMPT + BANDSPROMPT + NAMEPROMPT + "\n" + DESCRIPTIONPROMPT + "\n";

#endif
