// Helpers of the bitmap tests: fixture paths, files of the system's own
// path form, and comparisons with ImageMagick's readings.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ImageMagickTxt.hpp"
#include "NombreFichero.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "platform/Paths.hpp"

namespace kt_dib_test {

using kt_test::Nombre;

inline std::string Fixture(const std::string& nombre) { return kt_test::DataPath("bmp/" + nombre); }

// Reads a fixture; false with the reader's error.
inline ::testing::AssertionResult LeeBmp(TDibIG& dib, const std::string& ruta) {
  DString error;
  if (dib.ReadFile_BMP(Nombre(ruta), error, nullptr)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ruta << ": " << error.c_str();
}

// The pixel of image row y (0 = top), whatever the bitmap's row order.
inline TColorIG PixelImagen(const TDibIG& dib, int x, int y) {
  return dib.GetPixel(x, dib.Height() > 0 ? dib.AHeight() - 1 - y : y);
}

// Every pixel of the bitmap against ImageMagick's reading (red, green and
// blue); the number of pixels that differ, with the first ones reported.
inline int ComparaConIM(const TDibIG& dib, const std::vector<kt_test::PixelIM>& ref) {
  EXPECT_EQ(static_cast<size_t>(dib.Width()) * dib.AHeight(), ref.size());
  int malos = 0;
  for (const auto& p : ref) {
    const TColorIG c = PixelImagen(dib, p.x, p.y);
    if (c.Red() != p.r || c.Green() != p.g || c.Blue() != p.b) {
      if (++malos <= 5)
        ADD_FAILURE() << "pixel " << p.x << "," << p.y << ": ours (" << c.Red() << "," << c.Green() << ","
                      << c.Blue() << ") ImageMagick (" << p.r << "," << p.g << "," << p.b << ")";
    }
  }
  return malos;
}

// Rows of a CSV fixture as integers.
inline std::vector<std::vector<int>> LeeCsv(const std::string& ruta) {
  std::vector<std::vector<int>> out;
  std::istringstream in(kt_test::ReadFile(ruta));
  std::string linea;
  while (std::getline(in, linea)) {
    std::vector<int> fila;
    std::istringstream campos(linea);
    std::string v;
    while (std::getline(campos, v, ',')) fila.push_back(std::stoi(v));
    if (!fila.empty()) out.push_back(fila);
  }
  return out;
}

}  // namespace kt_dib_test
