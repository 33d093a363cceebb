// The options of whom a command's list keeps and whom its words are for
// (family/people_choice.h), the same for every command that makes a list:
//   --home PERSON  --relatives N  --descendants  --ancestors  --surname NAME  --no-relations
// and how much of a GEDCOM file's warnings is shown: --warnings all|first
#pragma once

#include <getopt.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "family/people_choice.h"

namespace qm {

// A command's long options with these after them, ended as getopt_long wants.
std::vector<option> WithPeopleOptions(std::initializer_list<option> own);
// Takes the option of getopt's code into choice; false when the code is none of these.
bool PeopleOption(int code, const char* value, PeopleChoice& choice);
// A family filter without --home: UsageError.
void CheckPeopleChoice(const PeopleChoice& choice);
// The options' lines of --help, their descriptions from column on.
std::string PeopleOptionsHelp(size_t column);
// A command's --help with these options' lines before its "-h, --help" line.
std::string HelpWithPeopleOptions(const char* help, size_t column);

}  // namespace qm
