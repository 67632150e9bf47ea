/*
 * Exercises the file functions of kt_platform, which take internal paths with backslashes and find
 * existing names whatever their case. Tests prepare and inspect files through system paths from
 * TempDir, and hand the functions paths built by In, often in another case on purpose. Comparing
 * the two sides shows which file on disk was really reached. The checks on twin names need a file
 * system that tells upper from lower case.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"

namespace {

// Internal form of a file under a TempDir.
std::string In(const kt_test::TempDir& dir, const std::string& rel) {
  // rel is appended unconverted, so it must use backslashes itself.
  return kt_platform::FromSystemPath(dir.path()) + "\\" + rel;
}

TEST(FileSystem, LooksUpExistingNamesIgnoringCase) {
  kt_test::TempDir dir;
  mkdir(dir.file("Maps").c_str(), 0755);
  kt_test::WriteFile(dir.file("idioma.fst"), "cache");
  kt_test::WriteFile(dir.file("Maps/Alps.map"), "0123456789");

  EXPECT_TRUE(kt_platform::FileExists(In(dir, "IDIOMA.FST")));
  // ResolvePath answers with a system path spelled as on disk, not as asked for.
  EXPECT_EQ(kt_platform::ResolvePath(In(dir, "IDIOMA.FST")), dir.file("idioma.fst"));
  EXPECT_EQ(kt_platform::ResolvePath(In(dir, "maps\\ALPS.MAP")), dir.file("Maps/Alps.map"));
  uint64_t size = 0;
  EXPECT_TRUE(kt_platform::GetFileSize(In(dir, "MAPS\\alps.map"), size));
  EXPECT_EQ(size, 10u);
  EXPECT_TRUE(kt_platform::DirectoryExists(In(dir, "mAPS")));
  EXPECT_FALSE(kt_platform::FileExists(In(dir, "maps")));
  // The mask leaves only the folder bit, since other attributes may be set as well.
  EXPECT_EQ(kt_platform::GetAttributes(In(dir, "maps")) & kt_platform::kAttrDirectory, kt_platform::kAttrDirectory);
  EXPECT_EQ(kt_platform::GetAttributes(In(dir, "nothing")), kt_platform::kInvalidAttributes);

  FILE* f = kt_platform::OpenFile(In(dir, "Idioma.Fst"), "rb");
  ASSERT_NE(f, nullptr);
  // Zero filled and longer than the five bytes read, so the text is terminated for the comparison.
  char buf[8] = {};
  EXPECT_EQ(fread(buf, 1, 5, f), 5u);
  fclose(f);
  EXPECT_STREQ(buf, "cache");
}

TEST(FileSystem, NewFilesKeepTheGivenNameInTheFoundFolder) {
  kt_test::TempDir dir;
  mkdir(dir.file("Maps").c_str(), 0755);
  FILE* f = kt_platform::OpenFile(In(dir, "MAPS\\New.TXT"), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  struct stat st;
  EXPECT_EQ(stat(dir.file("Maps/New.TXT").c_str(), &st), 0);

  // Writing over an existing file finds it instead of making a twin.
  kt_test::WriteFile(dir.file("Maps/old.txt"), "old");
  f = kt_platform::OpenFile(In(dir, "maps\\OLD.TXT"), "wb");
  ASSERT_NE(f, nullptr);
  fputs("new", f);
  fclose(f);
  EXPECT_EQ(kt_test::ReadFile(dir.file("Maps/old.txt")), "new");
  // Had the open created a second file instead of reusing old.txt, this name would exist.
  EXPECT_EQ(stat(dir.file("Maps/OLD.TXT").c_str(), &st), -1);
}

TEST(FileSystem, SizesAreSixtyFourBit) {
  kt_test::TempDir dir;
  const std::string path = dir.file("big.bin");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // A sparse file of 5 GiB + 3 bytes: no disk space is used.
  ASSERT_EQ(fseeko(f, (5LL << 30) + 2, SEEK_SET), 0);
  // Seeking alone does not grow a file. One byte written at offset 5 GiB + 2 makes the size 5 GiB
  // + 3, which does not fit in 32 bits.
  fputc(0, f);
  fclose(f);
  uint64_t size = 0;
  ASSERT_TRUE(kt_platform::GetFileSize(In(dir, "BIG.BIN"), size));
  EXPECT_EQ(size, (5ULL << 30) + 3);
}

TEST(FileSystem, CopyMoveDelete) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("a.wpt"), "waypoints");
  // With true as the last argument the copy refuses an existing target, and with false it
  // overwrites. The target is also looked up ignoring case, so B.WPT below means b.wpt.
  EXPECT_TRUE(kt_platform::CopyFile(In(dir, "A.WPT"), In(dir, "b.wpt"), true));
  EXPECT_EQ(kt_test::ReadFile(dir.file("b.wpt")), "waypoints");
  EXPECT_FALSE(kt_platform::CopyFile(In(dir, "a.wpt"), In(dir, "B.WPT"), true));  // exists
  kt_test::WriteFile(dir.file("a.wpt"), "changed");
  EXPECT_TRUE(kt_platform::CopyFile(In(dir, "a.wpt"), In(dir, "B.WPT"), false));  // over b.wpt
  EXPECT_EQ(kt_test::ReadFile(dir.file("b.wpt")), "changed");

  // A move has no overwrite option and always refuses another existing file.
  EXPECT_FALSE(kt_platform::MoveFile(In(dir, "a.wpt"), In(dir, "b.wpt")));  // target exists
  EXPECT_TRUE(kt_platform::MoveFile(In(dir, "A.wpt"), In(dir, "c.wpt")));
  EXPECT_FALSE(kt_platform::FileExists(In(dir, "a.wpt")));
  // The target name finds the source file itself here, which must not count as an existing target,
  // or a rename that only changes case would be impossible.
  EXPECT_TRUE(kt_platform::MoveFile(In(dir, "c.wpt"), In(dir, "C.WPT")));  // a change of case
  EXPECT_EQ(kt_platform::ResolvePath(In(dir, "c.wpt")), dir.file("C.WPT"));

  EXPECT_TRUE(kt_platform::DeleteFile(In(dir, "c.WPT")));
  // The file went with the line before, and deleting a missing file reports failure.
  EXPECT_FALSE(kt_platform::DeleteFile(In(dir, "c.wpt")));
  EXPECT_TRUE(kt_platform::CreateDirectory(In(dir, "Sub")));
  EXPECT_FALSE(kt_platform::CreateDirectory(In(dir, "SUB")));  // exists in another case
  EXPECT_FALSE(kt_platform::DeleteFile(In(dir, "sub")));       // a folder is not a file
}

TEST(FileSystem, WildcardsIgnoreCase) {
  // In "k*el*.fst" the first star takes "artov" and the second "-idioma". The last case uses
  // single bytes: C9 and E9 are the capital and small e acute of Latin-1, so folding has to reach
  // beyond ASCII.
  struct Case {
    const char* legend;
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"extension in other case", "*.DAT", "x.dat", true},
      {"star dot star takes names without dot", "*.*", "README", true},
      {"question mark is one character", "a?.txt", "ab.TXT", true},
      {"question mark is not zero characters", "a?.txt", "a.txt", false},
      {"star in the middle", "k*el*.fst", "Kartovel-idioma.FST", true},
      {"other extension", "*.dat", "x.dat.bak", false},
      {"plain name ignoring case", "IDIOMA.FST", "idioma.fst", true},
      {"latin letters fold", "\xC9*", "\xE9t\xE9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(kt_platform::WildcardMatch(c.pattern, c.name), c.match);
  }
}

TEST(FileSystem, ListingIsSortedAndFiltered) {
  kt_test::TempDir dir;
  mkdir(dir.file("sub").c_str(), 0755);
  // The sub folder must exist before sub/z.dat can be written into it.
  for (const char* n : {"b.dat", "A.DAT", "c.txt", "sub/z.dat"}) kt_test::WriteFile(dir.file(n), "12");
  mkdir(dir.file("D.dat").c_str(), 0755);

  std::vector<kt_platform::DirEntry> list = kt_platform::ListDirectory(In(dir, "*.DAT"));
  // c.txt and sub fail the pattern, and z.dat lies one level down, so three entries remain. The
  // order ignores case: by byte value D.dat would come before b.dat.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "A.DAT");
  EXPECT_EQ(list[1].name, "b.dat");
  EXPECT_EQ(list[2].name, "D.dat");
  EXPECT_EQ(list[0].info.size, 2u);
  EXPECT_TRUE(list[2].info.is_directory);
  // A folder reports size 0, not the size the file system keeps for it.
  EXPECT_EQ(list[2].info.size, 0u);

  // One entry means that "." and ".." are left out although the pattern would take them.
  EXPECT_EQ(kt_platform::ListDirectory(In(dir, "SUB\\*.*")).size(), 1u);
  EXPECT_TRUE(kt_platform::ListDirectory(In(dir, "*.none")).empty());
  // A missing folder gives an empty list, the same as a pattern without matches.
  EXPECT_TRUE(kt_platform::ListDirectory(In(dir, "missing\\*.*")).empty());
}

TEST(FileSystem, FileTimeIsUtcCalendar) {
  // The leap day of a century year checks the calendar, and noon would shift if the local time
  // zone were applied.
  const kt_platform::FileTime t = kt_platform::ToFileTime(951825600);  // 2000-02-29 12:00:00 UTC
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.hour, 12);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
}

}  // namespace
