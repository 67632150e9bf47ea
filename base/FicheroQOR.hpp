// The file object through which every file format is read and written.
//
// One TFicheroQOR opens one file by name and mode bits (Abre) and serves raw
// blocks, typed tokens (text form with mode 8, binary form with mode 16) and
// text lines with push-back. Back ends: a C stream (default), a system handle
// with 64-bit positions (mode 0x400, or forced when the file lies inside a
// packet container) and, in TFicheroQORdatos, a memory block.
//
// Binary tokens are little-endian with fixed widths: char and bool 1 byte,
// short 2, int/long/unsigned 4, long long 8, float 4 and double 8 (IEEE);
// a text is an unsigned 16-bit length, the characters and a NUL.
//
// A file object belongs to one thread at a time and has no lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TFicheroQOR;
class TDifTemps;
class TMonitorProc;
class TStringNomFitx;
class TTemps;

// Mode bits of TFicheroQOR::Abre.
enum : int {
  FQ_READ = 1,          // "r"; handle: read, open existing
  FQ_WRITE = 2,         // "w"; handle: write, always create
  FQ_APPEND = 4,        // "a"; handle: read and write, open always
  FQ_TEXT = 8,          // text tokens
  FQ_BINARY = 16,       // binary tokens
  FQ_BAK_EXT = 32,      // with FQ_WRITE: backup copy, extension replaced by "BAK"
  FQ_VERSION = 64,      // with FQ_READ: read the version word after opening
  FQ_UPDATE = 128,      // "+": read and write access
  FQ_SAFE_SAVE = 0x100, // write a temporary name, replace the target at Cierra
  FQ_BAK_APPEND = 0x200,// with FQ_WRITE: backup copy, ".BAK" appended
  FQ_HANDLE = 0x400,    // system handle with 64-bit positions
};

// A container of files (the packet files) that serves reads of paths inside
// it. One global instance or none (Set_MultipleFiles_Manager).
class KT_API TVirtualFatMultipleFiles {
public:
  virtual ~TVirtualFatMultipleFiles() = default;
  // True when `folder` (the folder part of a path) is a container served here.
  virtual bool Smell(TStringNomFitx& folder) = 0;
  // `file` is the container open for binary reading (system handle, no
  // window) at position 0. Gives the offset and size [bytes] of the entry's
  // data; false when it is not there.
  virtual bool Lee_Posiciones(TFicheroQOR& file, TStringNomFitx& container, DString& entry,
                              int64_t& start, int64_t& size) = 0;
};

// Installs the container manager that Abre consults; null removes it.
KT_API void Set_MultipleFiles_Manager(TVirtualFatMultipleFiles* manager);

class KT_API TFicheroQOR {
public:
  // Hook handed every binary block written to a file on disk or in memory
  // (the track writer feeds a digest with it).
  typedef void (*THookEscritura)(void* contexto, const void* datos, int n);

  TFicheroQOR();
  // Opens at once; raises "Error al abrir archivo" when Abre fails.
  TFicheroQOR(const TStringNomFitx& name, int mode);
  virtual ~TFicheroQOR();
  TFicheroQOR(const TFicheroQOR&) = delete;
  TFicheroQOR& operator=(const TFicheroQOR&) = delete;

  // Next byte bypassing the pushed-back text; stream: -1 at the end;
  // handle: 0 when the read fails.
  virtual char fgetc_dir();
  virtual void Posicionate(int pos);
  virtual int PosActual();
  virtual unsigned FileSize();
  // Stream: true after a read met the end or failed. Handle or window: the
  // position has reached the size, or a read failed.
  virtual bool eof();
  // Writes n bytes; with a monitor in blocks of `block` (32000 when < 1),
  // stopping with false when the monitor's stop flag is set.
  virtual bool PonTokenBin(const void* data, int n, TMonitorProc* mon = nullptr, int block = 0);
  // Reads n bytes; false on a short read.
  virtual bool LeeTokenBin(void* data, int n, TMonitorProc* mon = nullptr, int block = 0);

  // False when already open, when the file cannot be opened, when the path
  // names something that is not a regular file (a folder, a FIFO, a device),
  // or when a container has no such entry. Raises "Error en TFicheroQOR::Abre" unless
  // exactly one of FQ_READ, FQ_WRITE and FQ_APPEND is set.
  bool Abre(const TStringNomFitx& name, int mode);
  // Closes, then completes a pending safe save: the old target is copied to
  // target + ".BAK" and the temporary file renamed over it.
  void Cierra();
  bool Abierto() const;
  void* FilePointer() { return fp_; }
  void Flush();
  void SetVersion(int v);
  void LinkThread() {}
  void Set_Hook_Escritura(THookEscritura hook, void* contexto) {
    hook_ = hook;
    hook_contexto_ = contexto;
  }

  // Raw blocks and positions.
  bool LeeBytes(void* p, int n, TMonitorProc* mon = nullptr, int block = 0) {
    return LeeTokenBin(p, n, mon, block);
  }
  bool GuardaBytes(const void* p, int n, TMonitorProc* mon = nullptr, int block = 0) {
    return PonTokenBin(p, n, mon, block);
  }
  bool LeeBytesPos(int64_t pos, void* p, int n);
  void Posicionate64(int64_t pos);
  int64_t PosActual64();
  int64_t FileSize64();
  void Skip(int n);
  // The rest of the file from the current position.
  void Lee_Todo_Str(DString& s);
  // Moves the bytes [from, end) by shift bytes inside the file (end < 0:
  // FileSize). Moving towards the start fills the freed tail with NUL tokens.
  bool MoveBytesEnd(int from, int shift, int block, int end);

  // Typed tokens (text or binary form by mode; nothing with neither).
  // A binary text of 32768 characters or more is not written: one log line,
  // Error_Escritura() turns true, and PonTexto answers false.
  TFicheroQOR& operator<<(const char* s);
  TFicheroQOR& operator<<(char c);
  TFicheroQOR& operator<<(short v);
  TFicheroQOR& operator<<(int v);
  TFicheroQOR& operator<<(long v);
  TFicheroQOR& operator<<(unsigned int v);
  TFicheroQOR& operator<<(unsigned long v);
  TFicheroQOR& operator<<(long long v);
  TFicheroQOR& operator<<(float v);
  TFicheroQOR& operator<<(double v);
  TFicheroQOR& operator<<(bool v);
  // Text: "23-NOV-71 08:04:09"; binary: 28 bytes (an unused word, day,
  // month, year, hour, minute, float seconds).
  TFicheroQOR& operator<<(const TTemps& t);
  // Text: the seconds as a double; binary: 8-byte double.
  TFicheroQOR& operator<<(const TDifTemps& d);
  bool PonTexto(const char* s);

  TFicheroQOR& operator>>(char& c);
  TFicheroQOR& operator>>(unsigned char& c);
  TFicheroQOR& operator>>(short& v);
  TFicheroQOR& operator>>(unsigned short& v);
  TFicheroQOR& operator>>(int& v);
  TFicheroQOR& operator>>(unsigned int& v);
  TFicheroQOR& operator>>(unsigned long& v);
  TFicheroQOR& operator>>(long long& v);
  TFicheroQOR& operator>>(float& v);
  TFicheroQOR& operator>>(double& v);
  TFicheroQOR& operator>>(bool& v);
  TFicheroQOR& operator>>(DString& s);
  TFicheroQOR& operator>>(TTemps& t);
  TFicheroQOR& operator>>(TDifTemps& d);

  // Formats like sprintf (the buffer grows to fit) and writes the result as
  // a text token; returns the formatted length.
  int fprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // True once a write was refused or came out short since Abre.
  bool Error_Escritura() const { return error_escritura_; }
  // True once a read failed since Abre (an I/O error, or a file that ended
  // before its size), also after Cierra: the reading ends there as at the
  // end of the file.
  bool Error_Lectura() const;

  // Text reading.
  char fgetc();
  // Next character (pushed-back text first); false at the end of the file on
  // every back end, where fgetc answers -1 or 0 like a byte 0xFF or 0.
  bool Lee_Car_Texto(char& c) { return LeeCar(c, false); }
  // The next character as Lee_Car_Texto gives it, left to be read again.
  bool Mira_Car_Texto(char& c);
  // The same for up to n characters at once into buf (pushed-back text
  // first, never mixed with the file's own in one block); the count, 0 at
  // the end of the file.
  int Lee_Bloque_Texto(char* buf, int n);
  // Gives back the last n characters of the block Lee_Bloque_Texto handed
  // out last, so that they are read again: a stdio file moves its position
  // back; other back ends push them back as text.
  void Devuelve_Bloque_Texto(const char* buf, int n);
  // Next non-empty, non-comment line (";" starts a comment), trailing blanks
  // removed, "VOID" read as empty; at most max-1 characters kept (max < 1:
  // 19999). Returns the number of line ends before the end of the line.
  int get_linea(DString& line, int max = 0);
  // get_linea for files of names the program writes itself (profiles,
  // calibrations): a ";" starts a comment only where a line starts, and
  // elsewhere is a character of the line ("day;2\track.gpx").
  int get_linea_nombres(DString& line, int max = 0);
  // get_linea's comment rule on a line read by get_linea_nombres, once it
  // is known to hold no name: the text from its first ";" on is dropped
  // with the blanks before it, and "VOID" reads as empty.
  static void Quita_Comentario(DString& line);
  // Next physical line (any two line-end characters in a row end one line;
  // NUL characters are dropped).
  void get_linea_CR(DString& line);
  bool Lee_Str_Hasta(DString& out, char stop);
  bool Lee_Str_Hasta_alguno(DString& out, const char* stops, char& found);
  void Unget(const char* text);
  void Unget(char c);
  void Skip(const char* set);

  // Token separator written after text tokens (0: none).
  char separador;
  int version;
  int modo;
  // Characters that end a text token when reading.
  DString separadores;
  DString unget_str;
  int num_linea;

protected:
  bool EsHandle() const { return handle_ >= 0; }
  // Reads one character for the line readers; false at the end (for a
  // handle, once the last byte has been read, so that byte still counts).
  bool LeeCar(char& c, bool binario);
  // get_linea's reading; `comentario`: a ";" anywhere starts a comment.
  int Linea_Texto(DString& line, int max, bool comentario);
  // get_linea_CR over the C stream, nothing pushed back as text
  // (kt_platform::Lee_Linea_Stream): the character after a lone line end
  // goes back to the stream.
  void Linea_CR_Stream(DString& line);
  bool EscribeDirecto(const void* data, int n);
  bool LeeDirecto(void* data, int n);

  THookEscritura hook_ = nullptr;
  bool bloque_directo_ = false;  // the last text block came from the stdio file
  void* hook_contexto_ = nullptr;
  FILE* fp_ = nullptr;
  int handle_ = -1;
  char car_anterior_ = 0;
  bool guardado_pendiente_ = false;
  DString nombre_destino_;
  int64_t ventana_inicio_ = 0;
  int64_t ventana_tam_ = 0;
  bool error_escritura_ = false;
  bool error_lectura_ = false;

  // Read-ahead of the handle back end, so that character reads do not cost
  // a system call each. pos_handle_ is the logical position [bytes from the
  // start of the file]; the buffer holds the bytes from lectura_base_ on,
  // and the system's own position is lectura_base_ + lectura_fin_ while
  // unread bytes remain, pos_handle_ otherwise.
  char* lectura_ = nullptr;
  int lectura_ini_ = 0;
  int lectura_fin_ = 0;
  int64_t lectura_base_ = 0;
  int64_t pos_handle_ = 0;
  std::string linea_stream_;  // the line Linea_CR_Stream read last

private:
  void SituaHandle(int64_t pos);
  bool LeeHandle(void* data, int n);
  bool EscribeHandle(const void* data, int n);
  bool AbreFisico(const DString& path, int mode);
  void CopiasSeguridad(const TStringNomFitx& name, int mode);
  void CompletaGuardado();
  bool AbreEnContenedor(TStringNomFitx& container, DString& entry);
  DString get_dato_texto();
  DString get_dato_texto_sin_separadores();
  void PonTextoToken(const char* s);
  void CuentaFinLinea(char c);
};
