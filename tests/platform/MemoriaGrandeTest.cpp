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
