// Opening, closing, the safe save and the block and position operations of
// the stream and handle back ends.
#include "base/FicheroQOR.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/ErrorQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/FileHandle.hpp"
#include "platform/FileSystem.hpp"

namespace {

// Not owned: nothing here deletes it, so the manager has to outlive every Abre that may consult
// it.
TVirtualFatMultipleFiles* gestor_multiple = nullptr;

constexpr int kBloqueDefecto = 32000;
constexpr int kLecturaHandle = 8192;  // read-ahead of a handle [bytes]
constexpr const char* kExtTemporal = ".$$$";

bool SoloLectura(int mode) {
  return (mode & FQ_READ) && !(mode & (FQ_WRITE | FQ_APPEND));
}

}  // namespace

void Set_MultipleFiles_Manager(TVirtualFatMultipleFiles* manager) { gestor_multiple = manager; }

TFicheroQOR::TFicheroQOR()
    : separador(' '), version(0), modo(0), separadores(" \t\n"), num_linea(0) {}

// The delegated constructor has already finished when throw_str raises, so the destructor still
// runs for the half-opened object.
TFicheroQOR::TFicheroQOR(const TStringNomFitx& name, int mode) : TFicheroQOR() {
  if (!Abre(name, mode)) throw_str("Error al abrir archivo");
}

TFicheroQOR::~TFicheroQOR() {
  Cierra();
  delete[] lectura_;
}

bool TFicheroQOR::Abierto() const { return handle_ >= 0 || fp_ != nullptr; }

// Picks the file that is really opened (the file itself, its container or a temporary name), opens
// it through AbreFisico and then sets up the window and the version.
bool TFicheroQOR::Abre(const TStringNomFitx& name_in, int mode) {
  TStringNomFitx name(name_in);
  // Tested before any member changes, so a refused second Abre leaves the open file as it was.
  if (Abierto()) return false;
  modo = mode;
  car_anterior_ = 0;
  error_escritura_ = false;
  error_lectura_ = false;

  TStringNomFitx contenedor;
  DString entrada;
  bool en_contenedor = false;
  if (gestor_multiple && SoloLectura(mode)) {
    TStringNomFitx carpeta(name.npath().c_str());
    if (gestor_multiple->Smell(carpeta)) {
      entrada = name.nom_fitx_ext();
      contenedor = carpeta;
      name = carpeta;
      // Window offsets are applied only on the handle back end, so an entry of a container cannot
      // be read through a C stream.
      modo |= FQ_HANDLE;
      en_contenedor = true;
    }
  }
  // A window start of 0 means "no window"; LeeDirecto and FileSize64 test for it.
  ventana_inicio_ = ventana_tam_ = 0;

  // Exactly one access bit may be set: FQ_READ | FQ_UPDATE leaves 1 and passes, FQ_READ | FQ_WRITE
  // leaves 3 and raises.
  const int rwa = mode & (FQ_READ | FQ_WRITE | FQ_APPEND);
  if (rwa != FQ_READ && rwa != FQ_WRITE && rwa != FQ_APPEND) throw_str("Error en TFicheroQOR::Abre");

  // A safe save makes its backup in CompletaGuardado instead, when the new contents are complete.
  if ((mode & FQ_WRITE) && !(mode & FQ_SAFE_SAVE)) CopiasSeguridad(name, mode);

  DString a_abrir(name);
  if (mode & FQ_SAFE_SAVE) {
    // The final rename replaces the target, so a read-only one is refused here, before anything is
    // written.
    if (name.Verifica_Existencia_Archivo() && name.Es_Solo_Lectura()) return false;
    guardado_pendiente_ = true;
    nombre_destino_ = name;
    a_abrir += kExtTemporal;
  }
  // Takes modo, not mode: the container case above has added FQ_HANDLE to it.
  if (!AbreFisico(a_abrir, modo)) return false;

  if (en_contenedor && !AbreEnContenedor(contenedor, entrada)) {
    Cierra();
    return false;
  }
  if ((mode & FQ_READ) && (mode & FQ_VERSION)) *this >> version;
  num_linea = 0;
  return true;
}

bool TFicheroQOR::AbreFisico(const DString& path, int mode) {
  const std::string p(path.c_str());
  if (kt_platform::OpenShouldFail()) return false;
  kt_platform::RunOpenHook(p);
  // A folder opens as a stream whose every read fails, and a FIFO or a
  // device may block or never end: only regular files (or new ones) open.
  if (kt_platform::IsNotRegularFile(p)) return false;
  if (mode & FQ_HANDLE) {
    const bool update = mode & FQ_UPDATE;
    if (mode & FQ_READ)
      handle_ = kt_platform::OpenHandle(p, true, update, kt_platform::Creation::OpenExisting);
    else if (mode & FQ_WRITE)
      handle_ = kt_platform::OpenHandle(p, update, true, kt_platform::Creation::CreateAlways);
    else
      handle_ = kt_platform::OpenHandle(p, true, true, kt_platform::Creation::OpenAlways);
    if (handle_ < 0) return false;
    pos_handle_ = lectura_base_ = 0;
    lectura_ini_ = lectura_fin_ = 0;
    // Without a container the window is the whole file, which gives eof its end; AbreEnContenedor
    // narrows it afterwards.
    ventana_tam_ = kt_platform::HandleSize(handle_);
    return true;
  }
  // FQ_WRITE | FQ_UPDATE gives "w+b". The "b" is added for text tokens too, so the library
  // translates no line ends and positions count real bytes.
  std::string cmodo = (mode & FQ_READ) ? "r" : (mode & FQ_WRITE) ? "w" : "a";
  if (mode & FQ_UPDATE) cmodo += "+";
  cmodo += "b";
  fp_ = kt_platform::OpenFile(p, cmodo.c_str());
  return fp_ != nullptr;
}

// Backup copies before writing over a file; a missing file gives none.
void TFicheroQOR::CopiasSeguridad(const TStringNomFitx& name, int mode) {
  if (!(mode & (FQ_BAK_EXT | FQ_BAK_APPEND)) || !name.Verifica_Existencia_Archivo()) return;
  const std::string origen(name.c_str());
  // Both bits may be set together: "a.txt" then gives "a.BAK" and "a.txt.BAK".
  if (mode & FQ_BAK_EXT) {
    TStringNomFitx bak(name);
    bak.Cambia_Ext("BAK");
    kt_platform::CopyFile(origen, bak.c_str(), false);
  }
  if (mode & FQ_BAK_APPEND) kt_platform::CopyFile(origen, origen + ".BAK", false);
}

// The container file is open on a handle at position 0: the manager finds
// the entry, and the file becomes a window on it.
bool TFicheroQOR::AbreEnContenedor(TStringNomFitx& container, DString& entry) {
  Posicionate64(0);
  const int modo_guardado = modo;
  // The manager reads the container's own tables through this object, so the tokens must be binary
  // whatever form the caller asked for. The caller's mode is put back on failure as well.
  modo = FQ_READ | FQ_BINARY | FQ_HANDLE;
  int64_t inicio = 0, tam = 0;
  const bool ok = gestor_multiple->Lee_Posiciones(*this, container, entry, inicio, tam);
  modo = modo_guardado;
  if (!ok) return false;
  // From here on positions count from the entry: with start 1000 and size 200, Posicionate64(0)
  // goes to byte 1000 and eof turns true at position 200.
  ventana_inicio_ = inicio;
  ventana_tam_ = tam;
  Posicionate64(0);
  return true;
}

void TFicheroQOR::Cierra() {
  // A read error stays known after the close, until the next Abre.
  if (fp_ && (modo & FQ_READ) && std::ferror(fp_)) error_lectura_ = true;
  // The file is closed before CompletaGuardado, so that buffered bytes reach the temporary file
  // before it takes the target's name.
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  if (handle_ >= 0) kt_platform::CloseHandle(handle_);
  handle_ = -1;
  lectura_ini_ = lectura_fin_ = 0;
  CompletaGuardado();
}

// The target is never deleted: after the backup copy the temporary file is
// renamed over it in one step, so a failure at any point leaves the old file
// (or the new one) complete.
void TFicheroQOR::CompletaGuardado() {
  if (!guardado_pendiente_) return;
  const std::string destino(nombre_destino_.c_str());
  const std::string temporal = destino + kExtTemporal;
  // After a replacement the temporary name is gone, so the destructor's Cierra following an
  // explicit one stops here and does not copy the new file over the backup.
  if (!kt_platform::FileExists(temporal)) return;
  if (kt_platform::FileExists(destino)) kt_platform::CopyFile(destino, destino + ".BAK", false);
  kt_platform::ReplaceFileOrFail(temporal, destino);
}

void TFicheroQOR::Flush() {
  // Buffered writes fail here when the disk refuses them.
  if (fp_ && std::fflush(fp_) != 0) error_escritura_ = true;
}

void TFicheroQOR::SetVersion(int v) {
  *this << v;
  version = v;
}

char TFicheroQOR::fgetc_dir() {
  if (fp_) return static_cast<char>(std::fgetc(fp_));
  char c = 0;
  if (!LeeTokenBin(&c, 1)) return 0;
  return c;
}

void TFicheroQOR::Posicionate(int pos) {
  if (fp_) std::fseek(fp_, pos, SEEK_SET);
  else if (handle_ >= 0) SituaHandle(ventana_inicio_ + pos);
}

int TFicheroQOR::PosActual() {
  if (fp_) return static_cast<int>(std::ftell(fp_));
  if (handle_ >= 0) return static_cast<int>(pos_handle_ - ventana_inicio_);
  return 0;
}

unsigned TFicheroQOR::FileSize() {
  if (fp_) {
    // The size is found by seeking to the end, so the caller's position is saved and put back.
    long actual = std::ftell(fp_);
    std::fseek(fp_, 0, SEEK_END);
    long tam = std::ftell(fp_);
    std::fseek(fp_, actual, SEEK_SET);
    return static_cast<unsigned>(tam);
  }
  if (handle_ >= 0) return static_cast<unsigned>(FileSize64());
  return 0;
}

bool TFicheroQOR::eof() {
  // Counts the last byte read as the end, while a stream needs one more read. The error flag ends
  // reading loops on a file that became shorter, whose position would never reach ventana_tam_.
  if (handle_ >= 0) return error_lectura_ || PosActual64() >= ventana_tam_;
  if (fp_) return std::feof(fp_) != 0 || std::ferror(fp_) != 0;
  return true;
}

// The stream's own flag is lost at fclose; Cierra keeps it in error_lectura_.
bool TFicheroQOR::Error_Lectura() const { return error_lectura_ || (fp_ && std::ferror(fp_) != 0); }

void TFicheroQOR::Posicionate64(int64_t pos) {
  if (handle_ >= 0) SituaHandle(ventana_inicio_ + pos);
  else Posicionate(static_cast<int>(pos));
}

int64_t TFicheroQOR::PosActual64() {
  if (handle_ >= 0) return pos_handle_ - ventana_inicio_;
  return PosActual();
}

int64_t TFicheroQOR::FileSize64() {
  // A window has the fixed size of its entry; otherwise the system is asked each time, so bytes
  // written since the opening count.
  if (handle_ >= 0) return ventana_inicio_ > 0 ? ventana_tam_ : kt_platform::HandleSize(handle_);
  return FileSize();
}

bool TFicheroQOR::LeeBytesPos(int64_t pos, void* p, int n) {
  if (handle_ >= 0) Posicionate64(pos);
  else Posicionate(static_cast<int>(pos));
  return LeeTokenBin(p, n);
}

void TFicheroQOR::Skip(int n) {
  if (fp_) std::fseek(fp_, n, SEEK_CUR);
  else Posicionate(PosActual() + n);
}

bool TFicheroQOR::EscribeDirecto(const void* data, int n) {
  if (n < 1) return true;
  bool ok = false;
  if (fp_) ok = std::fwrite(data, 1, static_cast<size_t>(n), fp_) == static_cast<size_t>(n);
  else if (handle_ >= 0) ok = EscribeHandle(data, n);
  // Also reached with no back end open. The flag stays set until the next Abre, so a caller may
  // write many tokens and test Error_Escritura once.
  if (!ok) error_escritura_ = true;
  return ok;
}

bool TFicheroQOR::LeeDirecto(void* data, int n) {
  if (n < 1) return true;
  if (fp_) return std::fread(data, 1, static_cast<size_t>(n), fp_) == static_cast<size_t>(n);
  if (handle_ >= 0) {
    // A window ends at the entry's last byte.
    if (ventana_inicio_ > 0 && PosActual64() + n > ventana_tam_) return false;
    return LeeHandle(data, n);
  }
  return false;
}

bool TFicheroQOR::PonTokenBin(const void* data, int n, TMonitorProc* mon, int block) {
  // The hook gets the whole block once, before the writing, even when a monitor splits it or the
  // write then fails.
  if (hook_) hook_(hook_contexto_, data, n);
  if (!mon) return EscribeDirecto(data, n);
  mon->Pon_Pos(0);
  mon->Pon_Total(n);
  if (block < 1) block = kBloqueDefecto;
  const char* p = static_cast<const char*>(data);
  // With the default block, 70000 bytes go out as 32000, 32000 and 6000, and the monitor is told
  // the position after each. A stop leaves the earlier blocks written, and one seen after the last
  // block still answers false.
  for (int hecho = 0; hecho < n;) {
    const int trozo = std::min(block, n - hecho);
    if (!EscribeDirecto(p + hecho, trozo)) return false;
    hecho += trozo;
    mon->Pon_Pos(hecho);
    if (mon->Lee_Stop()) return false;
  }
  return true;
}

// Same block loop as PonTokenBin; after a stop or a short read the blocks already read remain in
// data.
bool TFicheroQOR::LeeTokenBin(void* data, int n, TMonitorProc* mon, int block) {
  if (!mon) return LeeDirecto(data, n);
  mon->Pon_Pos(0);
  mon->Pon_Total(n);
  if (block < 1) block = kBloqueDefecto;
  char* p = static_cast<char*>(data);
  for (int hecho = 0; hecho < n;) {
    const int trozo = std::min(block, n - hecho);
    if (!LeeDirecto(p + hecho, trozo)) return false;
    hecho += trozo;
    mon->Pon_Pos(hecho);
    if (mon->Lee_Stop()) return false;
  }
  return true;
}

void TFicheroQOR::Lee_Todo_Str(DString& s) {
  int64_t resto = static_cast<int64_t>(FileSize()) - PosActual();
  if (resto < 0) resto = 0;
  const int n = static_cast<int>(resto);
  char* buf = s.pchar(n);
  // One byte more than n is cleared, so pchar(n) must leave room for the closing NUL. After a
  // short read the text ends at the last byte that arrived.
  DZeroMemory(buf, n + 1);
  LeeTokenBin(buf, n);
  buf[n] = 0;
}

bool TFicheroQOR::MoveBytesEnd(int from, int shift, int block, int end) {
  if (shift == 0) return true;
  if (end < 0) end = static_cast<int>(FileSize());
  if (block < 1) block = kBloqueDefecto;
  const int tam_buf = std::max(1, std::min(end - from, block));
  std::string buf(static_cast<size_t>(tam_buf), '\0');
  // Moving up, source and target may overlap, so the blocks go from the last to the first. With
  // from 0, end 10, shift 3 and block 4, bytes 6-9 go to 9, 2-5 to 5 and 0-1 to 3.
  if (shift > 0) {
    while (end > from) {
      const int inicio = std::max(end - block, from);
      const int n = end - inicio;
      LeeBytesPos(inicio, buf.data(), n);
      Posicionate64(inicio + shift);
      PonTokenBin(buf.data(), n);
      end = inicio;
    }
    return true;
  }
  // Moving down, the blocks go from first to last for the same reason. With from 4, end 10 and
  // shift -2, the bytes land at 2-7 and the NULs are written from position 8.
  const int k = -shift;
  for (int p = from; p < end; p += block) {
    const int n = std::min(end - p, block);
    LeeBytesPos(p, buf.data(), n);
    Posicionate64(p - k);
    PonTokenBin(buf.data(), n);
  }
  Posicionate64(end - k);
  for (int i = 0; i < k; ++i) *this << '\0';
  return true;
}

// A seek inside the read-ahead only moves in it; a failed seek is ignored.
void TFicheroQOR::SituaHandle(int64_t pos) {
  if (pos < 0) return;
  // The buffer counts only while it holds unread bytes: once drained, a large direct read may have
  // moved the system's position away from it. A target exactly at its end is accepted, because the
  // system's position is already there.
  if (lectura_ini_ < lectura_fin_ && pos >= lectura_base_ && pos <= lectura_base_ + lectura_fin_) {
    lectura_ini_ = static_cast<int>(pos - lectura_base_);
    pos_handle_ = pos;
    return;
  }
  lectura_ini_ = lectura_fin_ = 0;
  if (kt_platform::SeekHandle(handle_, pos)) pos_handle_ = pos;
  else kt_platform::SeekHandle(handle_, pos_handle_);
}

bool TFicheroQOR::LeeHandle(void* data, int n) {
  char* p = static_cast<char*>(data);
  int hecho = 0;
  while (hecho < n) {
    const int disponible = lectura_fin_ - lectura_ini_;
    if (disponible > 0) {
      const int trozo = std::min(disponible, n - hecho);
      std::memcpy(p + hecho, lectura_ + lectura_ini_, static_cast<size_t>(trozo));
      lectura_ini_ += trozo;
      pos_handle_ += trozo;
      hecho += trozo;
      continue;
    }
    // Nothing buffered: the system's position is pos_handle_.
    const int falta = n - hecho;
    // Large remainders skip the buffer. A request of 10000 bytes with 100 buffered copies those
    // 100, then reads 9900 straight into the caller's memory.
    if (falta >= kLecturaHandle) {
      const int64_t r = kt_platform::ReadHandle(handle_, p + hecho, falta);
      if (r > 0) pos_handle_ += r;
      if (r < 0) error_lectura_ = true;
      return r == falta;
    }
    if (!lectura_) lectura_ = new char[kLecturaHandle];
    const int64_t r = kt_platform::ReadHandle(handle_, lectura_, kLecturaHandle);
    // The buffer starts at the logical position, which does not move until bytes are copied out.
    // Read-ahead may run past a window's end; LeeDirecto has already limited what is handed out.
    lectura_base_ = pos_handle_;
    lectura_ini_ = 0;
    lectura_fin_ = r > 0 ? static_cast<int>(r) : 0;
    if (lectura_fin_ == 0) {
      // A failed read, or a file that ended before the size it had: the
      // position would never reach that size.
      if (r < 0 || pos_handle_ < ventana_inicio_ + ventana_tam_) error_lectura_ = true;
      return false;
    }
  }
  return true;
}

// Unread bytes are dropped first, so that the write lands at pos_handle_.
bool TFicheroQOR::EscribeHandle(const void* data, int n) {
  if (lectura_ini_ < lectura_fin_) kt_platform::SeekHandle(handle_, pos_handle_);
  lectura_ini_ = lectura_fin_ = 0;
  const int64_t w = kt_platform::WriteHandle(handle_, data, n);
  // A partial write still moves the logical position by the bytes that went out, keeping it equal
  // to the system's, though the result is false.
  if (w > 0) pos_handle_ += w;
  return w == n;
}
