/*
 * Exercises TFicheroQOR on small files: opening rules, safe replacement and backups, line readers,
 * text and binary tokens, and raw blocks. The same content is often read through the C stream, the
 * system handle and a memory block, whose results must agree. EscribeTexto writes a file and
 * returns its bytes once it is closed, and Lineas collects what a line reader gives. Modes appear
 * as FQ_ names or as numbers: 9 reads text, 0xA writes text, 0x11 and 0x12 do the same in binary,
 * and 0x400 selects the handle.
 */
#include "base/FicheroQOR.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "base/DifTemps.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/ErrorQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "platform/FileHandle.hpp"
#include "platform/Paths.hpp"

namespace {

// Internal ("\") form of a Linux path.
TStringNomFitx Interna(const std::string& linux_path) {
  return TStringNomFitx(kt_platform::FromSystemPath(linux_path).c_str());
}

// fill is a plain function pointer, so it takes lambdas without captures; what they need has to be
// built inside them. The helper serves binary modes too.
std::string EscribeTexto(const std::string& path, int mode, void (*fill)(TFicheroQOR&)) {
  {
    // The inner scope closes the file before it is read back; until then written text may still be
    // in a buffer.
    TFicheroQOR f;
    EXPECT_TRUE(f.Abre(Interna(path), mode));
    fill(f);
  }
  return kt_test::ReadFile(path);
}

// The lines get_linea gives (get_linea_nombres with `nombres`).
std::vector<std::string> Lineas(const std::string& path, int mode, bool nombres = false) {
  std::vector<std::string> out;
  TFicheroQOR f;
  EXPECT_TRUE(f.Abre(Interna(path), mode));
  // At most 100 calls, so a reader that did not reach the end would fail the comparison instead of
  // hanging the test.
  for (int guard = 0; guard < 100; ++guard) {
    DString line;
    if (nombres) f.get_linea_nombres(line);
    else f.get_linea(line);
    // An empty line alone does not end the loop, because a VOID line is delivered as an empty one
    // in the middle of a file. A last line that reaches the end with text in it is kept.
    if (line.IsEmpty() && f.eof()) break;
    out.push_back(line.c_str());
  }
  return out;
}

}  // namespace

TEST(FicheroQOR, OpeningRules) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("a.txt"), "x");
  TFicheroQOR f;
  // 0 and 8 | 16 name no way of access, while 3, 6 and 7 name more than one. Such modes raise an
  // error; a file that cannot be opened makes Abre return false.
  for (int bad : {0, 3, 6, 7, 8 | 16}) {
    SCOPED_TRACE(bad);
    try {
      f.Abre(Interna(dir.file("a.txt")), bad);
      FAIL() << "no error";
    } catch (const TErrorQOR& e) {
      EXPECT_STREQ("Error en TFicheroQOR::Abre", e.Texto());
    }
  }
  ASSERT_TRUE(f.Abre(Interna(dir.file("a.txt")), 1));
  EXPECT_FALSE(f.Abre(Interna(dir.file("b.txt")), 2));  // already open
  EXPECT_TRUE(f.Abierto());
  // The refused second opening must leave the first file open and at its start.
  EXPECT_EQ('x', f.fgetc());
  f.Cierra();
  EXPECT_FALSE(f.Abierto());
  EXPECT_TRUE(f.Abre(Interna(dir.file("A.TXT")), 0x409));  // found ignoring case
  f.Cierra();
  try {
    // The constructor raises an error for a missing file, since it has no result to return.
    TFicheroQOR missing(Interna(dir.file("missing.txt")), 9);
    FAIL() << "no error";
  } catch (const TErrorQOR& e) {
    EXPECT_STREQ("Error al abrir archivo", e.Texto());
  }
}

// A folder, a FIFO and a device open as streams whose reads fail, block or
// never end: opening refuses them, for every back end and mode.
TEST(FicheroQOR, OpeningRefusesWhatIsNotARegularFile) {
  kt_test::TempDir dir;
  ASSERT_EQ(0, mkdir(dir.file("d.trk").c_str(), 0700));
  ASSERT_EQ(0, mkfifo(dir.file("p.trk").c_str(), 0600));
  const struct {
    const char* legend;
    std::string path;
  } casos[] = {{"folder", dir.file("d.trk")}, {"FIFO", dir.file("p.trk")}, {"device", "/dev/null"}};
  for (const auto& c : casos) {
    // One mode each for reading through the stream, reading through the handle, writing and
    // appending. The FIFO must be refused without waiting for another process to open its other
    // end.
    for (int modo : {FQ_READ | FQ_TEXT, FQ_READ | FQ_BINARY | FQ_HANDLE, FQ_WRITE | FQ_TEXT, FQ_APPEND | 0}) {
      SCOPED_TRACE(std::string(c.legend) + " mode " + std::to_string(modo));
      TFicheroQOR f;
      EXPECT_FALSE(f.Abre(Interna(c.path), modo));
      EXPECT_FALSE(f.Abierto());
    }
  }
}

// A read that fails (EIO: /proc/self/mem at offset 0 is a regular file
// whose reads fail) ends the line readers as the end of the file does, and
// stays known after Cierra.
TEST(FicheroQOR, ReadErrorEndsTheLineReaders) {
  kt_test::TempDir dir;
  // The link gives the failing file a name inside the test's folder.
  ASSERT_EQ(0, symlink("/proc/self/mem", dir.file("e.txt").c_str()));
  kt_test::WriteFile(dir.file("ok.txt"), "one\r\ntwo\r\n");
  for (int modo : {FQ_READ | FQ_TEXT, FQ_READ | FQ_TEXT | FQ_HANDLE}) {
    SCOPED_TRACE(modo);
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(Interna(dir.file("e.txt")), modo));
    // Starts with a text, so a null afterwards shows that the reader set it.
    DString linea("x");
    f.get_linea(linea);
    EXPECT_TRUE(linea.is_null());
    f.get_linea_CR(linea);
    EXPECT_TRUE(linea.is_null());
    char c;
    EXPECT_FALSE(f.Lee_Car_Texto(c));
    EXPECT_TRUE(f.eof());
    f.Cierra();
    if (modo & FQ_HANDLE) continue;  // its size is 0: nothing is read at all
    EXPECT_TRUE(f.Error_Lectura());
  }
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(Interna(dir.file("ok.txt")), FQ_READ | FQ_TEXT));
  DString linea;
  // A null string marks the end of the file; an empty one could be a line.
  while (f.get_linea(linea), !linea.is_null()) {
  }
  f.Cierra();
  EXPECT_FALSE(f.Error_Lectura()) << "the end of a file is no error";
}

TEST(FicheroQOR, SafeSaveReplacesTheTargetOnlyAtCierra) {
  kt_test::TempDir dir;
  const std::string a = dir.file("a.txt");
  kt_test::WriteFile(a, "old");
  {
    TFicheroQOR f;
    // 0x10A is writing text with safe saving (0x100): the data goes to a.txt.$$$ until Cierra.
    ASSERT_TRUE(f.Abre(Interna(a), 0x10A));
    // Without this a blank would follow the token and the file would hold "new ".
    f.separador = 0;
    f << "new";
    f.Flush();
    EXPECT_EQ("old", kt_test::ReadFile(a));
    EXPECT_EQ("new", kt_test::ReadFile(a + ".$$$"));
    f.Cierra();
  }
  EXPECT_EQ("new", kt_test::ReadFile(a));
  EXPECT_EQ("old", kt_test::ReadFile(a + ".BAK"));
  EXPECT_FALSE(Interna(a + ".$$$").Verifica_Existencia_Archivo());
}

TEST(FicheroQOR, FailedRenameKeepsTheOldFile) {
  kt_test::TempDir dir;
  const std::string a = dir.file("a.txt");
  kt_test::WriteFile(a, "old");
  kt_test::WriteFile(a + ".BAK", "older");
  {
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(Interna(a), 0x10A));
    f.separador = 0;
    f << "new";
    // Makes one replacement fail, so the one done by Cierra fails and the later one succeeds.
    kt_platform::FailNextReplaces(1);
    f.Cierra();
    EXPECT_EQ("old", kt_test::ReadFile(a));
    // The backup was "older" before, so the old content is copied to it before the target is
    // replaced. A failure in between leaves the old data in both files.
    EXPECT_EQ("old", kt_test::ReadFile(a + ".BAK"));
    EXPECT_EQ("new", kt_test::ReadFile(a + ".$$$"));  // the new data is not lost either
  }
  // Closing again (here the destructor) retries the pending replacement.
  EXPECT_EQ("new", kt_test::ReadFile(a));
}

TEST(FicheroQOR, BackupCopies) {
  kt_test::TempDir dir;
  const std::string x = dir.file("x.wpt");
  kt_test::WriteFile(x, "v1");
  // Flag 32 puts the backup in x.BAK, in place of the extension; flag 0x200 below adds .BAK to the
  // whole name. Both take the content from before the write.
  EscribeTexto(x, 0xA | 32, [](TFicheroQOR& f) { f << "v2"; });
  EXPECT_EQ("v1", kt_test::ReadFile(dir.file("x.BAK")));
  EscribeTexto(x, 0xA | 0x200, [](TFicheroQOR& f) { f << "v3"; });
  // The blank is the separator written after a text token.
  EXPECT_EQ("v2 ", kt_test::ReadFile(dir.file("x.wpt.BAK")));
  EXPECT_EQ("v3 ", kt_test::ReadFile(x));
  // There was no file to save, so asking for both backups creates none.
  EscribeTexto(dir.file("new.wpt"), 0xA | 32 | 0x200, [](TFicheroQOR& f) { f << "n"; });
  EXPECT_FALSE(Interna(dir.file("new.BAK")).Verifica_Existencia_Archivo());
}

TEST(FicheroQOR, LineReader) {
  struct Case {
    const char* legend;
    std::string content;
    int mode;
    std::vector<std::string> expected;
  };
  // Empty lines, blank ones and comment lines are skipped, and "abc ; rest" is cut to "abc" with
  // its blank removed. VOID is the way to obtain an empty line, so it gives "".
  const std::string mixed = "\r\n  \r\n; note\r\nabc ; rest\r\nVOID\r\nlast";
  const Case cases[] = {
      {"stream", mixed, 9, {"abc", "", "last"}},
      {"handle: the last byte still counts", mixed, 0x409, {"abc", "", "last"}},
      {"LF alone and tabs", "a\t \n\n\tb\t\n", 9, {"a", "b"}},
      {"comment cuts a line", "x;y\nz", 9, {"x", "z"}},
      {"one character", "q", 1, {"q"}},
      {"NUL ends the content", std::string("ab\0cd\n", 6), 9, {"ab", "cd"}},
      // 0xFF is the character y diaeresis of the code page, not the end of
      // the file: inside a line, alone and as the file's last byte.
      {"0xFF is a character", "caf\xff\r\n\xff\xff\r\nend\xff", 9, {"caf\xff", "\xff\xff", "end\xff"}},
      {"0xFF is a character, handle", "caf\xff x\n\xff", 0x409, {"caf\xff x", "\xff"}},
  };
  kt_test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    kt_test::WriteFile(dir.file("l.txt"), c.content);
    EXPECT_EQ(c.expected, Lineas(dir.file("l.txt"), c.mode));
  }
}

// Lines of names the program writes (profiles, calibrations): a ';' after
// a line's first character is a character of it; every other rule is
// get_linea's.
TEST(FicheroQOR, NameLineReader) {
  // Here ';' begins a comment only as a line's first character after any blanks, so "red;" and
  // "day;2" stay whole.
  struct Case {
    const char* legend;
    std::string content;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a folder with ';'", "\\home\\day;2\\track.gpx\r\nnext\r\n", {"\\home\\day;2\\track.gpx", "next"}},
      {"a name ending in ';'", "red;\r\n", {"red;"}},
      {"comment at a line's start skipped", "; note\r\n  ;indented note\nabc\n", {"abc"}},
      {"blanks, VOID and empty lines as get_linea", "\r\n  a;b  \t\r\nVOID\r\n\r\nlast", {"a;b", "", "last"}},
      {"NUL and CR still end the line", std::string("a;\0b\rc", 7), {"a;", "b", "c"}},
  };
  kt_test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    kt_test::WriteFile(dir.file("l.txt"), c.content);
    EXPECT_EQ(c.expected, Lineas(dir.file("l.txt"), 9, true));
  }
}

TEST(FicheroQOR, LineLimitAndLineNumbers) {
  kt_test::TempDir dir;
  // The first line is longer than the reader's limit. Of its 30000 characters 19999 are kept and
  // the rest is dropped, not given as a second line.
  kt_test::WriteFile(dir.file("l.txt"), std::string(30000, 'k') + "\r\nb\n\nc\r\rd");
  TFicheroQOR f(Interna(dir.file("l.txt")), 9);
  DString line;
  EXPECT_EQ(1, f.get_linea(line));
  EXPECT_EQ(19999, line.strlen());
  EXPECT_EQ(2, f.get_linea(line));
  EXPECT_STREQ("b", line.c_str());
  EXPECT_EQ(4, f.get_linea(line));
  EXPECT_STREQ("c", line.c_str());
  f.get_linea(line, 1);
  EXPECT_STREQ("", line.c_str());  // max 1 keeps nothing
  EXPECT_TRUE(f.eof());
  f.Unget("pushed");
  EXPECT_EQ(6, f.get_linea(line));
  EXPECT_STREQ("pushed", line.c_str());
}

TEST(FicheroQOR, PhysicalLines) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("l.txt"), "a\n\nb\r\n\r\nc\n\rd");
  TFicheroQOR f(Interna(dir.file("l.txt")), 9);
  std::vector<std::string> got;
  // One call more than there are lines; past the end the reader gives an empty string.
  for (int i = 0; i < 6; ++i) {
    DString line;
    f.get_linea_CR(line);
    got.push_back(line.c_str());
  }
  // A second CR or LF directly after a line end belongs to it, so "\n\n" and "\n\r" end one line
  // as "\r\n" does. "\r\n\r\n" is two line ends and gives one empty line.
  EXPECT_EQ((std::vector<std::string>{"a", "b", "", "c", "d", ""}), got);
}

// Physical lines read through the C stream (its own path over the
// stream's buffer), the system handle and a memory block: the same lines,
// the same positions after each line, the same next character looked at.
TEST(FicheroQOR, PhysicalLinesAlikeOnEveryBackEnd) {
  const std::string larga(700, 'L');
  const struct {
    const char* leyenda;
    std::string texto;
  } casos[] = {
      {"CR LF", "B1\r\nB2\r\nH3\r\n"},
      {"LF alone", "a\nb\nc"},
      {"CR alone", "a\rb\rc\r"},
      {"LF CR and two line ends in a row", "a\n\rb\r\rc\n\nd\r\n\r\ne"},
      {"NUL characters are dropped", std::string("a\0b\r\n\0c\r\n", 9)},
      {"a NUL after a line end", std::string("a\r\0b\n", 6)},
      {"byte 0xFF", "a\xff\r\n\xffz\n"},
      {"a line longer than any buffer", larga + "\r\n" + larga + "x" + larga},
      {"no line end at the end", "only"},
      {"empty", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::TempDir dir;
    const std::string ruta = dir.file("l.txt");
    kt_test::WriteFile(ruta, c.texto);
    struct Lectura {
      std::vector<std::string> lineas;
      std::vector<int> posiciones;
      std::vector<char> siguientes;  // Mira_Car_Texto after each line, 0 at the end
    };
    auto lee = [&](TFicheroQOR& f) {
      Lectura r;
      // Eight calls are more than any case has lines, so the behaviour at the end is compared as
      // well.
      for (int i = 0; i < 8; ++i) {
        char mirado = 0;
        const bool hay = f.Mira_Car_Texto(mirado);
        r.siguientes.push_back(hay ? mirado : 0);
        DString linea;
        f.get_linea_CR(linea);
        r.lineas.push_back(linea.c_str());
        // Characters waiting in unget_str have already been taken from the file. Subtracting them
        // gives the position the caller has reached.
        r.posiciones.push_back(f.PosActual() - f.unget_str.strlen());
      }
      return r;
    };
    TFicheroQOR stream(Interna(ruta), FQ_READ | FQ_TEXT);
    TFicheroQOR handle(Interna(ruta), FQ_READ | FQ_TEXT | FQ_HANDLE);
    std::string copia = c.texto;
    TFicheroQORdatos memoria(FQ_READ | FQ_TEXT, copia.data(), static_cast<int>(copia.size()));
    const Lectura a = lee(stream), b = lee(handle), m = lee(memoria);
    EXPECT_EQ(a.lineas, b.lineas);
    EXPECT_EQ(a.lineas, m.lineas);
    EXPECT_EQ(a.posiciones, b.posiciones);
    EXPECT_EQ(a.siguientes, b.siguientes);
    EXPECT_EQ(a.siguientes, m.siguientes);
  }
}

TEST(FicheroQOR, TextTokens) {
  kt_test::TempDir dir;
  const std::string p = dir.file("t.txt");
  // In text a long long is written with its low 32 bits: 5000000000 - 4294967296 = 705032704. A
  // blank follows each token.
  EXPECT_EQ("5 ab 705032704 1 -3 x 2.5 ", EscribeTexto(p, 0xA, [](TFicheroQOR& f) {
              f << 5 << "ab" << 5000000000LL << true << static_cast<short>(-3) << 'x' << 2.5;
            }));
  TFicheroQOR f(Interna(p), 9);
  int i = 0;
  f >> i;
  EXPECT_EQ(5, i);
  // Reading a token takes in the whole line; what is left of it waits here for the next >>.
  EXPECT_STREQ("ab 705032704 1 -3 x 2.5", f.unget_str.c_str());
  DString s;
  long long big = 0;
  bool b = false;
  short sh = 0;
  f >> s >> big >> b >> sh;
  EXPECT_STREQ("ab ", s.c_str());  // the token keeps the separators after it
  EXPECT_EQ(705032704, big);
  EXPECT_TRUE(b);
  EXPECT_EQ(-3, sh);
  DString x;
  double d = 0;
  f >> x >> d;
  EXPECT_DOUBLE_EQ(2.5, d);
  try {
    TFicheroQOR w(Interna(dir.file("w.txt")), 0xA);
    w >> i;
    FAIL() << "no error";
  } catch (const TErrorQOR& e) {
    EXPECT_STREQ("Error en get_dato_texto", e.Texto());
  }
}

TEST(FicheroQOR, FprintfWritesOneTextToken) {
  kt_test::TempDir dir;
  EXPECT_EQ("N 12.50 ", EscribeTexto(dir.file("a"), 0xA, [](TFicheroQOR& f) {
              // The result counts the formatted characters without the separator.
              EXPECT_EQ(7, f.fprintf("N %.2f", 12.5));
            }));
  EXPECT_EQ("N 12.50", EscribeTexto(dir.file("b"), 0xA, [](TFicheroQOR& f) {
              f.separador = 0;
              f.fprintf("N %.2f", 12.5);
            }));
  // Long enough to show that the formatted text is not cut to a small fixed buffer.
  const std::string big(5000, 'z');
  EXPECT_EQ(big + " ", EscribeTexto(dir.file("c"), 0xA, [](TFicheroQOR& f) {
              f.fprintf("%s", std::string(5000, 'z').c_str());
            }));
}

TEST(FicheroQOR, BinaryTokensAreLittleEndianWithFixedWidths) {
  kt_test::TempDir dir;
  const std::string p = dir.file("b.bin");
  const std::string bytes = EscribeTexto(p, 0x12, [](TFicheroQOR& f) {
    f << 0x01020304 << static_cast<short>(0x0506) << 0x0708090A0B0C0D0ELL << "" << "ab"
      << true << 'c' << 1.0f << -2.0 << 0x11223344L << 0x55667788UL;
  });
  // A text is a 2-byte length, its characters and a byte 0, so "" takes 3 bytes. long takes 4
  // bytes in the file even where the platform's has 8. The length of 44 is given because the bytes
  // contain zeros.
  const std::string expected(
      "\x04\x03\x02\x01"
      "\x06\x05"
      "\x0E\x0D\x0C\x0B\x0A\x09\x08\x07"
      "\x00\x00\x00"
      "\x02\x00" "ab\x00"
      "\x01"
      "c"
      "\x00\x00\x80\x3F"
      "\x00\x00\x00\x00\x00\x00\x00\xC0"
      "\x44\x33\x22\x11"
      "\x88\x77\x66\x55",
      44);
  EXPECT_EQ(expected, bytes);

  TFicheroQOR f(Interna(p), 0x11);
  int i = 0;
  short s = 0;
  long long ll = 0;
  // Starts with "x" to show that reading an empty text replaces it.
  DString empty("x"), ab;
  bool b = false;
  char c = 0;
  float fl = 0;
  double d = 0;
  unsigned long ul = 0, ul2 = 0;
  f >> i >> s >> ll >> empty >> ab >> b >> c >> fl >> d >> ul >> ul2;
  EXPECT_EQ(0x01020304, i);
  EXPECT_EQ(0x0506, s);
  EXPECT_EQ(0x0708090A0B0C0D0ELL, ll);
  EXPECT_STREQ("", empty.c_str());
  EXPECT_STREQ("ab", ab.c_str());
  EXPECT_TRUE(b);
  EXPECT_EQ('c', c);
  EXPECT_EQ(1.0f, fl);
  EXPECT_EQ(-2.0, d);
  EXPECT_EQ(0x11223344UL, ul);
  EXPECT_EQ(0x55667788UL, ul2);
}

TEST(FicheroQOR, OverlongBinaryTextIsRefusedWithoutEndingTheProgram) {
  kt_test::TempDir dir;
  // The log is created in the folder of the program's path, so this leads it into the test's
  // folder.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir.path()) + "\\prog").c_str());
  TRegistra* const global = Log_Global();
  std::string bytes;
  {
    TRegistra log("test_log.txt");
    Set_Log_Global(&log);
    bytes = EscribeTexto(dir.file("b.bin"), 0x12, [](TFicheroQOR& f) {
      // 32767 is the largest length the signed 2-byte field holds, written as FF 7F.
      EXPECT_TRUE(f.PonTexto(std::string(32767, 'a').c_str()));
      EXPECT_FALSE(f.Error_Escritura());
      EXPECT_FALSE(f.PonTexto(std::string(32768, 'b').c_str()));
      EXPECT_TRUE(f.Error_Escritura());
      // The refused text left no bytes behind, so the next token follows the first text directly:
      // 2 + 32767 + 1 + 4 bytes.
      f << 7;
    });
    // Put back before log is destroyed, so that the global pointer does not outlive it. Leaving
    // the scope also closes the log before it is read.
    Set_Log_Global(global);
  }
  ASSERT_EQ(2u + 32767 + 1 + 4, bytes.size());
  EXPECT_EQ(std::string("\xFF\x7F", 2), bytes.substr(0, 2));
  EXPECT_EQ(std::string("\x07\x00\x00\x00", 4), bytes.substr(bytes.size() - 4));
  const std::string log = kt_test::ReadFile(dir.file("test_log.txt"));
  EXPECT_NE(std::string::npos, log.find("\r\nText of 32768 characters not written"));
}

TEST(FicheroQOR, MonitoredWriteStopsBetweenBlocksAndFeedsTheHookOnce) {
  kt_test::TempDir dir;
  const std::string data(100, 'd');
  std::string seen;
  TFicheroQOR f;
  f.Set_Hook_Escritura(
      [](void* ctx, const void* p, int n) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(p), n);
      },
      &seen);
  ASSERT_TRUE(f.Abre(Interna(dir.file("m.bin")), 0x12));
  TMonitorProc mon;
  // Written in blocks of 30, 30, 30 and 10 bytes, with the monitor moved along.
  EXPECT_TRUE(f.GuardaBytes(data.data(), 100, &mon, 30));
  EXPECT_EQ(100, mon.pos);
  EXPECT_EQ(100, mon.total);
  EXPECT_EQ(data, seen);
  mon.stop = true;
  EXPECT_FALSE(f.GuardaBytes(data.data(), 100, &mon, 30));
  // The stop is noticed after the first block, so 30 bytes of the second call stay in the file:
  // 100 + 30 = 130.
  EXPECT_EQ(30, mon.pos);
  f.Cierra();
  EXPECT_EQ(130u, kt_test::ReadFile(dir.file("m.bin")).size());
}

TEST(FicheroQOR, ReadsUpToStopsAndSkipsSets) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("s.txt"), "key=value;  \tnext");
  TFicheroQOR f(Interna(dir.file("s.txt")), 9);
  DString key, value, rest;
  // The stop character is consumed but not stored, so the next read starts at "value".
  EXPECT_TRUE(f.Lee_Str_Hasta(key, '='));
  char found = 0;
  EXPECT_TRUE(f.Lee_Str_Hasta_alguno(value, ",;", found));
  EXPECT_EQ(';', found);
  f.Skip(" \t");
  // '#' does not occur, so the result is false, yet the text up to the end of the file is still
  // delivered.
  EXPECT_FALSE(f.Lee_Str_Hasta(rest, '#'));
  EXPECT_STREQ("key", key.c_str());
  EXPECT_STREQ("value", value.c_str());
  EXPECT_STREQ("next", rest.c_str());
}

TEST(FicheroQOR, RawBlocksPositionsAndMoves) {
  for (const int backend : {0, 0x400}) {
    SCOPED_TRACE(backend ? "handle" : "stream");
    kt_test::TempDir dir;
    const std::string p = dir.file("r.bin");
    kt_test::WriteFile(p, "0123456789");
    const int update = backend | 1 | 128 | 16;
    {
      TFicheroQOR f(Interna(p), update);
      EXPECT_EQ(10u, f.FileSize());
      char b[3] = {};
      EXPECT_TRUE(f.LeeBytesPos(4, b, 3));
      EXPECT_EQ("456", std::string(b, 3));
      EXPECT_EQ(7, f.PosActual());
      // Offset 7 leaves 3 bytes, so a block of 4 cannot be filled.
      EXPECT_FALSE(f.LeeBytes(b, 4));
      // Source and destination share offset 5, so the '5' there has to be read before the '2' is
      // written over it.
      EXPECT_TRUE(f.MoveBytesEnd(2, 3, 4, 6));  // "2345" moved to offset 5
      f.Cierra();
      EXPECT_EQ("0123423459", kt_test::ReadFile(p));
      ASSERT_TRUE(f.Abre(Interna(p), update));
      EXPECT_EQ('0', f.fgetc_dir());  // a read ahead, then writes elsewhere
      // The move goes in small pieces towards the start, and the two bytes it frees at the end
      // become 0. The file keeps its length of 10.
      EXPECT_TRUE(f.MoveBytesEnd(5, -2, 3, -1));  // "23459" moved to offset 3, 2 NULs after
      f.Posicionate(1);
      EXPECT_EQ('1', f.fgetc_dir());
      // A C stream needs a repositioning between a read and a write, and again before the next
      // read. The caller does neither here: 'w' must land at offset 2 and the next read give
      // offset 3.
      f << 'w';
      EXPECT_EQ(3, f.PosActual());
      EXPECT_EQ('2', f.fgetc_dir());
    }
    EXPECT_EQ(std::string("01w23459\0\0", 10), kt_test::ReadFile(p));
    TFicheroQOR f(Interna(p), backend | 1);
    DString all;
    // Skips the first two bytes. The text then read stops at the first 0 byte in the file.
    f.Skip(2);
    f.Lee_Todo_Str(all);
    EXPECT_STREQ("w23459", all.c_str());
  }
}

TEST(FicheroQOR, DateAndSpanTokens) {
  kt_test::TempDir dir;
  const TTemps t(1971, 11, 23, 8, 4, 9);
  EXPECT_EQ("23-NOV-71 08:04:09 -90.2 ", EscribeTexto(dir.file("t.txt"), 0xA, [](TFicheroQOR& f) {
              f << TTemps(1971, 11, 23, 8, 4, 9) << TDifTemps(-90.25);
            }));
  {
    TFicheroQOR f(Interna(dir.file("t.txt")), 9);
    TTemps back;
    TDifTemps d;
    f >> back >> d;
    EXPECT_TRUE(back == t);
    EXPECT_DOUBLE_EQ(-90.2, d.segundos);  // one decimal, as numbers are written
  }
  const std::string bytes = EscribeTexto(dir.file("t.bin"), 0x12, [](TFicheroQOR& f) {
    TTemps x(2024, 2, 29, 23, 59, 0);
    // The constructor takes whole seconds here; the fraction is set on the field.
    x.segundos = 58.5f;
    f << x << TDifTemps(-90.25);
  });
  // A time is seven fields of 4 bytes: a zero, then day 29, month 2, year 2024, hour 23, minute 59
  // and the seconds as a float. A span is one 8-byte double.
  ASSERT_EQ(28u + 8u, bytes.size());
  EXPECT_EQ(std::string("\0\0\0\0\x1d\0\0\0\x02\0\0\0\xe8\x07\0\0\x17\0\0\0\x3b\0\0\0", 24),
            bytes.substr(0, 24));
  TFicheroQOR f(Interna(dir.file("t.bin")), 0x11);
  TTemps back;
  TDifTemps d;
  f >> back >> d;
  EXPECT_EQ(2024, back.anyo);
  EXPECT_EQ(29, back.dia);
  EXPECT_EQ(58.5f, back.segundos);
  // Binary keeps the span exactly, unlike the text form with its one decimal.
  EXPECT_EQ(-90.25, d.segundos);
}
