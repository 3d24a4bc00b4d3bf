#include "base/dir.h"
#include "base/path.h"
#include "base/text.h"
#include "formats/viv/archive.h"
#include "vehicle/avatar/avatar.h"
#include "vehicle/avatar/render.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace kelmor::avatar {
namespace {

std::string modelEntry(int level) { return level == 0 ? "car.fce" : fmt::format("car{}.fce", level); }
std::string skinEntry(int level) { return level == 0 ? "car00.tga" : fmt::format("car{}00.tga", level); }

std::optional<Skin> readSkin(const viv::Archive& archive, const std::string& name) {
  auto bytes = archive.Read(name);
  if (!bytes) return std::nullopt;
  return decodeSkin(*bytes);
}

// The archive a loose configuration's folder holds, if any.
Result<std::string> neighbouringArchive(const std::string& folder) {
  const auto entries = TRY(listDir(folder));
  for (const DirEntry& e : entries) {
    if (!e.isDir() && equalFold(e.name, "car.viv")) return joinPath(folder, e.name);
  }
  return fail("no neighboring CAR.VIV");
}

}  // namespace

Result<Image> Load(const Key& key) {
  if (key.Path.empty() || key.Level < 0 || key.Level > 3) return fail("no vehicle model source");
  const std::string path = key.Standalone ? TRY(neighbouringArchive(key.Path)) : key.Path;
  // The archive closes itself on every way out of this function.
  const viv::Archive archive = TRY(viv::Open(path));

  // The key's level first; a failing upgrade falls back to the base car.
  std::vector<int> levels{key.Level};
  if (key.Level > 0) levels.push_back(0);
  Error last;
  for (int level : levels) {
    auto model = archive.Read(modelEntry(level));
    if (!model) {
      last = model.error();
      continue;
    }
    std::optional<Skin> skin = readSkin(archive, skinEntry(level));
    if (!skin && level > 0) skin = readSkin(archive, skinEntry(0));
    auto picture = render(*model, std::move(skin), key);
    if (picture) return picture;
    last = picture.error();
  }
  return fail(last);
}

}  // namespace kelmor::avatar
