// The words the commands and the calendar write, in the language of LC_MESSAGES, through
// gettext's catalog "quillmark" (po/LANG.po, built into DIR/LANG/LC_MESSAGES/quillmark.mo).
// A text is marked Tr("...") where it is used, or N_("...") in a table and given to Tr where
// it is used; xgettext finds them all (po/CMakeLists.txt). Without a catalog for the language, or
// in the C locale, every text is its English self. The interactive program's texts are never here.
#pragma once

#include <string>

// Mark a table's text, or a table's singular and plural, for the catalog; Tr and TrPlural
// translate them where they are used.
#define N_(text) text
#define N_PLURAL(singular, plural) singular, plural

namespace qm {

// text in the language of LC_MESSAGES.
const char* Tr(const char* text) __attribute__((format_arg(1)));
// The form of singular or plural that the language uses for count.
const char* TrPlural(const char* singular, const char* plural, unsigned long count)
    __attribute__((format_arg(1))) __attribute__((format_arg(2)));

// A text whose translation depends on more than its English words (a cousin is "Cousin" or
// "Cousine" in German): context tells them apart, as msgctxt does in the catalog.
#define TrContext(context, text) ::qm::TrInContext(context "\004" text, text)
const char* TrInContext(const char* contextAndText, const char* text)
    __attribute__((format_arg(2)));

// printf into a string; a translation may take the arguments in its own order ("%2$s").
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Takes LC_MESSAGES from the environment, or the locale named (only LC_MESSAGES: numbers,
// letters and times keep their own settings), and finds the catalogs in directory, giving their
// words in UTF-8 whatever the locale's character set. False when the locale named is not
// installed (the language is then unchanged). Call it before the first word is written: the
// words are looked up once.
bool UseMessageCatalogs(const std::string& directory, const char* locale = "");

// A file name as a command line to copy takes it: as it is when the shell reads nothing in it,
// else in single quotes ("my tree.ged" is 'my tree.ged').
std::string ShellWord(const std::string& name);

}  // namespace qm
