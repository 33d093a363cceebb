#include "sync/event_resources.h"

#include <gtest/gtest.h>

#include "host/common/command_line.h"

namespace qm {
namespace {

std::string Calendar(const std::string& stamp, const std::string& summary) {
  return "BEGIN:VCALENDAR\r\nPRODID:-//Quillmark//Quillmark 1//EN\r\nVERSION:2.0\r\n"
         "X-WR-CALNAME:All birthdays (family)\r\n"
         "BEGIN:VEVENT\r\nUID:birthday-1-00@quillmark\r\nDTSTAMP:" +
         stamp + "\r\nDTSTART;VALUE=DATE:19500312\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:" + summary +
         "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nDESCRIPTION:x\r\nEND:VALARM\r\n"
         "END:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:wedding-1-00@quillmark\r\nDTSTAMP:" +
         stamp +
         "\r\nDTSTART;VALUE=DATE:19700601\r\nSUMMARY:Wedding\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
}

TEST(EventResourcesTest, OneMarkedCalendarObjectPerEvent) {
  const SplitCalendar split = SplitIntoEvents(Calendar("20260101T000000Z", "Birthday: Anna"));
  EXPECT_EQ(split.calendarName, "All birthdays (family)");
  ASSERT_EQ(split.events.size(), 2u);
  const EventResource& first = split.events[0];
  EXPECT_EQ(first.uid, "birthday-1-00@quillmark");
  EXPECT_EQ(first.summary, "Birthday: Anna");
  EXPECT_NE(first.text.find("BEGIN:VCALENDAR"), std::string::npos);
  EXPECT_NE(first.text.find("X-QUILLMARK-SYNC:All birthdays (family)"), std::string::npos);
  EXPECT_NE(first.text.find("BEGIN:VALARM"), std::string::npos);
  EXPECT_EQ(first.text.find("wedding-1"), std::string::npos);
  // What sync wrote reads back as ours, with the same content.
  const StoredEvent stored = ReadStoredEvent(first.text);
  EXPECT_TRUE(stored.readable);
  EXPECT_TRUE(stored.marked);
  EXPECT_EQ(stored.content, first.content);
}

TEST(EventResourcesTest, TheContentIsWhatAReaderShows) {
  const std::string base = SplitIntoEvents(Calendar("20260101T000000Z", "A")).events[0].content;
  // Another stamp (the tree's files touched) is the same content.
  EXPECT_EQ(SplitIntoEvents(Calendar("20270101T000000Z", "A")).events[0].content, base);
  EXPECT_NE(SplitIntoEvents(Calendar("20260101T000000Z", "B")).events[0].content, base);
  // A client's bookkeeping and another order of the lines change nothing.
  const std::string rewritten =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
      "SUMMARY:A\r\nRRULE:FREQ=YEARLY\r\nDTSTART;VALUE=DATE:19500312\r\nUID:birthday-1-00@"
      "quillmark\r\n"
      "SEQUENCE:3\r\nLAST-MODIFIED:20260505T101010Z\r\nX-MOZ-LASTACK:20260505T101010Z\r\n"
      "BEGIN:VALARM\r\nTRIGGER:-P1D\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\n"
      "ACKNOWLEDGED:20260505T101010Z\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const StoredEvent stored = ReadStoredEvent(rewritten);
  EXPECT_FALSE(stored.marked);
  EXPECT_EQ(stored.content, base);
  EXPECT_FALSE(ReadStoredEvent("not a calendar").readable);
}

TEST(EventResourcesTest, AnUnreadableCalendarFails) {
  EXPECT_THROW(SplitIntoEvents("BEGIN:VCARD\r\nEND:VCARD\r\n"), CommandFailure);
}

}  // namespace
}  // namespace qm
