// Backing the log up: the twelve data files copied to a destination the user confirms, or
// the user's own backup program run in their place; F2 edits the settings kept in korv.cfg.
#include <filesystem>

#include "common/values/utf8.h"
#include "common/forms/form_screen.h"
#include "common/shell/open_files.h"
#include "common/values/problem.h"
#include "common/values/text.h"
#include "log/procedures.h"
#include "log/utilities/backup_config.h"

namespace korv::log {
namespace {

constexpr Attr kInside = colours(11, 1);
const WindowSpec kBackupWindow{.row = 8, .col = 20, .rows = 12, .cols = 44, .inside = kInside, .frameAttr = kInside};

// The order the files are copied in.
std::vector<RecordFile*> inBackupOrder(DataFiles& f) {
  return {&f.HDR, &f.DTL, &f.REM, &f.ARE, &f.BAI, &f.MET, &f.TAC, &f.FIS, &f.COL, &f.HOT, &f.LOC, &f.PAT};
}

void showMessage(SharedGlobals& GLO, std::string_view text) { GLO.MESSAGE = center(text, 30); }

// A message the 30-column line cannot hold whole (a system's error text with a file name) is
// shown whole in a window first; the line keeps a short word for it.
void showWhole(LogProgram& program, std::string_view text, std::string_view inShort) {
  if (utf8::length(text) <= 30) return showMessage(program.GLO, text);
  program.rt.notify(text);
  showMessage(program.GLO, inShort);
}

bool abortKeyPressed(Runtime& rt) { return rt.stopKeyWaiting({key::Esc, key::CtrlEsc}); }

// The copy itself, file after file, with the name of each shown while it is copied: done,
// abandoned (the user stopped it) or why not.
RecordFile::BackupOutcome copyDataFiles(LogProgram& program, Window& window, const std::filesystem::path& destination) {
  Runtime& rt = program.rt;
  auto showCopying = [&](std::string_view name) {
    window.show(8, 3, fit(name.empty() ? "" : "Copying-->", 10), colours(15 + 16, 1));
    window.show(8, 14, fit(name, 20), colours(14, 1));
    rt.display();
  };
  for (RecordFile* file : inBackupOrder(program.files)) {
    if (abortKeyPressed(rt)) {
      showCopying("");
      return {.abandoned = true};
    }
    showCopying(file->fileName());
    RecordFile::BackupOutcome outcome = file->backUpTo(destination, [&rt] { return !abortKeyPressed(rt); });
    if (!outcome.done()) {
      showCopying("");
      outcome.problem = outcome.problem.at(file->fileName());
      return outcome;
    }
  }
  showCopying("");
  return {};
}

// Whether the destination can take the backup; why not. A destination that is not there yet
// is made when the directory it would be in exists (the one offered at first, say); a path
// whose parent is missing as well is more likely mistyped, and is refused.
Problem destinationProblem(const std::filesystem::path& destination, const std::filesystem::path& data) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(destination, ec)) && !destination.empty() &&
      std::filesystem::is_directory(destination.parent_path().empty() ? "." : destination.parent_path(), ec)) {
    std::filesystem::create_directory(destination, ec);
    if (ec) return Problem(ec.message());
  }
  if (!std::filesystem::is_directory(destination, ec)) {
    return Problem(ec ? ec.message() : std::make_error_code(std::errc::not_a_directory).message());
  }
  // Copies put in place of the log's own files would cut the running program off its data.
  if (std::filesystem::equivalent(destination, data, ec)) return Problem("That is the log itself");
  return {};
}

// Runs one of the two backup screens; true when F2 asked for the configuration instead.
bool runBackupScreen(LogProgram& program, const FormLayout& layout) {
  bool configure = false;
  FormBehaviour behaviour{
      .keys = {{{key::F(2)},
                [&configure](FormScreen& form) {
                  configure = true;
                  form.cancel();
                }}},
  };
  static_cast<void>(FormScreen(program.rt, program.GLO, Request::Add, layout, std::move(behaviour)).run());  // F2 cancels it too
  return configure;
}

// The copy screen; true when F2 asked for the configuration.
bool copyDialog(LogProgram& program, const Problem& configProblem) {
  auto& GLO = program.GLO;
  Runtime& rt = program.rt;
  FixedString<128> destination;
  if (!GLO.BACKUP_PATH.empty()) {
    destination = GLO.BACKUP_PATH.clip();
  } else {
    std::error_code ec;
    std::string start = std::string(std::filesystem::current_path(ec).string());  // the screen's characters
    if (!start.ends_with('/')) start += '/';
    destination = start + "BACKUP";
  }
  showMessage(GLO, configProblem.message());
  const FormLayout layout{
      .window = kBackupWindow,
      .texts = {{2, 11, "SET BACK-UP DESTINATION"},
                keyHint(6, 5, kEnterGlyph, "= Start Backup"),
                {6, 21, "  <Ctl+Esc>"},
                {6, 32, "= Cancel"},
                {10, 4, "<F2>"},
                {10, 8, " = Configure Defaults"}},
      .messageRow = 7,
      .messageCol = 8,
      .messageAttr = colours(12 + 16, 1),
      .fields = {{.row = 4,
                  .col = 8,
                  .width = 30,
                  .binding = bindText(destination),
                  .capacity = 128,
                  .check =
                      [&](FormScreen& form) {
                        const std::filesystem::path target(std::string(destination.clip()));
                        if (auto problem = destinationProblem(target, program.dataDirectory)) {
                          rt.screen().beep();
                          showWhole(program, std::string(problem.message()), "NOT A DESTINATION");
                          return Check::Stay;
                        }
                        showMessage(GLO, "");
                        form.draw();
                        const RecordFile::BackupOutcome copy = copyDataFiles(program, form.window(), target);
                        if (copy.done()) {
                          showMessage(GLO, "Backup complete: " + std::to_string(inBackupOrder(program.files).size()) + " files");
                          form.draw();
                          rt.display();
                          rt.peekKey(150).reset();  // a moment to read it; a key pressed is kept
                          return Check::Ok;
                        }
                        rt.screen().beep();
                        if (copy.abandoned) {
                          showMessage(GLO, "COPY ABORTED.....");
                          form.draw();
                          rt.display();
                          rt.peekKey(150).reset();  // a moment to read it; a key pressed is kept
                        }
                        showWhole(program, std::string(copy.problem.message()), "COPY FAILED");
                        return Check::Stay;
                      },
                  .attr = colours(4, 7)}},
      .helpTopic = "fileback",
  };
  const bool configure = runBackupScreen(program, layout);
  GLO.MESSAGE = "";
  return configure;
}

// The external program's screen; true when F2 asked for the configuration.
bool externalDialog(LogProgram& program) {
  auto& GLO = program.GLO;
  const FormLayout layout{
      .window = kBackupWindow,
      .texts = {{3, 11, "EXTERNAL BACKUP PROGRAM"},
                {5, 5, "Name:"},
                keyHint(7, 6, kEnterGlyph, "= Starts Backup"),
                keyHint(7, 27, "<Esc>", "= Cancel"),
                {10, 4, "<F2>"},
                {10, 8, " = Configure Defaults"}},
      .fields = {{.row = 5,
                  .col = 10,
                  .width = 30,
                  .binding = bindText(GLO.BACKUP_COMMAND),
                  .capacity = kConfigFieldLength,
                  .check =
                      [&program](FormScreen&) {
                        RUN_BACK(program);
                        return Check::Ok;
                      },
                  .attr = colours(4, 7)}},
      .helpTopic = "filebak2",
  };
  return runBackupScreen(program, layout);
}

}  // namespace

void FILE_BACKUP(LogProgram& program) {
  auto& GLO = program.GLO;
  auto [config, problem] = readBackupConfig(program.dataDirectory);
  GLO.BACKUP_PATH = config.path;
  GLO.BACKUP_COMMAND = config.command;
  for (;;) {
    const bool configure = GLO.BACKUP_COMMAND.empty() ? copyDialog(program, problem) : externalDialog(program);
    if (!configure) break;
    CONFIG_FRM(program);
    problem = writeBackupConfig(program.dataDirectory, {GLO.BACKUP_PATH.str(), GLO.BACKUP_COMMAND.str()}).at("KORV.CFG");
  }
}

void CONFIG_FRM(LogProgram& program) {
  auto& GLO = program.GLO;
  const Attr inside = colours(1, 3);
  const FormLayout layout{
      .window = {.rows = 11, .cols = 51, .inside = inside, .frameAttr = inside},
      .texts = {{2, 17, "ZANDERMOOR(tm) VELL"},
                {3, 20, "Configuration"},
                {5, 4, "Backup Directory"},
                {7, 6, "Backup Program"},
                {8, 21, "(Default is a File Copy)"}},
      .fields = {{.row = 5, .col = 21, .width = 20, .binding = bindText(GLO.BACKUP_PATH), .capacity = kConfigFieldLength},
                 {.row = 7,
                  .col = 21,
                  .width = 20,
                  .binding = bindText(GLO.BACKUP_COMMAND),
                  .capacity = kConfigFieldLength,
                  .whenFull = "The command takes 40 characters: put a longer one in a script and name the script here"}},
      .helpTopic = "cfgfrm",
  };
  static_cast<void>(FormScreen(program.rt, GLO, Request::Add, layout, {}).run());  // the fields keep what was typed either way
}

namespace {

void showFailure(Runtime& rt, int status, const std::vector<std::string>& errorTail) {
  constexpr Attr kFailure = colours(15, 4);
  const int rows = 5 + static_cast<int>(errorTail.size()) + (errorTail.empty() ? 0 : 1);
  Window box(rt.screen(), {.rows = rows, .cols = 78, .inside = kFailure, .frame = FrameStyle::Double, .frameAttr = kFailure});
  box.show(2, 2,
           center(status < 0 ? "Backup program did not end normally" : "Backup program ended with status " + std::to_string(status), 76));
  for (size_t i = 0; i < errorTail.size(); ++i) box.show(4 + static_cast<int>(i), 3, fit(std::string(errorTail[i]), 74), colours(14, 4));
  box.show(rows - 1, 2, center("Press any key", 76), colours(14, 4));
  const bool cursor = rt.screen().cursorVisible();
  rt.screen().showCursor(false);
  rt.getKey();
  rt.screen().showCursor(cursor);
}

}  // namespace

void RUN_BACK(LogProgram& program) {
  Runtime& rt = program.rt;
  // The data files are closed while the user's program runs, so it copies them whole.
  program.files.closeAll();
  int status = 0;
  std::vector<std::string> errorTail;
  {
    Window blank(rt.screen(),
                 {.row = 1, .col = 1, .rows = 25, .cols = 80, .inside = colours(7, 0), .frame = FrameStyle::None, .shadow = false});
    rt.screen().setCursor(25, 1);
    rt.display();
    status = rt.run(std::string(program.GLO.BACKUP_COMMAND.clip()), &errorTail);  // in the system's characters
  }
  const auto files = program.files.all();
  openFilesOrStop(rt, files, program.dataDirectory);
  // Its success is the program's own to say; that it ended, and how, is ours. A failure
  // stays on the screen, with the last words of its error output, until a key.
  if (status == 0) return rt.flash("Backup program ended");
  showFailure(rt, status, errorTail);
}

}  // namespace korv::log
