// The operand, the database read into memory and the list made from it.
#include "family/database/database_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "family/database/database_output.h"
#include "family/gedcom/chosen_people.h"
#include "family/gedcom/gedcom_source.h"
#include "family/name_folding.h"
#include "family/paf/database_in_memory.h"
#include "family/paf/paf_source.h"
#include "host/common/command_line.h"
#include "host/common/words.h"
#include "platform/run_error.h"

namespace qm {

namespace {

// Whether the entry's person, or either spouse, has one of the surnames asked for.
std::function<bool(const FamilyEntry&)> SurnameTest(const PeopleChoice& choice) {
  std::vector<std::string> wanted;
  for (const std::string& surname : choice.surnames) wanted.push_back(FoldedName(surname));
  return [wanted](const FamilyEntry& entry) {
    for (const FamilyMember& member : entry.people) {
      if (member.rin == 0) continue;
      const std::string surname = FoldedName(member.surname);
      if (std::find(wanted.begin(), wanted.end(), surname) != wanted.end()) return true;
    }
    return false;
  };
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
  if (name.size() <= end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[name.size() - end.size() + i]);
    if (std::tolower(c) != end[i]) return false;
  }
  return true;
}

// A directory whose PAF database cannot be read, as it holds none (no INDIV2.DAT in any letter
// case) but GEDCOM files: the run ends with their names and the command that reads the first,
// the directory as given. Otherwise the reading's own failure says what failed.
void NameGedcomFilesInstead(HostFileSystem& files, const DatabasePath& database) {
  std::vector<HostFileSystem::DirectoryEntry> entries;
  if (database.IsGedcom() || files.ListDirectory(database.path, entries)) return;
  std::vector<std::string> gedcomFiles;
  for (const HostFileSystem::DirectoryEntry& entry : entries) {
    if (IsDatabaseFileName(entry.name)) return;
    if (!entry.isDirectory && entry.name[0] != '.' && EndsWithIgnoringCase(entry.name, ".ged")) {
      gedcomFiles.push_back(entry.name);
    }
  }
  if (gedcomFiles.empty()) return;
  std::sort(gedcomFiles.begin(), gedcomFiles.end());
  std::string names;
  for (const std::string& name : gedcomFiles) names += (names.empty() ? "" : ", ") + name;
  const std::string& given = database.Shown();
  const std::string first = given + (given.back() == '/' ? "" : "/") + gedcomFiles.front();
  const std::string command = database.command.empty() ? "export" : database.command;
  throw CommandFailure(Format(Tr("no PAF database in %s; it holds %s: quillmark %s %s"),
                              given.c_str(), names.c_str(), command.c_str(),
                              ShellWord(first).c_str()));
}

}  // namespace

DatabasePath FindDatabase(const std::string& given) {
  std::error_code error;
  const bool isDirectory = !given.empty() && std::filesystem::is_directory(given, error);
  if (!isDirectory && (given.empty() || !std::filesystem::is_regular_file(given, error))) {
    // Something that is there but neither: said for what it is, and never opened (a FIFO's
    // open would wait for a writer).
    const std::filesystem::file_type type = given.empty()
                                                ? std::filesystem::file_type::not_found
                                                : std::filesystem::status(given, error).type();
    const char* what =
        type == std::filesystem::file_type::fifo     ? "a FIFO"
        : type == std::filesystem::file_type::socket ? "a socket"
        : type == std::filesystem::file_type::block || type == std::filesystem::file_type::character
            ? "a device"
            : nullptr;
    if (what != nullptr) {
      throw CommandFailure(given + ": is not a regular file but " + what +
                           ": give a GEDCOM file or a PAF database's directory");
    }
    throw CommandFailure(given + ": Path not found");
  }
  const std::filesystem::path canonical = std::filesystem::canonical(given, error);
  if (error) throw CommandFailure(given + ": Path not found");
  return {isDirectory ? DatabaseKind::kPaf : DatabaseKind::kGedcom, canonical.string(), given, ""};
}

DatabaseList::DatabaseList(HostFileSystem& hostFiles, const DatabasePath& database, ListKind kind,
                           CalendarDate today, const ListPolicy& policy)
    : DatabaseList(hostFiles, database, std::vector<ListKind>{kind}, today, {}, policy) {}

DatabaseList::DatabaseList(HostFileSystem& hostFiles, const DatabasePath& database,
                           const std::vector<ListKind>& kinds, CalendarDate today,
                           const PeopleChoice& choice, const ListPolicy& policy)
    : path_(database) {
  if (!database.IsGedcom() && choice.NeedsLinks()) {
    throw UsageError(
        Tr("--home, --relatives, --descendants and --ancestors need a GEDCOM file: the PAF 2.x "
           "records that Quillmark reads hold no family links (--surname works with both)"));
  }
  MakeLists(hostFiles, database, kinds, today, choice, policy);
  if (!choice.Filters()) return;
  for (const FamilyList* list : views_) {
    if (list->size() != 0) return;
  }
  throw CommandFailure(Format(Tr("%s: the filters keep no one in the lists; nothing is written"),
                              database.Shown().c_str()));
}

void DatabaseList::MakeLists(HostFileSystem& hostFiles, const DatabasePath& database,
                             const std::vector<ListKind>& kinds, CalendarDate today,
                             const PeopleChoice& choice, const ListPolicy& policy) {
  const auto currentYear = static_cast<int16_t>(YearOf(today));
  // Whom a list keeps and the words of its entries, beside what policy already says.
  std::shared_ptr<const ChosenPeople> chosen;
  std::function<bool(const FamilyEntry&)> surnames;
  auto addLists = [&] {
    for (const ListKind kind : kinds) {
      ListPolicy list = policy;
      list.kind = kind;
      list.currentYear = currentYear;
      const bool couples = ListsMarriages(kind);
      if (chosen != nullptr) {
        list.keep = [chosen, couples](const FamilyFacts& facts, size_t position) {
          if (!couples) return chosen->Keeps(position);
          const CoupleFacts couple = facts.Couple(position);
          return chosen->KeepsCouple(couple.spouses[0], couple.spouses[1]);
        };
        list.relation = [chosen, couples](const FamilyFacts& facts, size_t position) {
          if (!couples) return chosen->Words(position);
          const CoupleFacts couple = facts.Couple(position);
          return chosen->CoupleWords(couple.spouses[0], couple.spouses[1]);
        };
      } else if (surnames) {
        list.keep = [surnames, kind](const FamilyFacts& facts, size_t position) {
          return surnames(facts.Entry(kind, position));
        };
      }
      lists_.push_back(
          std::make_unique<FamilyList>(kind, currentYear, MakeFamilySource(facts_, list)));
      views_.push_back(lists_.back().get());
    }
  };
  if (database.IsGedcom()) {
    gedcom::GedcomWarnings warnings(database.Shown(), choice.everyWarning
                                                          ? gedcom::GedcomWarnings::kEvery
                                                          : gedcom::GedcomWarnings::kKept);
    try {
      gedcom_ = ReadGedcomDatabase(database.path, warnings);
    } catch (const CommandFailure& failure) {
      // One of a PAF database's own files, given for its directory.
      if (!IsDatabaseFileName(std::filesystem::path(database.path).filename().string())) throw;
      throw CommandFailure(std::string(failure.what()) +
                           " (a PAF database is read from its directory)");
    }
    warnings_ = warnings.Summary(Tr("--warnings all shows every one"));
    if (!choice.home.empty() || choice.Filters()) {
      chosen = std::make_shared<const ChosenPeople>(gedcom_->read.tree, choice);
    }
    facts_ = MakeGedcomFacts(gedcom_);
    addLists();
    return;
  }
  if (!choice.surnames.empty()) surnames = SurnameTest(choice);
  Read([&] {
    try {
      database_ = std::make_unique<DatabaseInMemory>(hostFiles, database.path);
    } catch (const RunError&) {
      NameGedcomFilesInstead(hostFiles, database);
      throw;
    }
    facts_ = MakePafFacts(database_->files(), DatabaseInMemory::kDatabasePath);
    addLists();
  });
}

DatabaseList::~DatabaseList() = default;

void WriteWarnings(const DatabaseList& database, std::ostream& err) {
  for (const std::string& line : database.warnings()) err << "quillmark: " << line << "\n";
  err.flush();
}

void DatabaseList::Read(const std::function<void()>& body) const {
  try {
    body();
  } catch (const RunError& error) {
    throw CommandFailure(path_.Shown() + ": " + error.what());
  }
}

}  // namespace qm
