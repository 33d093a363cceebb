// quillmark-calendar, the wall calendar: quillmark runs it in its place for "quillmark calendar
// ..." (app/quillmark_main.cc), so that only this executable loads the drawing and printing
// libraries the calendar uses.
#include <string>
#include <vector>

#include "app/message_catalogs.h"
#include "calendar/calendar_command.h"

int main(int argc, char** argv) {
  qm::UseProgramMessageCatalogs(QUILLMARK_LOCALE_DIRECTORY);
  // argv[1] is "calendar", the command's name, as quillmark was given it.
  return qm::RunCalendarOnStandardStreams(std::vector<std::string>(argv + 1, argv + argc));
}
