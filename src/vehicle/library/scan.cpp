#include "vehicle/library/scan.h"

#include "base/dir.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/text.h"
#include "vehicle/document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace kelmor::library {
namespace {

// Everything one scan has found so far.
class Collector {
 public:
  void addDiagnostic(std::string path, std::string message) {
    catalog_.Diagnostics.push_back({std::move(path), std::move(message)});
  }

  // A file already inspected under another name (a game folder that links
  // to another) is not inspected again.
  bool firstVisit(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return true;
    return files_.insert({st.st_dev, st.st_ino}).second;
  }

  void addRows(std::vector<Row> rows) {
    for (Row& row : rows) {
      auto [it, inserted] = byID_.try_emplace(row.ID, catalog_.Rows.size());
      if (inserted) {
        catalog_.Rows.push_back(std::move(row));
        continue;
      }
      Row& kept = catalog_.Rows[it->second];
      if (kept.Source == row.Source) continue;
      // Different files whose places differ only by case share one ID. The
      // slot's own spelling (carp.txt) is preferred; otherwise the first
      // found stays. The other is reported, not silently dropped.
      if (!exactName(kept) && exactName(row)) std::swap(kept, row);
      addDiagnostic(row.Source.String(),
                    fmt::format("not listed: same configuration ID as {} (names differ only by case)",
                                kept.Source.String()));
    }
  }

  Catalog take() { return std::move(catalog_); }

 private:
  // A loose file named exactly as its slot. Archive rows have no such
  // preference: their clash lies in the archive's or a folder's name.
  static bool exactName(const Row& row) {
    return row.Source.Entry.empty() && row.Source.Name() == Name(row.Level, row.Kind);
  }

  Catalog catalog_;
  std::unordered_map<std::string, std::size_t> byID_;
  std::set<std::pair<dev_t, ino_t>> files_;
};

bool wanted(std::string_view name) { return vehicle::Identify(name).IsConfiguration || equalFold(name, "car.viv"); }

// Depth-first walk of one game folder, entries in name order, links not
// followed. `resolved` is the folder with its links resolved; rows show
// paths below `found`, the folder as it was named.
class Walk {
 public:
  Walk(const Context& ctx, const std::string& found, const std::string& resolved, Collector& out)
      : ctx_(ctx), found_(found), resolved_(resolved), out_(out) {}

  Status run() {
    TRY(ctx_.err());
    struct stat st;
    if (::lstat(resolved_.c_str(), &st) != 0) {
      out_.addDiagnostic(resolved_, osError("lstat", resolved_, errno).message());
      return {};
    }
    if (S_ISDIR(st.st_mode)) return folder(resolved_);
    if (S_ISREG(st.st_mode)) file(resolved_);
    return {};
  }

 private:
  Status folder(const std::string& path) {
    Result<std::vector<DirEntry>> listing = listDir(path);
    if (!listing) {
      out_.addDiagnostic(path, listing.error().message());
      return {};
    }
    for (const DirEntry& e : *listing) {
      TRY(ctx_.err());
      const std::string child = joinPath(path, e.name);
      if (e.isDir()) {
        TRY(folder(child));
      } else if (e.isRegular()) {
        file(child);
      }
    }
    return {};
  }

  void file(const std::string& path) {
    if (!wanted(pathBase(path))) return;
    const std::string shown = shownPath(path);
    if (!out_.firstVisit(path)) return;
    Result<std::vector<Row>> rows = Inspect(shown);
    if (!rows) {
      out_.addDiagnostic(shown, rows.error().message());
      return;
    }
    out_.addRows(std::move(*rows));
  }

  std::string shownPath(const std::string& path) const {
    if (path == resolved_) return found_;
    if (path.size() > resolved_.size() && path.starts_with(resolved_) &&
        (path[resolved_.size()] == '/' || resolved_ == "/")) {
      return joinPath(found_, std::string_view(path).substr(resolved_.size()));
    }
    return path;
  }

  const Context& ctx_;
  const std::string& found_;
  const std::string& resolved_;
  Collector& out_;
};

std::string resolveLinks(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf) == nullptr) return path;
  return buf;
}

ScanResult scanTree(const Context& ctx, const std::string& root, bool game) {
  ScanResult result;
  if (trimSpace(root).empty()) {
    result.status = fail("choose a root folder");
    return result;
  }
  Result<std::string> abs = absolutePath(root);
  if (!abs) {
    result.status = fail(abs.error());
    return result;
  }
  struct stat st;
  if (::stat(abs->c_str(), &st) != 0) {
    result.status = fail(osError("stat", *abs, errno));
    return result;
  }
  if (!S_ISDIR(st.st_mode)) {
    result.status = fail("not a directory: {}", *abs);
    return result;
  }
  std::vector<std::string> folders = GameCarFolders(*abs);
  if (folders.empty()) {
    if (game) {
      result.status = fail("no DATA/CARS, SAVEDATA/CARS or DATA/EXCARS in {}", *abs);
      return result;
    }
    folders.push_back(*abs);
  }
  Collector out;
  for (const std::string& folder : folders) {
    const std::string resolved = resolveLinks(folder);
    result.status = Walk(ctx, folder, resolved, out).run();
    if (!result.status) break;
  }
  result.catalog = out.take();
  return result;
}

}  // namespace

Result<std::string> absolutePath(const std::string& path) {
  if (isAbsPath(path)) return cleanPath(path);
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) return fail(osError("getwd", ".", errno));
  return joinPath(buf, path);
}

ScanResult Scan(const Context& ctx, const std::string& root) { return scanTree(ctx, root, false); }

ScanResult ScanGame(const Context& ctx, const std::string& root) { return scanTree(ctx, root, true); }

}  // namespace kelmor::library
