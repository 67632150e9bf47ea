/*
 * Checks the log writer against real files: the form of its entries, what reopening keeps, the
 * move to the .OLD file past the size limit, and writes from several threads. The fixture points
 * the program path at a temporary directory, where TRegistra then puts its log and from where Log
 * and Old read it back. The global log is a separate pointer that has to be set before
 * Registra_Log_Global writes anything.
 */
#include "base/Registra.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "platform/FileHandle.hpp"
#include "platform/Paths.hpp"

namespace {

// Header that comes before the first entry written after a roll-over.
const std::string kCabecera = "\r\n*****";
const std::string kAsteriscos(64, '*');

class RegistraTest : public ::testing::Test {
protected:
  void SetUp() override {
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir_.path()) + "\\pathmira").c_str());
  }
  std::string Log() { return kt_test::ReadFile(dir_.file("kartovel_log.txt")); }
  std::string Old() { return kt_test::ReadFile(dir_.file("kartovel_log.OLD")); }

  kt_test::TempDir dir_;
};

}  // namespace

TEST_F(RegistraTest, StartEntryAndStampedEntries) {
  TRegistra log("kartovel_log.txt");
  const std::string start = Log();
  const std::regex start_form(
      "\r\n\\*{5}\r\n\\*{64}\r\n\\d{4}-\\d{1,2}-\\d{2} \\d{2}:\\d{2}:\\d{2} Start\r\n");
  EXPECT_TRUE(std::regex_match(start, start_form)) << start;
  // With true the entry gets the date, the time and two blanks before its text; entries sent with
  // << get no stamp. A line break goes before an entry, not after it.
  log("Map error", true);
  log << 65 << 'A' << "two\nlines";
  const std::string after = Log().substr(start.size());
  const std::regex entries(
      "\r\n\\d{4}-\\d{1,2}-\\d{2} \\d{2}:\\d{2}:\\d{2}  Map error\r\n65\r\nA\r\ntwo\nlines");
  EXPECT_TRUE(std::regex_match(after, entries)) << after;
}

TEST_F(RegistraTest, ReopeningKeepsAnExistingLogAndTheEndEntry) {
  {
    TRegistra log("kartovel_log.txt");
    log << "kept open";
  }
  const std::string first = Log();
  // The destructor adds the "fin" entry. The tail is 2 + 9 + 2 + 4 = 17 bytes.
  EXPECT_EQ("\r\nkept open\r\nfin\n", first.substr(first.size() - 17));
  {
    TRegistra again("kartovel_log.txt");
    // Constructing a log does not make it the global one, so this text reaches no file.
    Registra_Log_Global("not installed: dropped");
  }
  const std::string second = Log();
  EXPECT_EQ(first, second.substr(0, first.size()));
  EXPECT_EQ(std::string::npos, second.find("dropped"));
}

TEST_F(RegistraTest, EntryAtTheLimitStaysAndTheNextMovesTheLogToOld) {
  TRegistra log("kartovel_log.txt");
  kt_test::WriteFile(dir_.file("kartovel_log.OLD"), "older");
  const int size = static_cast<int>(Log().size());
  // The 2 bytes taken off are the "\r\n" written before the entry, so the file ends up at exactly
  // kTamMaximo.
  const std::string fill(static_cast<size_t>(TRegistra::kTamMaximo - size - 2), 'f');
  log << fill.c_str();
  log << "x";  // 499997 + 3 bytes: rolls over
  // The size is checked after writing: the entry that passes the limit goes to the old file with
  // the rest, and replaces any earlier .OLD.
  const std::string old = Old();
  ASSERT_EQ(static_cast<size_t>(TRegistra::kTamMaximo) + 3, old.size());
  EXPECT_EQ("\r\nx", old.substr(old.size() - 3));
  EXPECT_EQ(std::string::npos, old.find("older"));
  // The new log holds one blank until the next entry, which replaces it with the header.
  EXPECT_EQ(" ", Log());
  log << "next\n";
  EXPECT_EQ(kCabecera + "\r\nnext\n", Log());
}

TEST_F(RegistraTest, FailedRollOverKeepsTheProgramRunning) {
  TRegistra log("kartovel_log.txt");
  const int size = static_cast<int>(Log().size());
  log << std::string(static_cast<size_t>(TRegistra::kTamMaximo - size - 2), 'f').c_str();
  kt_platform::FailNextOpens(1);  // the new log cannot be created
  EXPECT_NO_THROW(log << "x");
  // The full log was already moved when creating the new one failed, so no current log exists
  // until the next entry.
  EXPECT_EQ(static_cast<size_t>(TRegistra::kTamMaximo) + 3, Old().size());
  EXPECT_FALSE(TStringNomFitx((kt_platform::FromSystemPath(dir_.file("kartovel_log.txt"))).c_str())
                   .Verifica_Existencia_Archivo());
  log << "later\n";  // logging goes on once the file can be created
  EXPECT_EQ(kCabecera + "\r\nlater\n", Log());
}

TEST_F(RegistraTest, ThreadsWriteWholeEntries) {
  TRegistra log("kartovel_log.txt");
  TRegistra* const global = Log_Global();
  Set_Log_Global(&log);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        const std::string entry = "thread " + std::to_string(t) + " entry " + std::to_string(i);
        Registra_Log_Global(entry.c_str());
      }
    });
  }
  for (std::thread& th : threads) th.join();
  // Put back only after the joins, since the threads write through this pointer, and before the
  // local log is destroyed.
  Set_Log_Global(global);
  // Supplies the "\r\n" that the search below expects after the last thread entry. That ending
  // also keeps "entry 1" from matching "entry 10".
  log << "done\n";
  const std::string text = Log();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 200; ++i) {
      const std::string entry = "\r\nthread " + std::to_string(t) + " entry " + std::to_string(i) + "\r\n";
      EXPECT_NE(std::string::npos, text.find(entry)) << entry;
    }
}
