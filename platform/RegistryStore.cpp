#include "platform/RegistryStore.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Text.hpp"

namespace {

struct Key {
  std::string path;  // CP1252
  std::vector<std::pair<std::string, std::string>> values;  // name, text (CP1252)
};
using Store = std::vector<Key>;

const char kHeader[] =
    "; Kartovel settings store (UTF-8). The program rewrites this file whole;\n"
    "; edit it only while no Kartovel program runs.\n";

// --- text form -------------------------------------------------------------

const char kHex[] = "0123456789ABCDEF";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The UTF-8 bytes of a text, kept characters as themselves, each handed to
// `pon` with false; a bare mark byte (one that starts no kept character) is
// handed as the raw byte with true, for the caller to escape: no UTF-8, it
// reads back as itself (Utf8ToCp1252Keeping), where its UTF-8 form would
// read back as the kept form of U+0081.
template <class F>
void Utf8Bytes(const std::string& cp1252, F pon) {
  size_t desde = 0;
  auto tramo = [&](size_t hasta) {
    for (char c : kt_platform::Cp1252ToUtf8(cp1252.substr(desde, hasta - desde))) pon(c, false);
  };
  for (size_t i = 0; i < cp1252.size(); ++i) {
    char32_t u = 0;
    if (static_cast<unsigned char>(cp1252[i]) != kt_platform::kMarcaConservado) continue;
    const size_t conservado = kt_platform::KeptCharacter(cp1252.data() + i, cp1252.size() - i, u);
    if (conservado) {
      i += conservado - 1;
      continue;
    }
    tramo(i);
    pon(cp1252[i], true);
    desde = i + 1;
  }
  tramo(cp1252.size());
}

std::string QuoteText(const std::string& cp1252) {
  std::string out = "\"";
  Utf8Bytes(cp1252, [&](char c, bool crudo) {
    const auto u = static_cast<unsigned char>(c);
    if (crudo) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (IsControl(u)) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  });
  return out + "\"";
}

// Reads a quoted text at line[i]; i ends after the closing quote.
bool UnquoteText(const std::string& line, size_t& i, std::string& cp1252) {
  if (i >= line.size() || line[i] != '"') return false;
  std::string s;
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      ++i;
      cp1252 = kt_platform::Utf8ToCp1252Keeping(s);
      return true;
    }
    if (c != '\\') {
      s += c;
      continue;
    }
    if (++i >= line.size()) return false;
    switch (line[i]) {
      case 'r': s += '\r'; break;
      case 'n': s += '\n'; break;
      case 't': s += '\t'; break;
      case 'x': {
        if (i + 2 >= line.size()) return false;
        const int hi = HexDigit(line[i + 1]), lo = HexDigit(line[i + 2]);
        if (hi < 0 || lo < 0) return false;
        s += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: s += line[i]; break;
    }
  }
  return false;
}

std::string KeyLine(const std::string& cp1252) {
  std::string out = "[";
  Utf8Bytes(cp1252, [&](char c, bool crudo) {
    const auto u = static_cast<unsigned char>(c);
    if (crudo || IsControl(u) || c == '%' || c == ']') {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  });
  return out + "]";
}

bool ParseKeyLine(const std::string& line, std::string& cp1252) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  std::string s;
  for (size_t i = 1; i + 1 < line.size(); ++i) {
    if (line[i] != '%') {
      s += line[i];
      continue;
    }
    if (i + 3 >= line.size()) return false;
    const int hi = HexDigit(line[i + 1]), lo = HexDigit(line[i + 2]);
    if (hi < 0 || lo < 0) return false;
    s += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  cp1252 = kt_platform::Utf8ToCp1252Keeping(s);
  return true;
}

Store Parse(const std::string& text) {
  Store store;
  Key* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    std::string path, name, value;
    if (ParseKeyLine(line, path)) {
      store.push_back(Key{path, {}});
      current = &store.back();
      continue;
    }
    size_t i = 0;
    if (!current || !UnquoteText(line, i, name) || i >= line.size() || line[i] != '=') continue;
    ++i;
    if (!UnquoteText(line, i, value) || i != line.size()) continue;
    current->values.emplace_back(std::move(name), std::move(value));
  }
  return store;
}

std::string Format(const Store& store) {
  std::string out = kHeader;
  for (const Key& k : store) {
    // Appended piece by piece (GCC 12 warns wrongly on chains of operator+).
    out += '\n';
    out += KeyLine(k.path);
    out += '\n';
    for (const auto& [name, value] : k.values) {
      out += QuoteText(name);
      out += '=';
      out += QuoteText(value);
      out += '\n';
    }
  }
  return out;
}

Key* FindKey(Store& store, const std::string& path) {
  for (Key& k : store)
    if (kt_platform::EqualsNoCase(k.path, path)) return &k;
  return nullptr;
}

// --- file and lock ---------------------------------------------------------

std::string Dirname(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

// mkdir -p; the folders made are private to the user (0700).
bool MakeFolders(const std::string& dir) {
  struct stat st;
  if (dir.empty() || stat(dir.c_str(), &st) == 0) return true;
  if (!MakeFolders(Dirname(dir))) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

class StoreLock {
public:
  StoreLock(const std::string& store, bool exclusive) {
    fd_ = open((store + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

bool ReadAll(const std::string& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[16384];
  bool ok = true;
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ok;
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

// Temporary file beside the store (mode 0600), then rename() over it.
bool ReplaceStore(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp-XXXXXX";
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, text);
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

Store LoadLocked(const std::string& path) {
  std::string text;
  ReadAll(path, text);
  return Parse(text);
}

// The last store read or written by this process, with the identity of the
// file it came from. Writers replace the file with rename(), so a new
// version always has a new inode or modification time: a file whose stat
// matches is the one already parsed, and a read costs one stat().
struct StoreCache {
  std::mutex lock;
  bool valid = false;
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  Store store;

  bool Matches(const std::string& p, const struct stat& st) const {
    return valid && path == p && dev == st.st_dev && ino == st.st_ino && size == st.st_size &&
           mtime.tv_sec == st.st_mtim.tv_sec && mtime.tv_nsec == st.st_mtim.tv_nsec;
  }
  void Set(const std::string& p, const struct stat& st, Store s) {
    valid = true;
    path = p;
    dev = st.st_dev;
    ino = st.st_ino;
    size = st.st_size;
    mtime = st.st_mtim;
    store = std::move(s);
  }
};

StoreCache& Cache() {
  static StoreCache cache;
  return cache;
}

// The current store, parsed; call with the cache's lock held. False when
// there is no store file.
bool LoadShared(StoreCache& cache) {
  const std::string path = kt_platform::RegistryStorePath();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  if (cache.Matches(path, st)) return true;
  // Writers replace the file with rename(), so a reader never sees half a
  // file; the shared lock only orders it after a write in progress. A store
  // in a folder we may not write (no lock file) is still read.
  StoreLock lock(path, false);
  if (stat(path.c_str(), &st) != 0) return false;
  cache.Set(path, st, LoadLocked(path));
  return true;
}

struct Value {
  std::string key, name, value;
};

// Writes kept back while a batch is open, in the order they were made; the
// cache's lock guards them.
struct Batch {
  int open = 0;
  std::vector<Value> pending;
};

Batch& PendingBatch() {
  static Batch batch;
  return batch;
}

// The newest kept-back value of key and name; null when none.
const Value* FindPending(const std::string& key, const std::string& name) {
  const std::vector<Value>& pending = PendingBatch().pending;
  for (auto v = pending.rbegin(); v != pending.rend(); ++v) {
    if (kt_platform::EqualsNoCase(v->key, key) && kt_platform::EqualsNoCase(v->name, name)) return &*v;
  }
  return nullptr;
}

// Sets one value in the parsed store; false when it already held that text.
bool Apply(Store& store, const Value& v) {
  Key* k = FindKey(store, v.key);
  if (!k) {
    store.push_back(Key{v.key, {}});
    k = &store.back();
  }
  for (auto& [n, text] : k->values) {
    if (kt_platform::EqualsNoCase(n, v.name)) {
      if (text == v.value) return false;
      text = v.value;
      return true;
    }
  }
  k->values.emplace_back(v.name, v.value);
  return true;
}

}  // namespace

namespace kt_platform {

std::string RegistryStorePath() {
  if (const char* p = std::getenv("KARTOVEL_REGISTRY"); p && *p) return p;
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && x[0] == '/') {
    config = x;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    config = std::string(home) + "/.config";
  }
  return config + "/kartovel/registry";
}

bool RegistryRead(const std::string& key, const std::string& name, std::string& value) {
  StoreCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  if (const Value* v = FindPending(key, name)) {
    value = v->value;
    return true;
  }
  if (!LoadShared(cache)) return false;
  Key* k = FindKey(cache.store, key);
  if (!k) return false;
  for (const auto& [n, v] : k->values) {
    if (EqualsNoCase(n, name)) {
      value = v;
      return true;
    }
  }
  return false;
}

bool RegistryKeyExists(const std::string& key) {
  StoreCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  for (const Value& v : PendingBatch().pending) {
    if (EqualsNoCase(v.key, key)) return true;
  }
  return LoadShared(cache) && FindKey(cache.store, key) != nullptr;
}

namespace {

// Sets the values in the store file with one replacement of the file (none
// when it already holds them all). Call with the cache's lock free.
bool WriteValues(const std::vector<Value>& values) {
  const std::string path = RegistryStorePath();
  if (!MakeFolders(Dirname(path))) return false;
  StoreLock lock(path, true);
  if (!lock.held()) return false;
  StoreCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  // Another process may have written since: the file is parsed again unless
  // it is the version already held.
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  if (!exists) {
    cache.valid = false;
    cache.store.clear();
  } else if (!cache.Matches(path, st)) {
    cache.Set(path, st, LoadLocked(path));
  }
  Store& store = cache.store;
  bool changed = !exists;
  for (const Value& v : values) changed = Apply(store, v) || changed;
  if (!changed) return true;
  // The file just written is the newest version (the exclusive lock keeps
  // other writers out until we return): keep it parsed.
  if (!ReplaceStore(path, Format(store)) || stat(path.c_str(), &st) != 0) {
    cache.valid = false;
    return false;
  }
  cache.Set(path, st, std::move(store));
  return true;
}

}  // namespace

bool RegistryWrite(const std::string& key, const std::string& name, const std::string& value) {
  {
    std::lock_guard<std::mutex> guard(Cache().lock);
    if (PendingBatch().open > 0) {
      PendingBatch().pending.push_back(Value{key, name, value});
      return true;
    }
  }
  return WriteValues({Value{key, name, value}});
}

void RegistryBeginBatch() {
  std::lock_guard<std::mutex> guard(Cache().lock);
  PendingBatch().open++;
}

bool RegistryEndBatch() {
  std::vector<Value> pending;
  {
    std::lock_guard<std::mutex> guard(Cache().lock);
    Batch& batch = PendingBatch();
    if (batch.open == 0 || --batch.open > 0) return true;
    pending.swap(batch.pending);
  }
  return pending.empty() || WriteValues(pending);
}

}  // namespace kt_platform
