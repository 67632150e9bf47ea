#include "platform/MemoriaGrande.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The VmFlags of the mapping of this process that holds address p
// (/proc/self/smaps); empty when none does.
std::string Flags_De(const void* p) {
  std::ifstream smaps("/proc/self/smaps");
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  std::string linea;
  bool dentro = false;
  while (std::getline(smaps, linea)) {
    uintptr_t desde = 0, hasta = 0;
    char guion = 0;
    std::istringstream cabecera(linea);
    if (cabecera >> std::hex >> desde >> guion >> hasta && guion == '-') {
      dentro = desde <= a && a < hasta;
      continue;
    }
    if (dentro && linea.rfind("VmFlags:", 0) == 0) return linea;
  }
  return "";
}

bool Kernel_Con_Paginas_Grandes() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modo;
  std::getline(f, modo);
  return !modo.empty() && modo.find("[never]") == std::string::npos;
}

}  // namespace

TEST(MemoriaGrande, LargeBlocksAreAdvisedAndSmallOnesLeftAlone) {
  if (!Kernel_Con_Paginas_Grandes()) GTEST_SKIP() << "no transparent large pages in this kernel";
  const size_t grande = kt_platform::kBytesMemoriaGrande + 12345;
  std::unique_ptr<char[]> g(new char[grande]);
  kt_platform::Aconseja_Paginas_Grandes(g.get(), grande);
  std::memset(g.get(), 7, grande);
  EXPECT_NE(std::string::npos, Flags_De(g.get() + grande / 2).find(" hg")) << Flags_De(g.get() + grande / 2);
  EXPECT_EQ(7, g[grande - 1]);

  const size_t pequenyo = kt_platform::kBytesMemoriaGrande - 1;
  std::unique_ptr<char[]> p(new char[pequenyo]);
  kt_platform::Aconseja_Paginas_Grandes(p.get(), pequenyo);
  EXPECT_EQ(std::string::npos, Flags_De(p.get() + pequenyo / 2).find(" hg")) << Flags_De(p.get() + pequenyo / 2);
  kt_platform::Aconseja_Paginas_Grandes(nullptr, grande);  // nothing
}

namespace {

// This process's resident memory [KiB] (/proc/self/status VmRSS).
long Residente_KiB() {
  std::ifstream status("/proc/self/status");
  std::string linea;
  while (std::getline(status, linea))
    if (linea.rfind("VmRSS:", 0) == 0) return std::stol(linea.substr(6));
  return -1;
}

}  // namespace

// A table of zeros from the system costs the pages touched, also when it
// follows one that was written all over and given back.
TEST(MemoriaGrande, TablesOfZerosBecomeMemoryWhereTouched) {
  const size_t bytes = size_t{64} << 20;
  for (int vuelta = 0; vuelta < 2; vuelta++) {
    SCOPED_TRACE(vuelta == 0 ? "first table" : "after one written whole");
    const long antes = Residente_KiB();
    auto* p = static_cast<unsigned char*>(kt_platform::Pide_Ceros(bytes));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 4096);
    // One byte in each MiB: each must read zero.
    int distintos = 0;
    for (size_t k = 0; k < bytes; k += size_t{1} << 20) distintos += p[k + 777] != 0;
    EXPECT_EQ(0, distintos);
    p[bytes - 1] = 1;
    EXPECT_LT(Residente_KiB() - antes, 16 * 1024) << "64 pages touched, not the table";
    if (vuelta == 0) std::memset(p, 0xAB, bytes);
    kt_platform::Devuelve_Ceros(p, bytes);
  }
  EXPECT_EQ(nullptr, kt_platform::Pide_Ceros(0));
  kt_platform::Devuelve_Ceros(nullptr, bytes);  // nothing
}
