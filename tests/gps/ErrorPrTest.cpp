#include "gps/ErrorPr.hpp"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"

namespace {

// A log of its own in a temporary folder, installed as the global log for
// the test's lifetime.
class ErrorPrTest : public ::testing::Test {
protected:
  void SetUp() override {
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir_.path()) + "\\pathmira").c_str());
    log_ = new TRegistra("comm_log.txt");
    anterior_ = Log_Global();
    Set_Log_Global(log_);
    inicio_ = Log().size();
  }
  void TearDown() override {
    Set_Log_Global(anterior_);
    delete log_;
  }
  // What the test wrote to the log.
  std::string Escrito() { return Log().substr(inicio_); }
  std::string Log() { return kt_test::ReadFile(dir_.file("comm_log.txt")); }

  kt_test::TempDir dir_;
  TRegistra* log_ = nullptr;
  TRegistra* anterior_ = nullptr;
  size_t inicio_ = 0;
};

int Cuenta(const std::string& texto, const std::string& trozo) {
  int n = 0;
  for (size_t p = texto.find(trozo); p != std::string::npos; p = texto.find(trozo, p + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(ErrorPrTest, DefaultValueLogsNothing) {
  TErrorPr e;
  EXPECT_EQ(0, e.Codigo);
  EXPECT_EQ(0, e.Marca);
  EXPECT_TRUE(e.Texto.IsEmpty());
  EXPECT_TRUE(e.Detalle.IsEmpty());
  EXPECT_EQ(0, log_->Num_Errores_COMM);
  EXPECT_EQ("", Escrito());
}

TEST_F(ErrorPrTest, CodedValueJoinsTheExtraTextAndLogsOneLine) {
  struct Caso {
    const char* legend;
    const char* extra;
    const char* detalle;
  } casos[] = {
      {"no extra text", nullptr, "GPGGA,1"},
      {"empty extra text adds a blank", "", "GPGGA,1 "},
      {"extra text", "(retry 3)", "GPGGA,1 (retry 3)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TErrorPr e(1, "No answer", "GPGGA,1", c.extra);
    EXPECT_EQ(1, e.Codigo);
    EXPECT_STREQ("No answer", e.Texto.c_str());
    EXPECT_STREQ(c.detalle, e.Detalle.c_str());
    EXPECT_NE(std::string::npos, Escrito().find(std::string("\r\nCOMM Error: No answer ") + c.detalle));
  }
}

TEST_F(ErrorPrTest, EmptyTextsWriteTheHeaderAndOneBlankOnce) {
  TErrorPr a(0, "", "");
  TErrorPr b(0, "", "");
  EXPECT_EQ("\r\nCOMM Error:  ", Escrito());
  EXPECT_EQ(2, log_->Num_Errores_COMM);
}

TEST_F(ErrorPrTest, TwentyFiveErrorsWriteNineteenLines) {
  for (int i = 0; i < 25; ++i) TErrorPr e(1, "Error", std::to_string(i).c_str());
  EXPECT_EQ(19, Cuenta(Escrito(), "COMM Error:"));
  EXPECT_NE(std::string::npos, Escrito().find("COMM Error: Error 18"));
  EXPECT_EQ(std::string::npos, Escrito().find("COMM Error: Error 19"));
  EXPECT_EQ(25, log_->Num_Errores_COMM);
}

TEST_F(ErrorPrTest, RepeatedErrorWritesOneLineButUsesItsShare) {
  for (int i = 0; i < 10; ++i) TErrorPr e(1, "Same", "x");
  EXPECT_EQ(1, Cuenta(Escrito(), "COMM Error:"));
  for (int i = 0; i < 12; ++i) TErrorPr e(1, "Other", std::to_string(i).c_str());
  // 10 + 9 calls are below the limit: nine of the others are written.
  EXPECT_EQ(10, Cuenta(Escrito(), "COMM Error:"));
  EXPECT_STREQ("COMM Error: Other 8", log_->Ultima_Linea_COMM.c_str());
}

TEST_F(ErrorPrTest, WithoutALogNothingIsCounted) {
  Set_Log_Global(nullptr);
  TErrorPr e(1, "lost", "");
  Set_Log_Global(log_);
  EXPECT_EQ(0, log_->Num_Errores_COMM);
}

TEST_F(ErrorPrTest, ThrownValuesCarryTheirFields) {
  try {
    Lanza_ErrorPr(1, "NMEA", "GPRMC", "tail");
    FAIL();
  } catch (const TErrorPr& e) {
    EXPECT_EQ(1, e.Codigo);
    EXPECT_STREQ("GPRMC tail", e.Detalle.c_str());
  }
  EXPECT_EQ(1, log_->Num_Errores_COMM);
  TErrorPr v(0, "NOP", "");
  v.Marca = 3;
  try {
    Lanza_Error(v);
    FAIL();
  } catch (const TErrorPr& e) {
    EXPECT_EQ(0, e.Codigo);
    EXPECT_EQ(3, e.Marca);
    EXPECT_STREQ("NOP", e.Texto.c_str());
  }
  // Throwing a copy logs nothing more.
  EXPECT_EQ(2, log_->Num_Errores_COMM);
}
