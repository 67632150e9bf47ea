// Case-insensitive path look-up, wildcards and directory listings.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/FileSystem.hpp"
#include "platform/FileSystemInternal.hpp"
#include "platform/Paths.hpp"
#include "platform/Text.hpp"

namespace {

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool PathExists(const std::string& sys) {
  struct stat st;
  return lstat(sys.c_str(), &st) == 0;
}

std::string Join(const std::string& base, const std::string& comp) {
  if (base.empty()) return comp;
  if (base.back() == '/') return base + comp;
  return base + "/" + comp;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// The entry of folder `dir` (Linux path) whose name equals `comp` (UTF-8)
// ignoring case; the first in byte order when several do. "" when none.
std::string FindNoCase(const std::string& dir, const std::string& comp) {
  DirHandle d(opendir(dir.empty() ? "." : dir.c_str()));
  if (!d) return "";
  // Both names are compared in CP1252, one byte a character, the form EqualsNoCase is given
  // elsewhere here.
  const std::string wanted = kt_platform::Utf8ToCp1252(comp);
  std::string best;
  while (const dirent* e = readdir(d.get())) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!kt_platform::EqualsNoCase(kt_platform::Utf8ToCp1252(name), wanted)) continue;
    // readdir gives names in no fixed order; keeping the smallest makes the choice the same on
    // every call.
    if (best.empty() || name < best) best = name;
  }
  return best;
}

// Empty pieces are dropped: "/a//b/" gives "a" and "b". The leading and trailing "/" are lost
// here, and ResolvePath puts them back.
std::vector<std::string> SplitComponents(const std::string& sys) {
  std::vector<std::string> comps;
  size_t start = 0;
  while (start <= sys.size()) {
    size_t slash = sys.find('/', start);
    if (slash == std::string::npos) slash = sys.size();
    if (slash > start) comps.push_back(sys.substr(start, slash - start));
    start = slash + 1;
  }
  return comps;
}

bool MatchFrom(const std::string& p, size_t pi, const std::string& n, size_t ni) {
  // Iterative glob with one back-track point for the last "*".
  size_t star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (pi < p.size() &&
               (p[pi] == '?' || kt_platform::FoldCp1252(static_cast<unsigned char>(p[pi])) ==
                                    kt_platform::FoldCp1252(static_cast<unsigned char>(n[ni])))) {
      ++pi;
      ++ni;
    } else if (star != std::string::npos) {
      // The last "*" takes one more character and the match restarts after it. With "*ab" and
      // "aab", "b" fails against the second "a", so mark becomes 1 and "ab" is matched from there.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// Orders by folded characters, then shorter first, then by raw bytes, so that names differing only
// in case still have a definite order in the listing.
bool LessName(const kt_platform::DirEntry& a, const kt_platform::DirEntry& b) {
  const size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = kt_platform::FoldCp1252(static_cast<unsigned char>(a.name[i]));
    const auto cb = kt_platform::FoldCp1252(static_cast<unsigned char>(b.name[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

}  // namespace

namespace kt_platform {

// The path as written wins when it exists. Otherwise it is walked from the left, each component
// taken exactly if present and by FindNoCase if not, so the folder searched is always one already
// resolved.
std::string ResolvePath(const std::string& internal) {
  const std::string sys = ToSystemPath(internal);
  if (sys.empty() || PathExists(sys)) return sys;
  const std::vector<std::string> comps = SplitComponents(sys);
  std::string base = sys[0] == '/' ? "/" : "";
  for (size_t i = 0; i < comps.size(); ++i) {
    const std::string& comp = comps[i];
    const std::string exact = Join(base, comp);
    // "." and ".." are taken as they are, since FindNoCase skips them.
    if (comp == "." || comp == ".." || PathExists(exact)) {
      base = exact;
      continue;
    }
    const std::string found = FindNoCase(base, comp);
    if (found.empty()) {
      // Nothing matches: the rest keeps the names given.
      for (size_t k = i; k < comps.size(); ++k) base = Join(base, comps[k]);
      break;
    }
    base = Join(base, found);
  }
  // A lone "/" is left out, as base already holds it.
  if (sys.size() > 1 && sys.back() == '/') base += '/';
  return base;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // "*.*" has to be caught here: MatchFrom would demand a dot and refuse a name such as "LEEME".
  if (pattern == "*.*" || pattern == "*") return true;
  return MatchFrom(pattern, 0, name, 0);
}

std::vector<DirEntry> ListDirectory(const std::string& pattern) {
  std::vector<DirEntry> out;
  const size_t cut = pattern.find_last_of('\\');
  std::string folder, part = pattern;
  if (cut != std::string::npos) {
    // A "\" at the very start is the root folder and is kept; cutting it off would leave an empty
    // folder, which means the current one.
    folder = cut == 0 ? "\\" : pattern.substr(0, cut);
    part = pattern.substr(cut + 1);
  }
  // A pattern ending in "\" names no entries, so the list is empty.
  if (part.empty()) return out;
  const std::string dir = folder.empty() ? "." : ResolvePath(folder);
  DirHandle d(opendir(dir.c_str()));
  if (!d) return out;
  while (const dirent* e = readdir(d.get())) {
    const std::string sysname = e->d_name;
    if (sysname == "." || sysname == "..") continue;
    DirEntry entry;
    entry.name = Utf8ToCp1252(sysname);
    if (!WildcardMatch(part, entry.name)) continue;
    // Uses the name as the system gave it, not entry.name, because the conversion to CP1252 may
    // not lead back to the same file.
    if (!StatSystemPath(Join(dir, sysname), entry.info)) continue;
    out.push_back(std::move(entry));
  }
  std::sort(out.begin(), out.end(), LessName);
  return out;
}

}  // namespace kt_platform
