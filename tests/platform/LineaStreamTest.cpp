// Physical lines of a C stream: the line, what stays in the stream after
// it (the next byte), and the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/LineaStream.hpp"

namespace {

TEST(LineaStream, LinesAndWhatStaysInTheStream) {
  const std::string larga(1000, 'x');
  const struct {
    const char* legend;
    std::string texto;
    std::vector<std::string> lineas;  // until the stream is at its end
    std::vector<int> siguientes;      // the byte left after each line, -1 at the end
  } casos[] = {
      {"CR LF", "B1\r\nB2\r\n", {"B1", "B2"}, {'B', -1}},
      {"LF, CR and LF CR", "a\nb\rc\n\rd", {"a", "b", "c", "d"}, {'b', 'c', 'd', -1}},
      {"two line ends of one kind make one", "a\r\rb\n\nc", {"a", "b", "c"}, {'b', 'c', -1}},
      {"a third line end is an empty line", "a\r\n\r\nb", {"a", "", "b"}, {'\r', 'b', -1}},
      {"NUL bytes dropped", std::string("a\0b\r\n\0c", 7), {"ab", "c"}, {0, -1}},
      {"a NUL after the line end goes with it", std::string("a\n\0b", 4), {"a", "b"}, {'b', -1}},
      {"byte 0xFF is a character", "\xff\xff\n\xff", {"\xff\xff", "\xff"}, {0xff, -1}},
      {"longer than the read's own buffer", larga + "\n" + larga, {larga, larga}, {'x', -1}},
      {"empty", "", {""}, {-1}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    FILE* f = std::tmpfile();
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(c.texto.size(), std::fwrite(c.texto.data(), 1, c.texto.size(), f));
    std::rewind(f);
    std::vector<std::string> lineas;
    std::vector<int> siguientes;
    std::string linea = "old";
    do {
      kt_platform::Lee_Linea_Stream(f, linea);
      lineas.push_back(linea);
      const int k = std::getc(f);
      siguientes.push_back(k);
      if (k != EOF) std::ungetc(k, f);
    } while (siguientes.back() != EOF && lineas.size() < 10);
    EXPECT_EQ(c.lineas, lineas);
    EXPECT_EQ(c.siguientes, siguientes);
    std::fclose(f);
  }
}

}  // namespace
