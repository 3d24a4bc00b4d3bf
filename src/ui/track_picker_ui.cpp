// The track picker: the installed tracks with their pictures, then the FRD
// files of the chosen track, or any FRD file through the open dialog.
#include "ui/ui.h"

#include "base/path.h"
#include "ui/modal.h"
#include "ui/track_picker.h"

namespace kelmor::ui {

// Without a game folder the library's scan root is tried, then the working folder, then the
// program's folder; an unknown program path gives an empty candidate, which installedTracks skips.
std::vector<tracklibrary::Track> UI::installedTracks() const {
  return ui::installedTracks(project.GameFolder,
                             {library.scanRoot, workingFolder, programPath.empty() ? std::string() : pathDir(programPath)});
}

void UI::chooseTrackFRD(std::shared_ptr<ui::prompt> parent, std::string current,
                        std::function<Status(std::string)> accept) {
  // The list is shared with every callback below, so the indexes pick hands back still refer to
  // the same tracks after this method returns.
  auto tracks = std::make_shared<const std::vector<tracklibrary::Track>>(installedTracks());
  std::vector<option> rows;
  for (const tracklibrary::Track& t : *tracks) rows.push_back(option{t.Name, trackDetail(t)});
  const std::string detail = tracks->empty()
                                 ? "No tracks found in DATA/TRACKS. Check Game folder… in Settings or open an FRD file."
                                 : "Choose a track from DATA/TRACKS.";
  // Filled only once pick has made the track list; callbacks keep this weak reference, so they can
  // return to the list without keeping it alive.
  std::shared_ptr<std::weak_ptr<ui::prompt>> self = std::make_shared<std::weak_ptr<ui::prompt>>();
  // Choosing a track opens a second pick of its FRD files, so both levels read from the same
  // shared track list.
  pick("Choose track", detail, std::move(rows), [this, tracks, current, accept, self](std::int64_t i) -> Status {
    const tracklibrary::Track& t = tracks->at(static_cast<std::size_t>(i));
    std::vector<option> files;
    for (const std::string& f : t.FRDs) files.push_back(option{std::string(pathBase(f)), std::string(pathBase(t.Dir))});
    pick(t.Name, "Choose an FRD file for this track.", std::move(files), [t, accept](std::int64_t k) -> Status {
      return accept ? accept(t.FRDs.at(static_cast<std::size_t>(k))) : Status{};
    });
    // Sets up the prompt held in `prompt` right after pick: its parent is the track list, and its
    // selected row is the current FRD, 0 when none.
    prompt->parent = self->lock();
    prompt->pick()->currentItem = currentFRD(t, current);
    return {};
  });
  // Taken straight after pick, before anything else can replace `prompt`, so `self` names the
  // track list.
  const std::shared_ptr<ui::prompt> list = prompt;
  *self = list;
  list->parent = std::move(parent);
  // Preselects the track holding the current file, or 0 when no track holds it.
  list->pick()->currentItem = currentTrack(*tracks, current);
  list->aux = "Open FRD…";
  list->auxAction = [this, self, accept] {
    chooseOpenPath("FRD|*.frd", [this, self, accept](std::string path) {
      Status s = accept ? accept(path) : Status{};
      // An accepted file leaves the prompts alone; a refused one shows its message on the track
      // list and brings that list back, if it still exists.
      if (s) return;
      if (std::shared_ptr<ui::prompt> back = self->lock()) {
        back->err = s.error().message();
        prompt = back;
      }
    });
  };
  // A picture is read once per archive while the list lives; one that
  // cannot be read is remembered as none and not tried again.
  auto thumbs = std::make_shared<std::map<std::string, std::optional<engine::Image>>>();
  list->pick()->portraits = [tracks, thumbs](std::int64_t i, engine::Canvas& screen, int x, int y) {
    // The index is range-checked because the draw callback may be asked for any row.
    if (i < 0 || i >= static_cast<std::int64_t>(tracks->size())) return;
    const std::string& archive = (*tracks)[static_cast<std::size_t>(i)].Vidwall;
    if (archive.empty()) return;
    auto it = thumbs->find(archive);
    // On a miss the picture is loaded and converted once; a failure is stored as an empty entry
    // too.
    if (it == thumbs->end()) {
      std::optional<engine::Image> made;
      if (Result<Image> picture = tracklibrary::LoadVidwall(archive))
        if (Result<engine::Image> img = engine::Image::FromRaster(thumbnail(*picture))) made = std::move(*img);
      it = thumbs->emplace(archive, std::move(made)).first;
    }
    if (it->second) screen.image(*it->second, x, y);
  };
}

}  // namespace kelmor::ui
