/*
 * Checks how TDibIG reads and writes BMP files, using fixture files, pixel values reported by
 * ImageMagick and file images built in memory. LeeMemoria reads an image from a string, Escribe
 * saves a bitmap and returns the bytes of its file, and Pon16 and Pon32 patch header fields at
 * their offsets. Pixels are addressed by memory row, so in a bottom-up image the picture row y is
 * memory row height - 1 - y. The tests also cover refused files, the wait cursor and the progress
 * count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DibIGTestSupport.hpp"
#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/MonitorProc.hpp"
#include "base/RelojTierra.hpp"
#include "graphics/bitmaps/DibIG.hpp"

namespace {

using kt_dib_test::ComparaConIM;
using kt_dib_test::Fixture;
using kt_dib_test::LeeBmp;
using kt_dib_test::Nombre;

// Little-endian field of a file image.
void Pon32(std::string& b, size_t pos, uint32_t v) {
  // Works byte by byte, so the result does not depend on the byte order of the machine. The string
  // must already reach pos + 4, since nothing is appended.
  for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<char>(v >> (8 * i));
}
void Pon16(std::string& b, size_t pos, uint16_t v) {
  b[pos] = static_cast<char>(v);
  b[pos + 1] = static_cast<char>(v >> 8);
}
uint32_t Lee32(const std::string& b, size_t pos) {
  uint32_t v = 0;
  // The cast to an unsigned byte comes first: where char is signed, a byte of 0x80 would otherwise
  // widen to 0xFFFFFF80 and spoil the higher bytes.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[pos + i]);
  return v;
}

// Reads a BMP file image from memory.
bool LeeMemoria(TDibIG& dib, std::string bytes, DString& error, bool con_cabecera = true) {
  // The file object works on this function's own copy of the bytes, which lives until the read
  // returns. With con_cabecera false the image has to begin at the DIB header, without the 14
  // bytes of the file header.
  TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
  return dib.Read_BMP_FicheroQOR(f, con_cabecera, error, nullptr);
}

// Writes a bitmap and gives the bytes of the file.
std::string Escribe(TDibIG& dib, kt_test::TempDir& dir, const char* nombre = "out.bmp") {
  const std::string ruta = dir.file(nombre);
  TFicheroQOR f;
  // EXPECT is used because ASSERT cannot leave a function that returns a value.
  EXPECT_TRUE(f.Abre(Nombre(ruta), FQ_WRITE | FQ_BINARY));
  EXPECT_TRUE(dib.Save_BMP_FicheroQOR(f, true, nullptr));
  // The file is closed before it is read back, so that all its bytes have been written out.
  f.Cierra();
  return kt_test::ReadFile(ruta);
}

TEST(DibIGBmp, ImageMagickFilesReadPixelExact) {
  struct Caso {
    const char* fichero;
    int bits;
    int colores;  // entries of the colour table
  } casos[] = {
      {"im-1bit.bmp", 1, 2},      {"im-4bit.bmp", 4, 16},         {"im-8bit.bmp", 8, 256},
      {"im-24bit.bmp", 24, 0},    {"im-32bit.bmp", 32, 0},        {"im-os2-8bit.bmp", 8, 256},
      {"im-os2-24bit.bmp", 24, 0}, {"im-rle8.bmp", 8, 256},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    TDibIG dib;
    ASSERT_TRUE(LeeBmp(dib, Fixture(c.fichero)));
    // A width of 13 makes the row padding matter: at 24 bits a row has 39 bytes of pixels and
    // takes 40 in the file.
    EXPECT_EQ(13, dib.Width());
    EXPECT_EQ(7, dib.Height());  // bottom-up, as ImageMagick writes them
    EXPECT_EQ(c.bits, dib.Bits_Per_Pixel());
    EXPECT_EQ(c.colores, dib.NumColoresPaleta());
    // The expected pixels lie beside each bitmap under the same name, with the last three letters
    // changed to txt.
    const std::string txt = std::string(c.fichero).replace(std::string(c.fichero).size() - 3, 3, "txt");
    EXPECT_EQ(0, ComparaConIM(dib, kt_test::LeePixelesIM(kt_test::ReadFile(Fixture(txt)))));
  }
}

TEST(DibIGBmp, AlphaOf32BitFileIsTheFourthByte) {
  TDibIG dib;
  ASSERT_TRUE(LeeBmp(dib, Fixture("im-32bit.bmp")));
  for (const auto& p : kt_test::LeePixelesIM(kt_test::ReadFile(Fixture("im-32bit.txt")))) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    // Fila takes a memory row, so with height 7 the picture row 0 is row 6. A pixel has four
    // bytes, blue, green, red and alpha, which puts alpha at 4 * x + 3.
    EXPECT_EQ(p.a, dib.Fila(dib.AHeight() - 1 - p.y)[4 * p.x + 3]);
  }
}

TEST(DibIGBmp, Os2TableEntriesHaveReservedZero) {
  TDibIG dib;
  ASSERT_TRUE(LeeBmp(dib, Fixture("im-os2-8bit.bmp")));
  // Table entries of this OS/2 format have three bytes in the file, so the fourth one in memory
  // has to be set by the reader.
  for (int i = 0; i < dib.NumColoresPaleta(); ++i) EXPECT_EQ(0, dib.GetPallete()[i].rgbReserved) << i;
}

TEST(DibIGBmp, BitFieldFilesRead565) {
  const auto filas = kt_dib_test::LeeCsv(Fixture("rgb16.csv"));
  ASSERT_EQ(15u, filas.size());
  struct Caso {
    const char* fichero;
    int alto;
    bool de555;
  } casos[] = {{"rgb565.bmp", 3, false}, {"rgb565-topdown.bmp", -3, false}, {"rgb555.bmp", 3, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    TDibIG dib;
    ASSERT_TRUE(LeeBmp(dib, Fixture(c.fichero)));
    EXPECT_EQ(c.alto, dib.Height());
    ASSERT_NE(nullptr, dib.GetMascaras());
    EXPECT_EQ(0xF800u, dib.GetMascaras()[0]);  // held as RGB565 whatever the file's fields
    for (const auto& f : filas) {
      // The CSV line holds x, y, red, green and blue, with 6 bits for green and 5 for the others.
      // A green of 32 is 16 in the 555 file and must come back as (16 * 63 + 15) / 31 = 33.
      const int x = f[0], y = f[1], r = f[2], b = f[4];
      // A 5-bit green field widens to 6 bits by scaling, rounded.
      const int g = c.de555 ? ((f[3] >> 1) * 63 + 15) / 31 : f[3];
      // Both orientations are compared in picture order: with three rows bottom-up the top row is
      // memory row 2, and top-down it is row 0.
      const int fila = c.alto > 0 ? 2 - y : y;
      EXPECT_EQ(unsigned(r << 11 | g << 5 | b), dib.GetPixelIndex(x, fila)) << x << "," << y;
      const TColorIG col = dib.GetPixel(x, fila);
      EXPECT_EQ(TColorIG(r << 3, g << 2, b << 3).color, col.color) << x << "," << y;
    }
  }
}

TEST(DibIGBmp, TwoBitFileReadsItsIndices) {
  TDibIG dib;
  ASSERT_TRUE(LeeBmp(dib, Fixture("gray-2bit.bmp")));
  EXPECT_EQ(2, dib.Bits_Per_Pixel());
  EXPECT_EQ(4, dib.NumColoresPaleta());
  for (const auto& f : kt_dib_test::LeeCsv(Fixture("gray-2bit.csv"))) {
    // The picture has two rows stored bottom-up, hence 1 - y. The table goes in steps of 0x55, so
    // index 3 is 0xFF, white.
    const int fila = 1 - f[1];
    EXPECT_EQ(unsigned(f[2]), dib.GetPixelIndex(f[0], fila)) << f[0] << "," << f[1];
    EXPECT_EQ(TColorIG(f[2] * 0x55, f[2] * 0x55, f[2] * 0x55).color, dib.GetPixel(f[0], fila).color);
  }
}

// A run-length file of `bits` (8 or 4), w x h, 16 grey table entries and
// the encoded data.
std::string BmpRle(int bits, int w, int h, const std::string& datos) {
  // The table has 16 entries of four bytes whatever the depth, which puts the pixel data at 14 +
  // 40 + 64 = 118.
  const int tabla = 16 * 4;
  std::string b(14 + 40 + tabla, '\0');
  b[0] = 'B', b[1] = 'M';
  Pon32(b, 2, static_cast<uint32_t>(b.size() + datos.size()));
  Pon32(b, 10, static_cast<uint32_t>(b.size()));
  Pon32(b, 14, 40);
  Pon32(b, 18, static_cast<uint32_t>(w));
  Pon32(b, 22, static_cast<uint32_t>(h));
  Pon16(b, 26, 1);
  Pon16(b, 28, static_cast<uint16_t>(bits));
  // The compression field must agree with the depth: 1 is run-length coding at 8 bits, 2 at 4
  // bits.
  Pon32(b, 30, bits == 8 ? 1 : 2);
  Pon32(b, 34, static_cast<uint32_t>(datos.size()));
  // States the 16 entries explicitly, because a zero here would mean a full table, 256 entries at
  // 8 bits.
  Pon32(b, 46, 16);
  for (int i = 0; i < 16; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<char>(i * 16);
  return b + datos;
}

// Runs, literal runs (odd ones padded), moves, row and bitmap ends, runs
// past the row's end and data that end early; rows bottom-up.
TEST(DibIGBmp, RunLengthEscapesDecode) {
  using S = std::string;
  // The first case traced: 02 05 sets two pixels of 5, 00 03 0A 0B 0C 00 copies three and skips a
  // padding byte, 00 00 ends the row, 00 02 03 01 moves three right and one up, 01 09 sets a 9 at
  // (3, 2), and 00 01 ends the bitmap. Pixels passed over read as index 0.
  struct Caso {
    const char* legend;
    int bits;
    // Built with an explicit length, since the data hold zero bytes at which a plain C string
    // would end. In the RLE4 case the literal run is 3, 4, 5, and its 5 falls past the fifth pixel
    // and is dropped.
    S datos;
    std::vector<std::vector<unsigned>> filas;  // memory rows (bottom first), 5 pixels each
  } casos[] = {
      {"RLE8: run, odd literal, row end, move, run, bitmap end", 8,
       S("\x02\x05\x00\x03\x0A\x0B\x0C\x00\x00\x00\x00\x02\x03\x01\x01\x09\x00\x01", 18),
       {{5, 5, 10, 11, 12}, {0, 0, 0, 0, 0}, {0, 0, 0, 9, 0}}},
      {"RLE8: a run past the row is cut, data end early", 8, S("\x07\x03\x00\x00\x02\x04", 6),
       {{3, 3, 3, 3, 3}, {4, 4, 0, 0, 0}, {0, 0, 0, 0, 0}}},
      {"RLE4: alternating run, literal, row end, move, run, bitmap end", 4,
       S("\x03\x12\x00\x03\x34\x50\x00\x00\x00\x02\x02\x00\x02\x77\x00\x01", 16),
       {{1, 2, 1, 3, 4}, {0, 0, 7, 7, 0}, {0, 0, 0, 0, 0}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIG dib;
    DString error;
    ASSERT_TRUE(LeeMemoria(dib, BmpRle(c.bits, 5, 3, c.datos), error)) << error.c_str();
    EXPECT_EQ(c.bits, dib.Bits_Per_Pixel());
    EXPECT_EQ(3, dib.Height());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(c.filas[y][x], dib.GetPixelIndex(x, y)) << x << "," << y;
  }
}

// The bound of run-length images: one byte pair a row, 255 pixels a pair.
TEST(DibIGBmp, RunLengthImagesAtTheBoundRead) {
  using S = std::string;
  // Both cases need exactly the pairs they have: 510 pixels are 2 * 255, and four rows have eight
  // bytes. The count looks at the length of the data, not at the rows encoded, so the second case
  // passes although its runs fill two rows. One pixel or one row more is refused in the next test.
  struct Caso {
    const char* legend;
    int bits, w, h;
    S datos;
  } casos[] = {
      {"510 pixels in two pairs", 8, 510, 1, S("\xFF\x01\xFF\x02", 4)},
      {"four rows in four pairs", 4, 1, 4, S("\x01\x10\x00\x00\x01\x10\x00\x01", 8)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIG dib;
    DString error;
    ASSERT_TRUE(LeeMemoria(dib, BmpRle(c.bits, c.w, c.h, c.datos), error)) << error.c_str();
    EXPECT_EQ(c.w, dib.Width());
    EXPECT_EQ(c.h, dib.Height());
  }
}

TEST(DibIGBmp, BadFilesAreRefusedAndKeepTheBitmap) {
  const std::string b8 = kt_test::ReadFile(Fixture("im-8bit.bmp"));
  const std::string b24 = kt_test::ReadFile(Fixture("im-24bit.bmp"));
  // Takes the image by value, so each case starts from the unchanged file and calls can be nested.
  // Planes and bit count are neighbouring 16-bit fields and need ancho 2; four bytes written at 26
  // would overwrite the bit count too.
  auto con = [](std::string b, size_t pos, uint32_t v, int ancho = 4) {
    if (ancho == 4) Pon32(b, pos, v);
    else Pon16(b, pos, static_cast<uint16_t>(v));
    return b;
  };
  const std::string pre = "Error reading the BMP file.";
  using S = std::string;
  // Each case breaks one thing and expects the exact message for it. 0xFFFFFFF9 is -7, the file's
  // height made top-down. A height of -2^31 has no positive counterpart in 32 bits, and the square
  // of side 2^31 - 1 needs almost 2^64 bytes, so the size must be checked without overflow. The 1
  // kB run-length file has 512 pairs for 16384 rows.
  struct Caso {
    const char* legend;
    std::string bytes;
    std::string error;
  } casos[] = {
      {"not BM", "PK" + b24.substr(2), pre + " 1"},
      {"file header cut", b24.substr(0, 10), pre + " 1"},
      {"no header size", b24.substr(0, 16), pre + " 2"},
      {"124-byte header (ImageMagick's default)", kt_test::ReadFile(Fixture("im-v5-24bit.bmp")), pre + " 3"},
      {"64-byte OS/2 2.x header", con(b24, 14, 64), pre + " 3"},
      {"header cut", b24.substr(0, 30), pre + " Invalid PM 1.x DIB Header"},
      {"two planes", con(b24, 26, 2, 2), pre + "Invalid number of planes in DIB"},
      {"3 bits per pixel", con(b24, 28, 3, 2), pre + " Unsupported bit count"},
      {"RLE4 at 8 bits", con(kt_test::ReadFile(Fixture("im-rle8.bmp")), 30, 2), pre + " Unsupported compression"},
      {"RLE8 top-down", con(kt_test::ReadFile(Fixture("im-rle8.bmp")), 22, 0xFFFFFFF9u),
       pre + " Run-length encoding of a top-down image"},
      {"JPEG inside", con(b24, 30, 4), pre + " Unsupported compression"},
      {"bit fields at 24 bits", con(b24, 30, 3), pre + " Unsupported compression"},
      {"width 0", con(b24, 18, 0), pre + " Image too large or empty"},
      {"negative width", con(b24, 18, 0xFFFFFFF0u), pre + " Image too large or empty"},
      {"height 0", con(b24, 22, 0), pre + " Image too large or empty"},
      {"height -2^31", con(b24, 22, 0x80000000u), pre + " Image too large or empty"},
      {"2^31 - 1 square at 32 bits", con(con(con(b24, 28, 32, 2), 18, 0x7FFFFFFF), 22, 0x7FFFFFFF),
       pre + " Image too large or empty"},
      {"pixels beyond the file", con(b24, 22, 70000), pre + "Could not read DIB bits"},
      {"pixels cut", b24.substr(0, b24.size() - 1), pre + "Could not read DIB bits"},
      {"pixel offset beyond the file", con(b24, 10, 0x7FFFFFF0), pre + "Could not read DIB bits"},
      {"colour table cut", b8.substr(0, 54 + 100), pre + "Could not read DIB color table"},
      {"run-length pixels past the end, no size given",
       con(con(kt_test::ReadFile(Fixture("im-rle8.bmp")), 34, 0), 10, 0x10000), pre + "Could not read DIB bits"},
      // Every row takes a byte pair, and a pair places 255 pixels at most.
      {"run-length 16384 x 16384 in 1 kB", BmpRle(8, 16384, 16384, std::string(1022, '\x10') + S("\x00\x01", 2)),
       pre + " Run-length data too short for the image"},
      {"run-length rows beyond the pairs", BmpRle(4, 1, 5, S("\x01\x10\x00\x00\x01\x10\x00\x01", 8)),
       pre + " Run-length data too short for the image"},
      {"run-length row wider than its pairs place", BmpRle(8, 511, 1, S("\xFF\x01\xFF\x01", 4)),
       pre + " Run-length data too short for the image"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIG dib;
    // The bitmap is filled before the read, so that the size and the marked pixel can show that a
    // refused file changes nothing.
    ASSERT_TRUE(dib.Crea(3, 2, 24));
    dib.SetPixel(1, 1, TColorIG(1, 2, 3));
    DString error;
    EXPECT_FALSE(LeeMemoria(dib, c.bytes, error));
    EXPECT_EQ(c.error, error.c_str());
    EXPECT_EQ(3, dib.Width());
    EXPECT_EQ(TColorIG(1, 2, 3).color, dib.GetPixel(1, 1).color);
  }
  // Without the file header nothing bounds the table but the file.
  TDibIG dib;
  DString error;
  // The field is patched before the 14 bytes are cut off, so offset 46 still counts from the file
  // header. Four bytes for each claimed entry come to more than 32 bits can hold.
  EXPECT_FALSE(LeeMemoria(dib, con(b24, 46, 0xFFFFFFFFu).substr(14), error, false));
  EXPECT_EQ(pre + "Could not read DIB color table", error.c_str());
}

TEST(DibIGBmp, ColourTableNeverReadPastThePixels) {
  const std::string b4 = kt_test::ReadFile(Fixture("im-4bit.bmp"));
  TDibIG ref;
  DString error;
  ASSERT_TRUE(LeeMemoria(ref, b4, error));
  // The table says 0 (= 16 for 4 bits), but the pixels start after 6 entries.
  std::string corto = b4.substr(0, 54 + 6 * 4) + b4.substr(54 + 16 * 4);
  Pon32(corto, 46, 0);
  // The new offset, 78, leaves (78 - 54) / 4 = 6 entries in front of the pixels, while the count
  // of 0 still asks for 16.
  Pon32(corto, 10, 54 + 6 * 4);
  TDibIG dib;
  ASSERT_TRUE(LeeMemoria(dib, corto, error)) << error.c_str();
  EXPECT_EQ(16, dib.NumColoresPaleta());
  for (int i = 0; i < 16; ++i) {
    // The ten entries the file has no room for must be black instead of holding pixel bytes.
    const TColorIG esperado = i < 6 ? static_cast<TColorIG>(ref.GetPallete()[i]) : TColorIG();
    EXPECT_EQ(esperado.color, static_cast<TColorIG>(dib.GetPallete()[i]).color) << i;
  }
  // Equal indices show that the pixels were taken from offset 78 and not from 118, where a full
  // table would end.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) EXPECT_EQ(ref.GetPixelIndex(x, y), dib.GetPixelIndex(x, y)) << x << "," << y;
}

TEST(DibIGBmp, ColourCountsClampedToTheDepth) {
  struct Caso {
    const char* legend;
    const char* fichero;
    uint32_t usados;
    int colores;
  } casos[] = {
      {"4 bits claiming 300 colours", "im-4bit.bmp", 300, 16},
      {"24 bits with a 16-entry table", "im-24bit.bmp", 16, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    std::string b = kt_test::ReadFile(Fixture(c.fichero));
    const uint32_t off = Lee32(b, 10);
    // The file gets the table it claims (entries of grey), pixels behind it.
    const uint32_t tabla_antes = off - 54;
    // Each entry added is a grey of its own number, so entry 16 is 10 10 10 00 in hexadecimal;
    // from 256 on the number wraps within a byte. The 24-bit file has no table of its own and
    // starts with entry 0.
    std::string tabla = b.substr(54, tabla_antes);
    while (tabla.size() < 4 * c.usados) tabla += std::string(3, static_cast<char>(tabla.size() / 4)) + '\0';
    std::string nuevo = b.substr(0, 54) + tabla + b.substr(off);
    Pon32(nuevo, 46, c.usados);
    Pon32(nuevo, 10, 54 + 4 * c.usados);
    TDibIG ref, dib;
    DString error;
    ASSERT_TRUE(LeeMemoria(ref, b, error));
    ASSERT_TRUE(LeeMemoria(dib, nuevo, error)) << error.c_str();
    EXPECT_EQ(c.colores, dib.NumColoresPaleta());
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) EXPECT_EQ(ref.GetPixel(x, y).color, dib.GetPixel(x, y).color);
    // Without the file header (no pixel offset) the extra entries are skipped too.
    TDibIG sin;
    // Here the position of the pixels follows from the count alone. For the 4-bit file all 300
    // entries must be passed, 284 more than are kept, or the pixels would be read 1136 bytes too
    // early.
    ASSERT_TRUE(LeeMemoria(sin, nuevo.substr(14), error, false)) << error.c_str();
    EXPECT_EQ(ref.GetPixel(5, 3).color, sin.GetPixel(5, 3).color);
  }
}

TEST(DibIGBmp, WrittenFilesHaveTheFormatsOffsetsAndReadBack) {
  kt_test::TempDir dir;
  struct Caso {
    int bits;
    int alto;
    // The offset is 54 bytes of headers plus the table, so 4 bits give 54 + 16 * 4 = 118 and 8
    // bits give 1078. At 16 bits three masks of four bytes take its place, hence 66.
    uint32_t desplazamiento;
  } casos[] = {{1, 5, 62}, {2, 5, 70}, {4, 5, 118}, {8, 5, 1078}, {16, 5, 66}, {24, 5, 54}, {32, 5, 54}, {16, -5, 66}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, height " << c.alto);
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(11, c.alto, c.bits));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 11; ++x) dib.SetPixel(x, y, TColorIG(x * 23, y * 50, (x * y * 7) & 255));
    const std::string b = Escribe(dib, dir);
    EXPECT_EQ(c.desplazamiento, Lee32(b, 10));
    EXPECT_EQ(b.size(), Lee32(b, 2));
    // A top-down height is stored as a negative number: -5 is 0xFFFFFFFB in the file.
    EXPECT_EQ(uint32_t(c.alto), Lee32(b, 22));
    TDibIG leido;
    ASSERT_TRUE(LeeBmp(leido, dir.file("out.bmp")));
    EXPECT_EQ(c.alto, leido.Height());
    EXPECT_EQ(c.bits, leido.Bits_Per_Pixel());
    // The comparison is with what dib holds, not with the colours passed to SetPixel, which the
    // lower depths cannot keep exactly.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 11; ++x) EXPECT_EQ(dib.GetPixel(x, y).color, leido.GetPixel(x, y).color);
  }
}

// Files written from bitmaps of every depth that ImageMagick reads (it
// reads no 2-bit files), compared with what the bitmap holds. 16-bit
// fields are compared at their own precision: ImageMagick widens 5 bits by
// 255 / 31, this system by shifting.
TEST(DibIGBmp, WrittenFilesReadBackByImageMagick) {
  kt_test::TempDir dir;
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(13, 7, bits));
    if (bits == 1) dib.SetColorIndex(1, TColorIG(255, 255, 255));
    // The sixteen entries all differ, so a wrong index in the written file shows up as a wrong
    // colour.
    if (bits == 4)
      for (int i = 0; i < 16; ++i) dib.SetColorIndex(i, TColorIG(i * 17, 255 - i * 17, (i * 40) & 255));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x)
        dib.SetPixel(x, y, TColorIG(x * 20, y * 40, ((x + y) % 3) * 127));
    Escribe(dib, dir, "im.bmp");
    const auto im = kt_test::LeeConImageMagick(dir.file("im.bmp"));
    ASSERT_EQ(91u, im.size()) << "ImageMagick could not read the file";
    if (bits != 16) {
      EXPECT_EQ(0, kt_dib_test::ComparaConIM(dib, im));
      continue;
    }
    for (const auto& p : im) {
      const unsigned v = dib.GetPixelIndex(p.x, 6 - p.y);
      // Narrows ImageMagick's 8-bit value to the nearest 5-bit step. A field of 2 is widened to
      // about 16, and (16 * 31 + 127) / 255 gives 2 again.
      EXPECT_EQ(v >> 11, unsigned(p.r * 31 + 127) / 255) << p.x << "," << p.y;
      EXPECT_EQ((v >> 5) & 63, unsigned(p.g * 63 + 127) / 255) << p.x << "," << p.y;
      EXPECT_EQ(v & 31, unsigned(p.b * 31 + 127) / 255) << p.x << "," << p.y;
    }
  }
}

TEST(DibIGBmp, CallerMemoryWithLongerRowsIsWrittenRowByRow) {
  kt_test::TempDir dir;
  // The fill of 0xEE makes stray writes visible. The bitmap draws straight into this memory, so
  // the vector must outlive it.
  std::vector<uint8_t> memoria(40 * 4, 0xEE);  // rows of 40 bytes for 3 pixels of 24 bits
  TDibIG dib;
  // Three pixels of three bytes need 9 bytes, so a row length of 8 is refused.
  EXPECT_FALSE(dib.Crea3(3, 4, 24, 0, nullptr, memoria.data(), 8));  // shorter than a row
  ASSERT_TRUE(dib.Crea3(3, 4, 24, 0, nullptr, memoria.data(), 40));
  EXPECT_EQ(40, dib.LineSizeBytes());
  dib.SetAllPixels(TColorIG(10, 20, 30));
  dib.SetPixel(2, 3, TColorIG(1, 2, 3));
  // Row 3 starts at 120 and pixel 2 six bytes later, in the order blue, green, red.
  EXPECT_EQ(1, memoria[3 * 40 + 8]);  // red of (2, 3) in the caller's memory
  EXPECT_EQ(0xEE, memoria[9]);        // the row's tail untouched
  const std::string b = Escribe(dib, dir);
  // The file gets its own row length, 9 bytes padded to 12, and not the 40 of the memory.
  EXPECT_EQ(54u + 12 * 4, b.size());
  TDibIG leido;
  ASSERT_TRUE(LeeBmp(leido, dir.file("out.bmp")));
  EXPECT_EQ(TColorIG(1, 2, 3).color, leido.GetPixel(2, 3).color);
  EXPECT_EQ(TColorIG(10, 20, 30).color, leido.GetPixel(0, 0).color);
}

TEST(DibIGBmp, HeaderOnlyAndMissingFile) {
  int w = 0, h = 0, bits = 0;
  EXPECT_TRUE(TDibIG::Lee_Cabecera_File_BMP(Nombre(Fixture("im-os2-8bit.bmp")), w, h, bits));
  EXPECT_EQ(13, w);
  EXPECT_EQ(7, h);
  EXPECT_EQ(8, bits);
  EXPECT_TRUE(TDibIG::Lee_Cabecera_File_BMP(Nombre(Fixture("rgb565-topdown.bmp")), w, h, bits));
  // The sign is passed on, so a caller can tell a top-down file from its header and has to take
  // the absolute value for a size.
  EXPECT_EQ(-3, h);
  EXPECT_FALSE(TDibIG::Lee_Cabecera_File_BMP(Nombre(Fixture("im-v5-24bit.bmp")), w, h, bits));
  EXPECT_FALSE(TDibIG::Lee_Cabecera_File_BMP(Nombre(Fixture("im-rgb.png")), w, h, bits));

  kt_test::TempDir dir;
  const TStringNomFitx falta = Nombre(dir.file("none.bmp"));
  TDibIG dib;
  DString error;
  EXPECT_FALSE(dib.ReadFile_BMP(falta, error, nullptr));
  EXPECT_EQ(std::string("Error: File not found: ") + falta.c_str(), error.c_str());
}

// Just the address matters: it is the handle by which the test recognises the wait cursor.
int cursor_espera;
std::vector<void*> cursores;
void* PonCursor(void* c) {
  cursores.push_back(c);
  return nullptr;
}
void* CursorEspera() { return &cursor_espera; }

TEST(DibIGBmp, WaitCursorWhileAFileIsRead) {
  // The hooks are process-wide and are removed in the last line. An ASSERT that failed in between
  // would leave them set for later tests.
  Set_Hook_Cursor(PonCursor, CursorEspera);
  cursores.clear();
  TDibIG dib;
  EXPECT_TRUE(LeeBmp(dib, Fixture("im-8bit.bmp")));
  // One call sets the wait cursor and a second one ends it with null. More entries, or a missing
  // second, would mean the calls are not paired.
  EXPECT_EQ((std::vector<void*>{&cursor_espera, nullptr}), cursores);
  cursores.clear();
  DString error;
  EXPECT_TRUE(dib.Crea_Usando_SHLoadImageFile(Nombre(Fixture("im-rgb.png")), error));
  EXPECT_EQ((std::vector<void*>{&cursor_espera, nullptr}), cursores);
  Set_Hook_Cursor(nullptr, nullptr);
}

TEST(DibIGBmp, ProgressOfReadingAndWriting) {
  kt_test::TempDir dir;
  TDibIG dib;
  TMonitorProc monitor;
  DString error;
  ASSERT_TRUE(dib.ReadFile_BMP(Nombre(Fixture("im-24bit.bmp")), error, &monitor));
  // The position ends at the size of the pixel data, without headers or table. Writing uses a
  // monitor of its own, so its count cannot be left over from reading.
  EXPECT_EQ(dib.BitsSize(), monitor.pos);
  TMonitorProc escritura;
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(Nombre(dir.file("p.bmp")), FQ_WRITE | FQ_BINARY));
  EXPECT_TRUE(dib.Save_BMP_FicheroQOR(f, true, &escritura));
  EXPECT_EQ(dib.BitsSize(), escritura.pos);
  TDibIG vacio;
  // The file is still open for writing here, so the refusal comes from the bitmap, which was never
  // created.
  EXPECT_FALSE(vacio.Save_BMP_FicheroQOR(f, true, nullptr));
}

}  // namespace
