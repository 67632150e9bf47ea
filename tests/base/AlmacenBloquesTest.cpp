#include "base/AlmacenBloques.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/MemoriaGrande.hpp"

namespace {

// Bytes [p, p + n) all hold c.
bool Lleno_De(const void* p, size_t n, unsigned char c) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i++)
    if (b[i] != c) return false;
  return true;
}

}  // namespace

// Blocks of the size asked (rounded up to 8), aligned to 8, apart from each
// other, every one whole until it comes back.
TEST(AlmacenBloques, BlocksAreApartAndWhole) {
  const struct {
    size_t pedido, tamanyo;
  } casos[] = {{1, 8}, {8, 8}, {13, 16}, {200, 200}, {204, 208}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pedido);
    TAlmacenBloques a(c.pedido);
    EXPECT_EQ(c.tamanyo, a.Tamanyo());
    std::vector<unsigned char*> bloques;
    for (int i = 0; i < 1000; i++) {
      auto* p = static_cast<unsigned char*>(a.Toma());
      EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 8);
      std::memset(p, i & 0xFF, a.Tamanyo());
      bloques.push_back(p);
    }
    EXPECT_EQ(1000u, a.En_Uso());
    for (int i = 0; i < 1000; i++) EXPECT_TRUE(Lleno_De(bloques[i], a.Tamanyo(), i & 0xFF)) << i;
    for (auto* p : bloques) a.Devuelve(p);
    EXPECT_EQ(0u, a.En_Uso());
  }
}

// A block given back is the next one handed out; a full slab makes another,
// and a slab whose blocks have all come back goes, but for one kept.
TEST(AlmacenBloques, SlabsComeAndGoWithTheirBlocks) {
  TAlmacenBloques a(1000);
  const size_t por_losa = a.Bloques_Por_Losa();
  EXPECT_EQ((TAlmacenBloques::kBytesLosa - 64) / 1000, por_losa);
  EXPECT_EQ(0u, a.Losas());

  void* p = a.Toma();
  a.Devuelve(p);
  EXPECT_EQ(p, a.Toma());
  EXPECT_EQ(1u, a.Losas());

  std::vector<void*> bloques{p};
  while (bloques.size() < 3 * por_losa + 1) bloques.push_back(a.Toma());
  EXPECT_EQ(4u, a.Losas());
  std::set<uintptr_t> losas;
  for (void* b : bloques) losas.insert(reinterpret_cast<uintptr_t>(b) & ~(uintptr_t{TAlmacenBloques::kBytesLosa} - 1));
  EXPECT_EQ(4u, losas.size());

  // One block back in a full slab: the next block is that one.
  void* medio = bloques[por_losa + 7];
  a.Devuelve(medio);
  EXPECT_EQ(medio, a.Toma());

  for (void* b : bloques) a.Devuelve(b);
  EXPECT_EQ(0u, a.En_Uso());
  EXPECT_EQ(1u, a.Losas());

  // The slab kept gives its blocks again, no new slab made.
  std::vector<void*> otra_vez;
  for (size_t i = 0; i < por_losa; i++) otra_vez.push_back(a.Toma());
  EXPECT_EQ(1u, a.Losas());
  for (void* b : otra_vez) a.Devuelve(b);
  a.Devuelve(nullptr);  // nothing
  EXPECT_EQ(1u, a.Losas());
}

TEST(AlmacenBloques, ContieneTellsItsBlocksFromTheHeaps) {
  TAlmacenBloques a(64);
  EXPECT_FALSE(a.Contiene(nullptr));
  void* p = a.Toma();
  std::vector<char> fuera(64);
  EXPECT_TRUE(a.Contiene(p));
  EXPECT_TRUE(a.Contiene(static_cast<char*>(p) + 63));
  EXPECT_FALSE(a.Contiene(fuera.data()));
  a.Devuelve(p);
}


// Under AddressSanitizer a block that is not handed out may not be touched.
TEST(AlmacenBloquesDeathTest, ABlockNotHandedOutCannotBeTouched) {
  if (!kt_platform::Memoria_Vigilada()) GTEST_SKIP() << "no memory checker in this build";
  TAlmacenBloques a(64);
  auto* p = static_cast<char*>(a.Toma());
  a.Devuelve(p);
  EXPECT_DEATH(p[8] = 1, "use-after-poison");
  auto* q = static_cast<char*>(a.Toma());
  EXPECT_DEATH(q[64] = 1, "use-after-poison");  // the next block, never handed out
  a.Devuelve(q);
}
