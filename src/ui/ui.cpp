// Start-up of the graphical workshop and the workspace settings it keeps.
#include "ui/ui.h"

#include "app/services.h"
#include "base/dir.h"
#include "base/path.h"
#include "platform/file_dialog.h"
#include "platform/folders.h"
#include "platform/web_opener.h"
#include "ui/locales.h"
#include "workspace/home.h"
#include "workspace/settings_file.h"

#include <algorithm>

namespace kelmor::ui {

UI::UI() = default;

page& UI::tabPage(int i) {
  switch (i) {
    case tabLibrary: return library;
    case tabEditor: return editor;
    case tabComparison: return comparison;
    case tabReports: return reports;
    case tabHistory: return history;
    default: return settings;
  }
}

// The comparison polls before the detached charts, which follow its runs.
std::array<page*, 11> UI::pages() {
  return {&library, &editor, &comparison, &reports, &history, &settings,
          &analyzer, &fitting, &replay, &chart, &detached};
}

UI::~UI() {
  exit();
  // A running operation is told to stop; its task is joined with the record.
  if (stop) stop();
}

const engine::Input& UI::input() const {
  static const engine::Input idle;
  return host ? host->input() : idle;
}

void UI::exit() {
  if (exited) return;
  exited = true;
  avatarCtx.cancel();
  if (library.avatars) library.avatars->stop();  // the loader is joined before the window goes
  dropComparisonRun(comparison);  // its task is joined with the page
  detached.storeDetachedPositions(*this, true);
  detached.close();
  // A slot file being written goes through a temporary file in the user's
  // game folder: give the write a moment to finish or clean up after it.
  if (slotBusy && work) {
    if (stop) stop();
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until && !work->tryReceive()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void UI::initProject() {
  library.chosen.clear();
  for (const std::string& id : project.Active) library.chosen[id] = true;
  if (project.Benchmark) {
    workspace::Preset copy = *project.Benchmark;
    if (copy.Validate()) preset = std::move(copy);
  }
}

Status UI::projectSave() {
  if (projectFile.empty()) return fail("no workspace path");
  TRY(makeFolders(pathDir(projectFile), 0700));
  // A settings file that did not read is still the user's (damaged, or a
  // newer program's): its bytes are kept beside it before it is replaced,
  // and the save waits until they are. A retry finds the copy made.
  // A file removed meanwhile leaves nothing to keep.
  std::string kept;
  if (projectUnread) {
    Result<std::string> copy = workspace::KeepUnreadable(projectFile);
    // One that cannot be read at all (another user's, a pipe, a folder)
    // cannot be kept, so it is not replaced either, now or later: settings
    // then change for this run only, as without a settings file, which is
    // said once rather than at every change.
    if (!copy && copy.error().is(workspace::ErrUnkeepable())) {
      projectInMemory = true;
      projectUnread = false;
      message(fillFormat(tr("The settings file cannot be read (%s); changes last only until the window closes."),
                         {copy.error().message()}));
      return {};
    }
    if (!copy && !copy.error().is(ErrorKind::NotExist)) return fail(copy.error());
    if (copy) kept = std::move(*copy);
  }
  TRY(workspace::SaveJSON(projectFile, project));
  projectUnread = false;
  if (!kept.empty()) message(fillFormat(tr("The settings file could not be read; its old contents are kept in %s"), {kept}));
  return {};
}

Status UI::changeProject(const std::function<void(workspace::Project&)>& change) {
  // Without a per-user folder, or a settings file that could be written, a
  // setting still changes, for this run only, rather than being refused
  // every time it is touched.
  if (projectFile.empty() || projectInMemory) {
    if (change) change(project);
    return {};
  }
  workspace::Project before = project;
  if (change) change(project);
  if (Status s = projectSave(); !s) {
    project = std::move(before);
    return s;
  }
  return {};
}

Status UI::saveSelection() {
  return changeProject([this](workspace::Project& p) { p.Active = library.selectedIDs(); });
}

Result<std::unique_ptr<UI>> NewUI(const Context& ctx, engine::Host& host, RunPorts ports) {
  engine::Font font = TRY(engine::Font::Embedded());
  auto makeFace = [&](double points) { return engine::Face::Make(font, {points, 72, true}); };
  engine::Face face = TRY(makeFace(15)), small = TRY(makeFace(13)), large = TRY(makeFace(24)),
               tiny = TRY(makeFace(10));

  // The cache and history live under the per-user folder; a caller that
  // names that folder names theirs too.
  app::Folders folders = app::Paths();
  if (ports.home) {
    folders = ports.home->empty() ? app::Folders{}
                                  : app::Folders{joinPath(*ports.home, "cache"), joinPath(*ports.home, "history")};
  }
  auto ui = std::make_unique<UI>();
  ui->ctx = ctx;
  ui->host = &host;
  ui->clock = std::move(ports.clock);
  ui->face = std::move(face);
  ui->small = std::move(small);
  ui->large = std::move(large);
  ui->tiny = std::move(tiny);
  ui->preset = workspace::DefaultPreset();
  ui->cache.Folder = folders.Cache;
  ui->history.folder.Folder = folders.History;
  ui->replay.rate = 1;
  ui->reports.options = reports::DefaultOptions();
  ui->status = std::string(kStartStatus);
  ui->failed = false;
  ui->webOpener = ports.webOpener ? ports.webOpener : std::make_shared<platform::XdgWebOpener>();
  ui->fileDialogs = ports.fileDialogs ? ports.fileDialogs : std::make_shared<platform::ZenityFileDialogs>();
  platform::LinuxFolders system;
  ui->workingFolder = ports.working ? *ports.working : system.Working().value_or("");
  ui->programPath = ports.program ? *ports.program : system.Program().value_or("");

  ui->reports.options.VehicleAvatars = true;
  ui->avatarCtx = ctx.child();
  ui->library.avatars = newAvatarCache(ui->avatarCtx);

  std::string home = ports.home ? *ports.home : workspace::Home();
  if (!home.empty()) ui->projectFile = joinPath(home, workspace::ProjectFile);
  ui->project = workspace::Project{};
  if (!ui->projectFile.empty()) {
    // Any failure keeps the defaults and says nothing yet; a file that is
    // there is kept aside before the first save replaces it.
    if (auto read = workspace::ReadProject(ui->projectFile)) {
      ui->project = std::move(*read);
    } else {
      ui->projectUnread = !read.error().is(ErrorKind::NotExist);
    }
  }
  ui->initProject();
  if (!ui->project.ReportLang.empty()) ui->reports.options.Language = ui->project.ReportLang;
  ui->library.scanConfiguredFolder(*ui);

  host.setTitle(windowTitle());
  host.setSize({kWindowW, kWindowH});
  host.setSizeLimits({kWindowMinW, kWindowMinH}, {-1, -1});
  host.setResizable(true);
  host.setIcons(appIcon());
  if (!home.empty()) ui->window.prepare(joinPath(home, "window.json"), host);
  return ui;
}

Status Run(const Context& ctx, engine::Runner& runner, RunPorts ports) {
  std::unique_ptr<UI> ui = TRY(NewUI(ctx, runner, std::move(ports)));
  Status st = runner.Run(*ui);
  ui->exit();
  return st;
}

}  // namespace kelmor::ui
