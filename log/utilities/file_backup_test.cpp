#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "common/values/cp437.h"
#include "log/log_test_fixture.h"
#include "log/procedures.h"
#include "log/utilities/backup_config.h"

namespace korv::log {
namespace {

using korv::testing::contentsOf;

struct FileBackupTest : LogProgramTest {
  void SetUp() override {
    LogProgramTest::SetUp();
    for (const char* name : {"Erie", "Mille Lacs"}) {
      f.LOC.clear();
      f.LOC.NAME = name;
      ASSERT_TRUE(f.LOC.add());
    }
    for (int i = 0; i < 30; ++i) {
      f.DTL.clear();
      f.DTL.LOCATION = "Erie";
      f.DTL.DATE = -(dayNumber(1994, 6, 1) + i);
      f.DTL.SPECIES = "WAL";
      ASSERT_TRUE(f.DTL.add());
    }
    std::filesystem::create_directory(destination);
  }
  // The destination typed over the one offered, and the backup started.
  void backUpTo(const std::filesystem::path& where) { console.type(where.string()).press(key::Enter); }
  // How many records a data file holds, opened afresh from `where`.
  template <typename File>
  int64_t recordsIn(const std::filesystem::path& where) {
    File file;
    if (!file.open(where)) return -1;
    return file.records();
  }

  std::filesystem::path destination = dir.path() / "backup";
};

TEST_F(FileBackupTest, CopiesEveryFileAsAGoodCopyAndLeavesTheCurrentDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  // A private log stays private in its backup: each copy has its file's permissions.
  ::chmod((dir / "HDRLOG.DAT").c_str(), 0600);
  ::chmod((dir / "DTLLOG.DAT").c_str(), 0640);
  console.then([&] {
    EXPECT_TRUE(showing("SET BACK-UP DESTINATION"));
    EXPECT_TRUE(showing("/BACKUP"));          // the current directory and BACKUP, offered
    EXPECT_FALSE(showing("Record will be"));  // no record is written here
  });
  backUpTo(destination);
  FILE_BACKUP(program);
  EXPECT_TRUE(console.rendered("Copying-->"));
  EXPECT_EQ(std::filesystem::current_path(), before);
  for (RecordFile* file : f.all()) EXPECT_TRUE(std::filesystem::exists(destination / std::string(file->fileName())));
  EXPECT_EQ(recordsIn<DtlLogFile>(destination), 30);
  EXPECT_EQ(recordsIn<LocationFile>(destination), 2);
  EXPECT_FALSE(std::filesystem::exists(destination / ".korv-backup"));  // nothing staged is left
  EXPECT_TRUE(f.DTL.isOpen());
  for (const char* name : {"HDRLOG.DAT", "DTLLOG.DAT", "FISH.DAT"}) {
    struct stat original {
    }, copy{};
    ASSERT_EQ(::stat((dir / name).c_str(), &original), 0);
    ASSERT_EQ(::stat((destination / name).c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 0777, original.st_mode & 0777) << name;
  }
  // korv.cfg was made, with blanks.
  EXPECT_EQ(contentsOf(dir.path() / "korv.cfg"), std::string(80, ' '));
}

TEST_F(FileBackupTest, ADestinationThatIsNotThereIsSaidAndNotMade) {
  backUpTo(dir.path() / "nowhere" / "deeper");  // not even the directory it would be in
  console.then([&] {
    EXPECT_TRUE(showing("No such file or directory"));
    EXPECT_TRUE(showing("SET BACK-UP DESTINATION"));
  });
  // A reason longer than the message line is shown whole first.
  std::filesystem::create_symlink(dir.path() / "loop", dir.path() / "loop");
  backUpTo(dir.path() / "loop");
  console.then([&] { EXPECT_TRUE(showing("Too many levels of symbolic links")); }).press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("NOT A DESTINATION")); });
  backUpTo(dir.path());  // the log itself: refused too
  console.then([&] { EXPECT_TRUE(showing("That is the log itself")); });
  console.press(key::CtrlEsc);
  FILE_BACKUP(program);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
}

// The destination offered at first (or typed) that is not there yet, in a directory that is,
// is made; a destination typed with letters beyond ASCII is the directory of that name.
TEST_F(FileBackupTest, ANewDestinationInAnExistingDirectoryIsMadeWhateverItsLetters) {
  const std::filesystem::path made = dir.path() /
                                     "b\xC3\xA4"
                                     "ck";  // "bäck" as the system names it
  console.type(made.string()).press(key::Enter);
  FILE_BACKUP(program);
  EXPECT_TRUE(std::filesystem::is_directory(made));
  EXPECT_EQ(recordsIn<DtlLogFile>(made), 30);
  EXPECT_TRUE(console.rendered("Backup complete: 12 files"));

  // korv.cfg written by an editor in UTF-8 is read as the same letters.
  std::string record = made.string();
  record.resize(80, ' ');
  std::ofstream(dir.path() / "korv.cfg", std::ios::binary) << record;
  const auto [config, problem] = readBackupConfig(dir.path());
  EXPECT_EQ(problem, "");
  EXPECT_EQ(config.path, made.string());
}

TEST_F(FileBackupTest, EscBeforeTheFifthFileKeepsFourAndTheEarlierBackup) {
  // An earlier backup of the fifth file (BAIT.DAT), to be left as it was.
  std::ofstream(destination / "BAIT.DAT", std::ios::binary) << "an earlier backup";
  backUpTo(destination);
  console.pressWhileWorking(key::Esc, 4);  // seen at the look before the fifth file
  console.press(key::CtrlEsc);
  FILE_BACKUP(program);
  EXPECT_TRUE(console.rendered("COPY ABORTED....."));
  for (const char* copied : {"HDRLOG.DAT", "DTLLOG.DAT", "REMLOG.DAT", "AREAS.DAT"}) {
    EXPECT_TRUE(std::filesystem::exists(destination / copied)) << copied;
  }
  EXPECT_EQ(contentsOf(destination / "BAIT.DAT"), "an earlier backup");
  EXPECT_FALSE(std::filesystem::exists(destination / "METHODS.DAT"));
  EXPECT_TRUE(f.BAI.isOpen());
}

// A copy that fails half way leaves the earlier backup of that file whole.
TEST_F(FileBackupTest, AFailedCopyLeavesTheEarlierBackupWhole) {
  ASSERT_TRUE(f.DTL.backUpTo(destination, [] { return true; }).done());
  for (int i = 0; i < 300; ++i) {  // enough pages for several chunks of 8
    f.DTL.clear();
    f.DTL.LOCATION = "Mille Lacs";
    f.DTL.DATE = -(dayNumber(1995, 1, 1) + i);
    f.DTL.AREA_DETAIL = std::string(50, 'x');
    ASSERT_TRUE(f.DTL.add());
  }
  int chunks = 0;
  const RecordFile::BackupOutcome failed = f.DTL.backUpTo(
      destination, [&] { return ++chunks < 2; }, 8);
  EXPECT_TRUE(failed.abandoned);
  EXPECT_FALSE(failed.done());
  EXPECT_EQ(recordsIn<DtlLogFile>(destination), 30);  // the earlier copy, whole
  EXPECT_FALSE(std::filesystem::exists(destination / ".korv-backup"));

  // A copy that cannot be put in place (a directory stands under the file's name): the
  // system's text, and what stood there stays.
  const std::filesystem::path blocked = dir.path() / "blocked";
  std::filesystem::create_directories(blocked / "DTLLOG.DAT");
  std::ofstream(blocked / "DTLLOG.DAT" / "keep.txt") << "kept";
  const RecordFile::BackupOutcome refused = f.DTL.backUpTo(blocked, [] { return true; });
  EXPECT_FALSE(refused.done());
  EXPECT_TRUE(refused.problem) << "the system's text";
  EXPECT_EQ(contentsOf(blocked / "DTLLOG.DAT" / "keep.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(blocked / ".korv-backup"));
}

TEST_F(FileBackupTest, TheConfiguredProgramRunsInsteadAndF2SwitchesScreens) {
  const std::filesystem::path ran = dir.path() / "ran.txt";
  console.press(key::F(2));  // the copy screen's F2: the configuration
  console.then([&] { EXPECT_TRUE(showing("Configuration")); });
  console.type(destination.string()).press(key::Enter);
  console.type("touch " + ran.string()).press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(showing("EXTERNAL BACKUP PROGRAM"));  // at once
    EXPECT_FALSE(showing("SET BACK-UP DESTINATION"));
  });
  console.press(key::Enter);  // run it
  FILE_BACKUP(program);
  EXPECT_TRUE(std::filesystem::exists(ran));
  EXPECT_EQ(console.suspends(), 1);
  EXPECT_TRUE(f.DTL.isOpen());  // the data files are back
  EXPECT_EQ(f.DTL.records(), 30);
  const std::string record = contentsOf(dir.path() / "korv.cfg");
  ASSERT_EQ(record.size(), 80u);
  EXPECT_EQ(record.substr(0, 40), fit(destination.string(), 40));
  EXPECT_EQ(record.substr(40), fit("touch " + ran.string(), 40));

  // F2 on the external screen back to a blank program: the copy screen, offering the directory.
  console.press(key::F(2)).press(key::Enter).type(" ").press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(showing("SET BACK-UP DESTINATION"));
    EXPECT_TRUE(showing(destination.filename().string()));
  });
  console.press(key::CtrlEsc);
  FILE_BACKUP(program);
}

// The command takes 40 characters: the 41st is refused with a word, not cut silently. A
// program that fails is told with its status and the last lines of its error output, which
// stay until a key.
TEST_F(FileBackupTest, ALongCommandIsRefusedAndAFailureStaysWithItsErrorOutput) {
  const std::string failing = "echo one >&2; echo two >&2; exit 3";
  console.press(key::F(2));
  console.type(destination.string()).press(key::Enter);
  console.type(failing + std::string(40 - failing.size(), ' ') + "X").press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(console.rendered("The command takes 40 characters"));
    EXPECT_TRUE(showing("EXTERNAL BACKUP PROGRAM"));
  });
  console.press(key::Enter);  // run it
  console.then([&] {
    EXPECT_TRUE(showing("Backup program ended with status 3"));
    EXPECT_TRUE(showing("one"));
    EXPECT_TRUE(showing("two"));
  });
  console.press(key::Enter);  // the key that lets it go, and the backup is over
  FILE_BACKUP(program);
  EXPECT_FALSE(showing("Backup program ended"));
  EXPECT_EQ(contentsOf(dir.path() / "korv.cfg").substr(40), fit(failing, 40));
}

TEST(BackupConfig, DamagedFilesAreToldAndLeftAlone) {
  korv::testing::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"short", "C:\\BACKUP"}, {"long", std::string(81, 'x')}, {"binary", std::string(40, ' ') + std::string(39, ' ') + '\0'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.path() / "korv.cfg", std::ios::binary) << c.bytes;
    const auto [config, problem] = readBackupConfig(dir.path());
    EXPECT_EQ(problem, "KORV.CFG IS DAMAGED: NOT USED");
    EXPECT_EQ(config.path, "");
    EXPECT_EQ(contentsOf(dir.path() / "korv.cfg"), c.bytes);
  }
  // Neither a FIFO (which would block) nor a link to an endless device is read.
  for (const char* kind : {"fifo", "device"}) {
    SCOPED_TRACE(kind);
    std::filesystem::remove(dir.path() / "korv.cfg");
    if (std::string_view(kind) == "fifo") {
      ASSERT_EQ(::mkfifo((dir.path() / "korv.cfg").c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", dir.path() / "korv.cfg");
    }
    const auto [config, problem] = readBackupConfig(dir.path());
    EXPECT_EQ(config.path, "");
    EXPECT_EQ(problem, "KORV.CFG IS DAMAGED: NOT USED");
  }
  std::filesystem::remove(dir.path() / "korv.cfg");
  ASSERT_EQ(writeBackupConfig(dir.path(), {"/media/usb", "rsync -a . /media/usb"}).message(), "");
  const auto [back, problem] = readBackupConfig(dir.path());
  EXPECT_EQ(problem, "");
  EXPECT_EQ(back.path, "/media/usb");
  EXPECT_EQ(back.command, "rsync -a . /media/usb");
  EXPECT_EQ(contentsOf(dir.path() / "korv.cfg"), fit("/media/usb", 40) + fit("rsync -a . /media/usb", 40));

  // Each field in the code page when it has every letter, as the file always was; otherwise
  // UTF-8 (also when the code page's bytes would read as other letters in UTF-8); whatever
  // does not fit its 40 bytes is refused, never cut.
  struct Written {
    std::string path;
    std::string bytes;
  };
  const Written written[] = {
      {"/media/Bäck", "/media/B\x84" "ck"},
      {"/media/Ørret", "/media/Ørret"},
      {"/media/├⌐", "/media/├⌐"},  // its code page bytes, C3 A9, are the UTF-8 of "é"
  };
  for (const Written& c : written) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(writeBackupConfig(dir.path(), {c.path, ""}).message(), "");
    EXPECT_EQ(contentsOf(dir.path() / "korv.cfg").substr(0, c.bytes.size()), c.bytes);
    EXPECT_EQ(readBackupConfig(dir.path()).config.path, c.path);
  }
  EXPECT_NE(writeBackupConfig(dir.path(), {"/media/" + repeat("ø", 20), ""}).message(), "");
}

}  // namespace
}  // namespace korv::log
