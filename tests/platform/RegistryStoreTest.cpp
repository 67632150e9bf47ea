/*
 * Exercises a store of named values grouped under key paths and kept in one text file, whose place
 * comes from the environment. The fixture points KARTOVEL_REGISTRY at a temporary folder, so its
 * tests neither share values nor touch the user's store. Tests write through RegistryWrite and
 * read back through RegistryRead, and several also inspect the file itself for its text, mode or
 * inode. Outside a batch a write reaches the file at once; inside one it waits for the outermost
 * RegistryEndBatch, which merges it with what the file holds by then.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.hpp"
#include "platform/RegistryStore.hpp"

namespace {

const char kGeneral[] = "HKLM\\SOFTWARE\\Kartovel\\General";

// The member order matters: path_ is built from dir_, and env_ from path_. The cfg folder is not
// made here, so the first write has to cope with its absence.
class RegistryStoreTest : public ::testing::Test {
protected:
  kt_test::TempDir dir_;
  std::string path_ = dir_.file("cfg/registry");
  kt_test::ScopedEnv env_{"KARTOVEL_REGISTRY", path_};
};

TEST_F(RegistryStoreTest, MissingValuesAndKeys) {
  std::string v = "unchanged";
  EXPECT_FALSE(kt_platform::RegistryRead(kGeneral, "Path_EXE", v));
  EXPECT_EQ(v, "unchanged");
  EXPECT_FALSE(kt_platform::RegistryKeyExists(kGeneral));
  // An empty value is still a value: from here the key exists and the read succeeds with "",
  // unlike the missing name, which fails.
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "Path_EXE", ""));
  EXPECT_TRUE(kt_platform::RegistryKeyExists(kGeneral));
  EXPECT_TRUE(kt_platform::RegistryRead(kGeneral, "Path_EXE", v));
  EXPECT_EQ(v, "");
  EXPECT_FALSE(kt_platform::RegistryRead(kGeneral, "Other", v));
  // The same name under another key is not found: names belong to their key.
  EXPECT_FALSE(kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\Mapa", "Path_EXE", v));
}

TEST_F(RegistryStoreTest, EveryByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  // The bracket and the line break could end a key line early, and the quote, backslash and equals
  // sign in the name below could do the same to a value line, so they have to be escaped.
  const std::string weird_key = std::string(kGeneral) + "]%\n";
  ASSERT_TRUE(kt_platform::RegistryWrite(weird_key, "na\"me\\=", all));
  // This second write has to carry the odd key through a re-read and rewrite of the file, which
  // tests the parser as well as the writer.
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "x", "1"));
  std::string v;
  ASSERT_TRUE(kt_platform::RegistryRead(weird_key, "na\"me\\=", v));
  EXPECT_EQ(v, all);
  ASSERT_TRUE(kt_platform::RegistryRead(kGeneral, "x", v));
  EXPECT_EQ(v, "1");
}

// Texts holding characters kept from UTF-8 documents (platform/Text.hpp),
// and bare mark bytes, come back from the store as they were written, in
// values, value names and key names.
TEST_F(RegistryStoreTest, KeptCharactersComeBackAsTheyWere) {
  // Byte 0x81 marks a kept character, whose UTF-8 bytes follow it. The sequence 81 C4 8C can be
  // read as a mark with one two-byte character or as a bare 0x81 with two code page letters;
  // whichever the store takes, the same three bytes must return.
  const struct {
    const char* legend;
    std::string texto;
  } casos[] = {
      {"rupee sign", "v\x81\xE2\x82\xA8"},
      {"Cyrillic", "\x81\xD0\x9C\x81\xD0\xB8\x81\xD1\x80"},
      {"emoji", "a\x81\xF0\x9F\x98\x80z"},
      {"kept U+0081 before A diaeresis and OE", "\x81\xC2\x81\xC4\x8C"},
      {"bare mark before A diaeresis and OE", "\x81\xC4\x8C"},
      {"bare mark alone, at the end, twice", "\x81"},
      {"bare mark then kept character", "\x81\x81\xD0\x9C\x81"},
      {"bare mark before the UTF-8 of e acute", "\x81\xC3\xA9"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // The text goes into the key as well, so each case has a key of its own and cannot pass on a
    // value left by another.
    const std::string clave = std::string(kGeneral) + c.texto;
    ASSERT_TRUE(kt_platform::RegistryWrite(clave, "n" + c.texto, c.texto));
    std::string v;
    ASSERT_TRUE(kt_platform::RegistryRead(clave, "n" + c.texto, v));
    EXPECT_EQ(c.texto, v);
  }
  // What the store file says, a settings editor shows: the characters
  // themselves in UTF-8.
  EXPECT_NE(std::string::npos, kt_test::ReadFile(path_).find("\"v\xE2\x82\xA8\""));
}

TEST_F(RegistryStoreTest, FileIsPrivateReadableTextAndFoundIgnoringCase) {
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "Path_EXE", "\\usr\\bin\\pathmira"));
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "Nota", "a\r\nb \xBA"));
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string text = kt_test::ReadFile(path_);
  // Backslashes stay single in the key line but are doubled inside the quoted value.
  EXPECT_NE(text.find("[HKLM\\SOFTWARE\\Kartovel\\General]\n"), std::string::npos);
  EXPECT_NE(text.find("\"Path_EXE\"=\"\\\\usr\\\\bin\\\\pathmira\"\n"), std::string::npos);
  // CR and LF are written as escapes, which keeps a value on one line, and byte BA appears as its
  // UTF-8 form C2 BA.
  EXPECT_NE(text.find("\"Nota\"=\"a\\r\\nb \xC2\xBA\"\n"), std::string::npos);

  std::string v;
  EXPECT_TRUE(kt_platform::RegistryRead("hklm\\software\\kartovel\\GENERAL", "path_exe", v));
  EXPECT_EQ(v, "\\usr\\bin\\pathmira");
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "PATH_EXE", "y"));  // replaces, keeps spelling
  EXPECT_NE(kt_test::ReadFile(path_).find("\"Path_EXE\"=\"y\""), std::string::npos);
}

TEST_F(RegistryStoreTest, ReadsFilesWrittenByHandWithCrLfAndGarbage) {
  mkdir(dir_.file("cfg").c_str(), 0700);
  // A good value sits among bad lines to show that reading goes on past them. The last line has
  // one whole escape, \x41, and one with a single digit, \x4; the value is refused entirely, not
  // cut to "A".
  kt_test::WriteFile(path_,
                     "; comment\r\n"
                     "\"orphan\"=\"before any key\"\r\n"
                     "[HKLM\\SOFTWARE\\Kartovel\\Units]\r\n"
                     "garbage line\r\n"
                     "\"Unidad_Distancia\"=\"2\"\r\n"
                     "\"broken\"=\"no end\r\n"
                     "\"hex\"=\"\\x41\\x4\"\r\n");
  std::string v;
  EXPECT_TRUE(kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\Units", "Unidad_Distancia", v));
  EXPECT_EQ(v, "2");
  EXPECT_FALSE(kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\Units", "broken", v));
  EXPECT_FALSE(kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\Units", "hex", v));
}

TEST_F(RegistryStoreTest, ConcurrentWritersFromProcessesLoseNothing) {
  // Each child writes its own values; every write re-reads under the lock,
  // so all of them end up in the file.
  const int kChildren = 4, kValues = 25;
  std::vector<pid_t> pids;
  // Names run from v0_0 to v3_24 and never coincide, so a missing one means that a writer
  // overwrote the file from an outdated copy.
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kValues; ++i)
        ok &= kt_platform::RegistryWrite(kGeneral, "v" + std::to_string(c) + "_" + std::to_string(i), std::to_string(i));
      // _exit ends the child here; returning would let it carry on with the parent's test run.
      _exit(ok ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int c = 0; c < kChildren; ++c)
    for (int i = 0; i < kValues; ++i) {
      std::string v;
      ASSERT_TRUE(kt_platform::RegistryRead(kGeneral, "v" + std::to_string(c) + "_" + std::to_string(i), v));
      EXPECT_EQ(v, std::to_string(i));
    }
}

// The file's identity: a replacement gives it a new inode.
ino_t Inode(const std::string& path) {
  struct stat st;
  // 0 stands for a file that cannot be examined, so a test must rule it out before comparing
  // inodes.
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(RegistryStoreTest, AWriteThatChangesNothingLeavesTheFileAlone) {
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "Path_EXE", "a"));
  const ino_t first = Inode(path_);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "Path_EXE", "a"));
  // Key and name match ignoring case and the value is equal, so this counts as no change either.
  ASSERT_TRUE(kt_platform::RegistryWrite("hklm\\software\\kartovel\\general", "PATH_EXE", "a"));
  EXPECT_EQ(Inode(path_), first);
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "Path_EXE", "b"));
  // A file rewritten in place would keep its inode; a new one shows that it was replaced.
  EXPECT_NE(Inode(path_), first);
  std::string v;
  ASSERT_TRUE(kt_platform::RegistryRead(kGeneral, "Path_EXE", v));
  EXPECT_EQ(v, "b");
}

TEST_F(RegistryStoreTest, ABatchWritesOnceWhenTheOutermostEnds) {
  const char kUnits[] = "HKLM\\SOFTWARE\\Kartovel\\Units";
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "a", "1"));
  kt_platform::RegistryBeginBatch();
  // Batches nest: two begins need two ends before anything is written.
  kt_platform::RegistryBeginBatch();
  ASSERT_TRUE(kt_platform::RegistryWrite(kUnits, "b", "2"));
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "a", "3"));
  // "A" is the same value as "a", so 4 replaces 3 within the batch.
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "A", "4"));
  // This process reads what it wrote; the file does not hold it yet.
  std::string v;
  EXPECT_TRUE(kt_platform::RegistryKeyExists(kUnits));
  ASSERT_TRUE(kt_platform::RegistryRead(kUnits, "B", v));
  EXPECT_EQ(v, "2");
  ASSERT_TRUE(kt_platform::RegistryRead(kGeneral, "a", v));
  EXPECT_EQ(v, "4");
  // Closes the inner batch; it reports success although nothing has been written yet.
  EXPECT_TRUE(kt_platform::RegistryEndBatch());
  EXPECT_EQ(kt_test::ReadFile(path_).find("Units"), std::string::npos);
  // Another process writes meanwhile: its value is kept.
  kt_test::WriteFile(path_, "[HKLM\\SOFTWARE\\Kartovel\\General]\n\"a\"=\"1\"\n\"c\"=\"5\"\n");
  const ino_t before = Inode(path_);
  // The merge goes value by value: the file's a=1 becomes 4, c=5 stays because the batch never set
  // it, and the Units key is added.
  EXPECT_TRUE(kt_platform::RegistryEndBatch());
  EXPECT_NE(Inode(path_), before);
  const std::string text = kt_test::ReadFile(path_);
  EXPECT_NE(text.find("\"a\"=\"4\"\n\"c\"=\"5\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[HKLM\\SOFTWARE\\Kartovel\\Units]\n\"b\"=\"2\"\n"), std::string::npos) << text;
  // Closed: writes go to the file again, and an extra end changes nothing.
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "c", "6"));
  EXPECT_NE(kt_test::ReadFile(path_).find("\"c\"=\"6\""), std::string::npos);
  EXPECT_TRUE(kt_platform::RegistryEndBatch());
}

TEST(RegistryStoreLocation, EnvironmentChoosesTheFile) {
  {
    kt_test::ScopedEnv reg("KARTOVEL_REGISTRY", "/x/y/registry");
    EXPECT_EQ(kt_platform::RegistryStorePath(), "/x/y/registry");
  }
  // An empty variable counts as unset, so the choice falls to XDG_CONFIG_HOME and, once that is
  // empty too, to .config under HOME.
  kt_test::ScopedEnv reg("KARTOVEL_REGISTRY", "");
  kt_test::ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(kt_platform::RegistryStorePath(), "/cfg/kartovel/registry");
  kt_test::ScopedEnv xdg2("XDG_CONFIG_HOME", "");
  kt_test::ScopedEnv home("HOME", "/home/u");
  EXPECT_EQ(kt_platform::RegistryStorePath(), "/home/u/.config/kartovel/registry");
}

}  // namespace

namespace {

TEST(RegistryStoreNoLock, AStoreWhoseLockCannotBeMadeIsStillRead) {
  // A folder in the lock file's place makes the lock fail even for root, as
  // a store in a read-only folder would.
  kt_test::TempDir dir;
  const std::string path = dir.file("registry");
  kt_test::WriteFile(path, "[HKLM\\SOFTWARE\\Kartovel\\General]\n\"Path_EXE\"=\"\\\\opt\\\\k\"\n");
  mkdir((path + ".lock").c_str(), 0700);
  kt_test::ScopedEnv env("KARTOVEL_REGISTRY", path);
  std::string v;
  EXPECT_TRUE(kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\General", "Path_EXE", v));
  EXPECT_EQ(v, "\\opt\\k");
  // Writing must fail where reading succeeds: without the lock, a re-read and replacement could
  // drop another process's values.
  EXPECT_FALSE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\General", "Path_EXE", "x"));
}

}  // namespace
