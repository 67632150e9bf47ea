#include "base/ArchivoMultipleRead.hpp"

#include <gtest/gtest.h>

#include <string>

#include "PacketWriter.hpp"
#include "TestSupport.hpp"
#include "platform/Paths.hpp"

namespace {

const kt_test::PacketEntry kImp{"mainfile.imp", "; map\r\nname Alps\r\ntiles 2"};
const kt_test::PacketEntry kTile{"tile1.img", std::string("\x01\x02\x00\x03", 4)};

class PacketTest : public ::testing::Test {
protected:
  void SetUp() override { Set_MultipleFiles_Manager(&manager_); }
  void TearDown() override { Set_MultipleFiles_Manager(nullptr); }

  TStringNomFitx Path(const std::string& inside) {
    return TStringNomFitx((kt_platform::FromSystemPath(dir_.path()) + "\\" + inside).c_str());
  }
  void Write(const std::string& bytes) { kt_test::WriteFile(dir_.file("Alps.hmap"), bytes); }
  bool Opens(const std::string& inside, int mode = 9) {
    TFicheroQOR f;
    return f.Abre(Path(inside), mode);
  }

  kt_test::TempDir dir_;
  TArchivoMultipleReadR manager_;
};

}  // namespace

TEST_F(PacketTest, ServesAnEntryAsAWindow) {
  Write(kt_test::BuildPacket({kTile, kImp}));
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(Path("Alps.hmap\\mainfile.imp"), 9));
  EXPECT_TRUE(f.modo & 0x400);
  EXPECT_EQ(0, f.PosActual64());
  EXPECT_EQ(static_cast<int64_t>(kImp.data.size()), f.FileSize64());
  EXPECT_EQ(kImp.data.size(), f.FileSize());
  DString line;
  f.get_linea(line);
  EXPECT_STREQ("name Alps", line.c_str());
  f.get_linea(line);
  EXPECT_STREQ("tiles 2", line.c_str());  // the last byte without a line end counts
  EXPECT_TRUE(f.eof());
  char extra;
  EXPECT_FALSE(f.LeeBytes(&extra, 1));  // never past the entry

  TFicheroQOR bin;
  ASSERT_TRUE(bin.Abre(Path("ALPS.HMAP\\tile1.img"), 0x11));  // the packet found ignoring case
  char b[4];
  EXPECT_FALSE(bin.eof());
  EXPECT_TRUE(bin.LeeBytes(b, 4));
  EXPECT_EQ(kTile.data, std::string(b, 4));
  EXPECT_TRUE(bin.eof());
  bin.Posicionate(1);
  EXPECT_EQ(2, bin.fgetc_dir());
}

TEST_F(PacketTest, LookupRules) {
  const kt_test::PacketEntry older{"mainfile.imp", "old"};
  Write(kt_test::BuildPacket({older, kTile, kImp}));
  {
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(Path("Alps.hmap\\mainfile.imp"), 1));
    EXPECT_EQ(static_cast<int64_t>(kImp.data.size()), f.FileSize64());  // the later one wins
  }
  EXPECT_FALSE(Opens("Alps.hmap\\MainFile.imp"));        // names match with case
  EXPECT_FALSE(Opens("Alps.hmap\\missing.imp"));
  EXPECT_FALSE(Opens("Alps.hmap\\sub\\tile1.img"));      // no folders inside a packet
  EXPECT_FALSE(Opens("Alps.hmap\\mainfile.imp", 0xA));   // writing is not served
  EXPECT_FALSE(Opens("Alps.hmap\\mainfile.imp", 0xC));
  TFicheroQOR whole;
  ASSERT_TRUE(whole.Abre(Path("Alps.hmap"), 0x11));      // the packet itself is a file
  char magic[8];
  EXPECT_TRUE(whole.LeeBytes(magic, 8));
  EXPECT_EQ("Kartovel", std::string(magic, 8));
}

TEST_F(PacketTest, DamagedPacketsServeNothing) {
  std::vector<int64_t> at;
  const std::string good = kt_test::BuildPacket({kImp}, &at);
  const int64_t index = static_cast<int64_t>(good.size()) - (4 + 4 + 2 + 13 + 16);
  auto patched = [&](size_t pos, uint64_t v, int bytes) {
    std::string s = good;
    std::string le;
    kt_test::PutLE(le, v, bytes);
    s.replace(pos, static_cast<size_t>(bytes), le);
    return s;
  };
  struct Case {
    const char* legend;
    std::string bytes;
  };
  const Case cases[] = {
      {"wrong magic", "X" + good.substr(1)},
      {"version 2", patched(26, 2, 4)},
      {"index offset below 10", patched(30, 9, 8)},
      {"index offset past the end", patched(30, good.size(), 8)},
      {"negative index offset", patched(30, static_cast<uint64_t>(-5), 8)},
      {"wrong index magic", patched(static_cast<size_t>(index), 0x12345678, 4)},
      {"entry count beyond the file", patched(static_cast<size_t>(index) + 4, 0x7FFFFFFF, 4)},
      {"block repeats another size", patched(static_cast<size_t>(at[0]), 5, 8)},
      {"block repeats another name length", patched(static_cast<size_t>(at[0]) + 8, 3, 4)},
      {"entry offset beyond the file", patched(static_cast<size_t>(index) + 8 + 2 + 13, 1LL << 40, 8)},
      {"entry offset at the largest 64-bit value",
       patched(static_cast<size_t>(index) + 8 + 2 + 13, 0x7FFFFFFFFFFFFFFFULL, 8)},
      {"entry size beyond the file", patched(static_cast<size_t>(index) + 8 + 2 + 13 + 8, 1LL << 40, 8)},
      {"cut short", good.substr(0, good.size() - 5)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    Write(c.bytes);
    EXPECT_FALSE(Opens("Alps.hmap\\mainfile.imp"));
  }
  Write(good);
  EXPECT_TRUE(Opens("Alps.hmap\\mainfile.imp"));
}

TEST_F(PacketTest, EntriesBeyondFourGigabytes) {
  const int64_t far = (5LL << 30) + 3;
  kt_test::WriteSparsePacket(dir_.file("Alps.hmap"), kImp, far);
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(Path("Alps.hmap\\mainfile.imp"), 9));
  DString line;
  f.get_linea(line);
  EXPECT_STREQ("name Alps", line.c_str());
  f.Posicionate64(0);
  char c = 0;
  EXPECT_TRUE(f.LeeBytes(&c, 1));
  EXPECT_EQ(';', c);
}
