/*
 * Checks VectorQ, a list of records with two kinds of storage: one packed block, where records lie
 * side by side, or a table of pointers to separate records. Empaqueta_Nuevo and Reserva can give a
 * packed block, and Nuevo hands out its records until it is full. Operations that a block cannot
 * serve, such as inserting or removing, first unpack it, and the records must keep their values
 * and order. The tests follow this change of storage along with the count, the capacity, the empty
 * slots left by inserting past the end, and the counter that tells holders of indexes that records
 * have moved.
 */
#include "base/VectorQ.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ErrorQOR.hpp"

namespace {

struct Punto {
  float x = 0, y = 0;
};

std::string Error_De(void (*f)(VectorQ<Punto>&), VectorQ<Punto>& v) {
  // The vector is passed as an argument because f is a plain function pointer, which a lambda can
  // convert to only if it captures nothing.
  try {
    f(v);
  } catch (const TErrorQOR& e) {
    return e.Texto();
  }
  return "none";
}

}  // namespace

TEST(VectorQ, PackedRecordsAreOneRecordApartAndUnpackOnInsert) {
  VectorQ<Punto> v;
  Punto* b = v.Empaqueta_Nuevo(3);
  ASSERT_NE(nullptr, b);
  for (int i = 0; i < 3; ++i) b[i].x = static_cast<float>(i);
  EXPECT_TRUE(v.Empaquetado());
  // One record apart means that a caller may walk the block with a plain pointer; this holds only
  // while the list is packed.
  EXPECT_EQ(&v[0] + 1, &v[1]);
  EXPECT_EQ(&v[1] + 1, &v[2]);
  EXPECT_EQ("VDGerr:7", Error_De([](VectorQ<Punto>& q) { q[3]; }, v));

  // A separate record cannot go into the block, so the list is unpacked first. The order 0, 1, 2
  // becomes 0, 9, 1, 2.
  EXPECT_EQ(1, v.Inserta(new Punto{9, 9}, 1));
  EXPECT_FALSE(v.Empaquetado());
  ASSERT_EQ(4, v.Numero());
  float esperado[] = {0, 9, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(esperado[i], v[i].x);

  v.Elimina(0);
  ASSERT_EQ(3, v.Numero());
  EXPECT_EQ(9, v[0].x);
  // The count was 3, so slots 3 and 4 become empty gaps and the count is 6. Reading a gap raises
  // 8, or 10 through the const operator, which std::as_const selects.
  EXPECT_EQ(5, v.Inserta(new Punto{5, 5}, 5));
  EXPECT_EQ(6, v.Numero());
  EXPECT_EQ("VDGerr:8", Error_De([](VectorQ<Punto>& q) { q[4]; }, v));
  EXPECT_EQ("VDGerr:10", Error_De([](VectorQ<Punto>& q) { std::as_const(q)[3]; }, v));
  EXPECT_EQ("VDGerr:16", Error_De([](VectorQ<Punto>& q) { q.Inserta(nullptr, -1); }, v));
  v.Vacia();
  EXPECT_EQ(0, v.Numero());
}

TEST(VectorQ, EliminaUnpacksAPackedList) {
  VectorQ<Punto> v;
  Punto* b = v.Empaqueta_Nuevo(2);
  b[0].x = 1;
  b[1].x = 2;
  // The block cannot free a single record, so removing one unpacks the list, even when the record
  // is at the front.
  v.Elimina(0);
  EXPECT_FALSE(v.Empaquetado());
  ASSERT_EQ(1, v.Numero());
  EXPECT_EQ(2, v[0].x);
}

TEST(VectorQ, ReservedPackedBlockHandsOutItsRecordsThenUnpacks) {
  // The argument true chooses packed storage before there is a block, so the list is packed and
  // empty at once.
  VectorQ<Punto> v(true);
  EXPECT_TRUE(v.Empaquetado());
  EXPECT_FALSE(v.Existe(0));
  v.Reserva(3, true);
  EXPECT_TRUE(v.Empaquetado());
  // A reservation gives capacity and not records: the count stays 0, and Existe is false until
  // Nuevo hands a record out.
  EXPECT_EQ(0, v.Numero());
  EXPECT_EQ(3, v.Capacidad());
  EXPECT_FALSE(v.Existe(0));
  Punto* p[4];
  for (int i = 0; i < 3; ++i) {
    p[i] = v.Nuevo();
    p[i]->x = static_cast<float>(i + 1);
  }
  EXPECT_TRUE(v.Empaquetado());
  EXPECT_EQ(p[0] + 1, p[1]);
  EXPECT_EQ(p[1] + 1, p[2]);
  EXPECT_TRUE(v.Existe(2));
  EXPECT_FALSE(v.Existe(3));
  // If this call made a new block, the pointers in p would be left hanging; the address check
  // shows that the block is the same.
  v.Reserva(3, true);  // the count: nothing happens
  EXPECT_EQ(p[0], &v[0]);

  p[3] = v.Nuevo();  // block full: unpacked, then appended
  p[3]->x = 4;
  EXPECT_FALSE(v.Empaquetado());
  ASSERT_EQ(4, v.Numero());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<float>(i + 1), v[i].x);
}

TEST(VectorQ, ReserveKeepsPointerStorageBeyondTheByteBoundAndKeepsTheCount) {
  // Records of 10 million bytes reach the bound with few elements: 30 of them are exactly the 300
  // million bytes allowed.
  struct Registro {
    char bytes[10000000];
  };
  static_assert(30 * sizeof(Registro) == VectorQ<Registro>::kMaxBytesReserva);
  VectorQ<Registro> grande(true);
  // 31 records would be 310 million bytes, above the bound, so the list falls back to a table of
  // pointers, which needs only one pointer for each record. The request for packing is a wish, and
  // callers must ask Empaquetado what they got.
  grande.Reserva(31, true);
  EXPECT_FALSE(grande.Empaquetado());
  EXPECT_EQ(0, grande.Numero());
  EXPECT_LE(31, grande.Capacidad());
  grande.Reserva(30, true);  // empty again: packed may be chosen, and fits
  EXPECT_TRUE(grande.Empaquetado());
  EXPECT_EQ(30, grande.Capacidad());
  grande.Vacia();

  VectorQ<Punto> v;
  v.Inserta(new Punto{1, 1}, -1);
  v.Inserta(new Punto{2, 2}, -1);
  v.Reserva(100, true);  // holds points in pointer storage: stays so
  EXPECT_FALSE(v.Empaquetado());
  ASSERT_EQ(2, v.Numero());
  EXPECT_LE(100, v.Capacidad());
  EXPECT_EQ(2, v[1].x);
  EXPECT_FALSE(v.Existe(2));
  // Asking for less than the list holds must not cut it.
  v.Reserva(1, false);  // below the count: nothing
  EXPECT_EQ(2, v.Numero());
}

TEST(VectorQ, ReservingAPackedListThatHoldsRecordsUnpacksInsteadOfEmptying) {
  VectorQ<Punto> v;
  Punto* b = v.Empaqueta_Nuevo(2);
  b[0].x = 7;
  b[1].x = 8;
  // The block already holds records, so the request for more room is met by unpacking. Making a
  // new empty block instead would lose the 7 and the 8.
  v.Reserva(10, true);
  EXPECT_FALSE(v.Empaquetado());
  ASSERT_EQ(2, v.Numero());
  EXPECT_EQ(7, v[0].x);
  EXPECT_EQ(8, v[1].x);
  EXPECT_LE(10, v.Capacidad());
}

TEST(VectorQ, WideningAPackedBlockMovesItsRecordsAndStaysPacked) {
  // std::string owns memory, so widening must move or copy each record properly; copying the bytes
  // would not do.
  VectorQ<std::string> v;
  v.Amplia_Bloque(2);  // empty: a packed block
  EXPECT_TRUE(v.Empaquetado());
  EXPECT_EQ(2, v.Capacidad());
  EXPECT_EQ(0, v.Numero());
  // Texts longer than the short-string buffer: a lost or doubly freed copy
  // shows under the address sanitizer.
  *v.Nuevo() = std::string(40, 'a');
  *v.Nuevo() = std::string(40, 'b');
  v.Amplia_Bloque(2);  // not above the capacity: nothing
  EXPECT_EQ(2, v.Capacidad());
  v.Amplia_Bloque(5);
  EXPECT_TRUE(v.Empaquetado());
  EXPECT_EQ(5, v.Capacidad());
  ASSERT_EQ(2, v.Numero());
  std::string* c = v.Nuevo();
  // The third record follows the second in the widened block, and it must be an empty string,
  // ready to use.
  EXPECT_EQ(&v[1] + 1, c);
  EXPECT_TRUE(c->empty());
  EXPECT_EQ(std::string(40, 'a'), v[0]);
  EXPECT_EQ(std::string(40, 'b'), v[1]);

  VectorQ<Punto> punteros;  // pointer storage grows as a reservation
  punteros.Inserta(new Punto{3, 3}, -1);
  // The list holds a separate record, so only its table of pointers grows; it does not become
  // packed.
  punteros.Amplia_Bloque(10);
  EXPECT_FALSE(punteros.Empaquetado());
  EXPECT_LE(10, punteros.Capacidad());
  ASSERT_EQ(1, punteros.Numero());
  EXPECT_EQ(3, punteros[0].x);
}

TEST(VectorQ, ALargeBlockHoldsEveryRecordAndUnpacks) {
  // Above the large-page bound: 8 MB of records.
  constexpr int n = 1 << 20;
  VectorQ<Punto> v;
  v.Reserva(n, true);
  ASSERT_TRUE(v.Empaquetado());
  for (int i = 0; i < n; ++i) {
    Punto* p = v.Nuevo();
    // Checked before the record is written, so each one must come zeroed from the block.
    EXPECT_EQ(0, p->x);
    p->x = static_cast<float>(i);
  }
  EXPECT_EQ(static_cast<float>(n - 1), v[n - 1].x);
  // Unpacks over a million records and drops the first, so the old index 1 becomes 0 and the last
  // record is now at n - 2.
  v.Elimina(0);
  EXPECT_FALSE(v.Empaquetado());
  ASSERT_EQ(n - 1, v.Numero());
  EXPECT_EQ(1, v[0].x);
  EXPECT_EQ(static_cast<float>(n - 1), v[n - 2].x);
}

TEST(VectorQ, ReserveOfACountFromAHeaderIsHeldToTheByteBound) {
  VectorQ<Punto> v;
  // A negative count is ignored. The largest int would need about 17 GB of pointers, so the table
  // is held to the byte bound, with three pointers of slack allowed, and the call returns with the
  // list still empty.
  v.Reserva(-4, true);
  EXPECT_EQ(0, v.Numero());
  v.Reserva(2147483647, false);
  EXPECT_FALSE(v.Empaquetado());
  EXPECT_EQ(0, v.Numero());
  EXPECT_LE(static_cast<uint64_t>(v.Capacidad()) * sizeof(Punto*),
            VectorQ<Punto>::kMaxBytesReserva + 3 * sizeof(Punto*));
}

TEST(VectorQ, InsertingPastTheEndLeavesGapSlotsThatDoNotExist) {
  VectorQ<Punto> v;
  for (int i = 0; i < 5; ++i) v.Inserta(new Punto{static_cast<float>(i), 0}, -1);
  EXPECT_EQ(10, v.Inserta(new Punto{10, 0}, 10));
  ASSERT_EQ(11, v.Numero());
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    // Indexes 5 to 9 are within the count of 11 but hold no record, so a loop up to Numero must
    // ask Existe before it reads one.
    EXPECT_EQ(i < 5 || i == 10, v.Existe(i));
  }
  EXPECT_FALSE(v.Existe(-1));
  EXPECT_FALSE(v.Existe(11));
  EXPECT_EQ("VDGerr:8", Error_De([](VectorQ<Punto>& q) { q[7]; }, v));
  // Nuevo appends after the last index and does not fill a gap: the record gets index 11, although
  // 5 to 9 are free.
  Punto* n = v.Nuevo();
  EXPECT_EQ(&v[11], n);
  EXPECT_EQ(0, n->x);
}

TEST(VectorQ, RemovingMarkedElementsKeepsTheOthersInOrder) {
  struct Caso {
    const char* leyenda;
    bool empaquetado;
    std::string marcas;  // '1' removes the element
    std::vector<float> quedan;
  } casos[] = {
      {"packed, every second", true, "10101", {1, 3}},
      {"pointers, the ends", false, "10001", {1, 2, 3}},
      {"none", false, "00000", {0, 1, 2, 3, 4}},
      {"all", true, "11111", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    VectorQ<Punto> v;
    if (c.empaquetado) {
      Punto* b = v.Empaqueta_Nuevo(5);
      for (int i = 0; i < 5; ++i) b[i].x = static_cast<float>(i);
    } else {
      for (int i = 0; i < 5; ++i) v.Inserta(new Punto{static_cast<float>(i), 0}, -1);
    }
    // The condition gets the index a record had before the removal began. With "10101" the records
    // 0, 2 and 4 go, and 1 and 3 move to indexes 0 and 1; testing shifted indexes would remove the
    // wrong ones.
    v.Elimina_Si([&](int i) { return c.marcas[i] == '1'; });
    // The packed rows end unpacked too, even when all records were removed.
    EXPECT_FALSE(v.Empaquetado());
    ASSERT_EQ(static_cast<int>(c.quedan.size()), v.Numero());
    for (int i = 0; i < v.Numero(); ++i) EXPECT_EQ(c.quedan[i], v[i].x);
    EXPECT_FALSE(v.Existe(v.Numero()));
    v.Inserta(new Punto{7, 7}, -1);  // the list still grows after it
    EXPECT_EQ(7, v[v.Numero() - 1].x);
  }
}

TEST(VectorQ, EliminaPrimerosDropsTheFrontInOnePass) {
  struct Caso {
    bool empaquetado;
    int quitar;
    int quedan;
  } casos[] = {{true, 2, 3}, {false, 2, 3}, {false, 0, 5}, {false, 7, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.empaquetado) + " " + std::to_string(c.quitar));
    VectorQ<Punto> v;
    if (c.empaquetado) {
      Punto* b = v.Empaqueta_Nuevo(5);
      for (int i = 0; i < 5; ++i) b[i].x = static_cast<float>(i);
    } else {
      for (int i = 0; i < 5; ++i) v.Inserta(new Punto{static_cast<float>(i), 0}, -1);
    }
    v.Elimina_Primeros(c.quitar);
    ASSERT_EQ(c.quedan, v.Numero());
    // Each x is the old index, so the first one left is the number removed: with 3 left, the
    // values are 2, 3 and 4.
    for (int i = 0; i < c.quedan; ++i) EXPECT_EQ(static_cast<float>(5 - c.quedan + i), v[i].x);
    EXPECT_FALSE(v.Existe(c.quedan)) << "the freed slots are empty";
    // The list grows again after the front was dropped.
    EXPECT_EQ(c.quedan, v.Inserta(new Punto{9, 9}, -1));
    EXPECT_EQ(9, v[c.quedan].x);
  }
}

// Extrae_Primeros hands the front over, in order, to a list that frees it
// later; the list keeps the rest and grows again, and a list that held
// records before takes the new ones alone.
TEST(VectorQ, ExtraePrimerosHandsTheFrontOverInOrder) {
  struct Caso {
    bool empaquetado;
    int quitar;
    int quedan;
  } casos[] = {{true, 2, 3}, {false, 2, 3}, {false, 0, 5}, {false, 7, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.empaquetado) + " " + std::to_string(c.quitar));
    VectorQ<Punto> v;
    if (c.empaquetado) {
      Punto* b = v.Empaqueta_Nuevo(5);
      for (int i = 0; i < 5; ++i) b[i].x = static_cast<float>(i);
    } else {
      for (int i = 0; i < 5; ++i) v.Inserta(new Punto{static_cast<float>(i), 0}, -1);
    }
    VectorQ<Punto> fuera;
    // A record of its own, with x = -1, shows whether the receiving list is emptied before it
    // takes the front.
    fuera.Inserta(new Punto{-1, 0}, -1);
    v.Extrae_Primeros(c.quitar, fuera);
    ASSERT_EQ(c.quedan, v.Numero());
    for (int i = 0; i < c.quedan; ++i) EXPECT_EQ(static_cast<float>(5 - c.quedan + i), v[i].x);
    const int tomados = 5 - c.quedan;
    // When nothing is taken, fuera keeps its old record, so its count is 1; otherwise it holds the
    // new records alone.
    ASSERT_EQ(tomados > 0 ? tomados : 1, fuera.Numero());
    for (int i = 0; i < tomados; ++i) EXPECT_EQ(static_cast<float>(i), fuera[i].x);
    EXPECT_FALSE(fuera.Existe(fuera.Numero()));
    EXPECT_EQ(c.quedan, v.Inserta(new Punto{9, 9}, -1));
    EXPECT_EQ(9, v[c.quedan].x);
    // Freeing the extracted records must not touch the rest: v still has its own and the one just
    // inserted.
    fuera.Vacia();
    EXPECT_EQ(c.quedan + 1, v.Numero());
  }
}

// Which operations count as a change of the records at existing indexes:
// each starts from three packed records, or from three separate ones.
TEST(VectorQ, ChangesCountMovesRemovalsAndEmptyingNotAppends) {
  struct Caso {
    const char* legend;
    bool empaquetado;
    void (*accion)(VectorQ<Punto>&);
    // Whether an index held from before may now name another record or none. Appending, even past
    // a gap, leaves it valid. Unpacking, widening and reserving also do not count, although they
    // may move records in memory, so an unchanged counter says nothing about held pointers.
    bool cambia;
  };
  const Caso casos[] = {
      {"Nuevo on a packed block with room", true, [](VectorQ<Punto>& v) { v.Nuevo(); }, false},
      {"Nuevo on separate records", false, [](VectorQ<Punto>& v) { v.Nuevo(); }, false},
      {"Inserta at the end (-1)", false, [](VectorQ<Punto>& v) { v.Inserta(new Punto, -1); }, false},
      {"Inserta past the end", false, [](VectorQ<Punto>& v) { v.Inserta(new Punto, 5); }, false},
      {"Inserta at the count", true, [](VectorQ<Punto>& v) { v.Inserta(new Punto, 3); }, false},
      {"Inserta before the end", false, [](VectorQ<Punto>& v) { v.Inserta(new Punto, 1); }, true},
      {"Inserta at the front", true, [](VectorQ<Punto>& v) { v.Inserta(new Punto, 0); }, true},
      {"Elimina", false, [](VectorQ<Punto>& v) { v.Elimina(2); }, true},
      {"Elimina out of range", false, [](VectorQ<Punto>& v) { v.Elimina(3); }, false},
      {"Elimina_Primeros", true, [](VectorQ<Punto>& v) { v.Elimina_Primeros(1); }, true},
      {"Extrae_Primeros", false, [](VectorQ<Punto>& v) { VectorQ<Punto> f; v.Extrae_Primeros(1, f); }, true},
      {"Elimina_Si", false, [](VectorQ<Punto>& v) { v.Elimina_Si([](int i) { return i == 1; }); }, true},
      {"Vacia", true, [](VectorQ<Punto>& v) { v.Vacia(); }, true},
      {"Empaqueta_Nuevo", false, [](VectorQ<Punto>& v) { v.Empaqueta_Nuevo(3); }, true},
      {"Desempaqueta", true, [](VectorQ<Punto>& v) { v.Desempaqueta(); }, false},
      {"Amplia_Bloque", true, [](VectorQ<Punto>& v) { v.Amplia_Bloque(100); }, false},
      {"Reserva keeping the records", false, [](VectorQ<Punto>& v) { v.Reserva(100, false); }, false},
      {"Crece", false, [](VectorQ<Punto>& v) { v.Crece(2, 1); }, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    VectorQ<Punto> v;
    if (c.empaquetado) {
      // Room for 10 and only 3 used, so the Nuevo row stays within the block and the list is still
      // packed when the action runs.
      v.Reserva(10, true);
      for (int i = 0; i < 3; ++i) v.Nuevo()->x = static_cast<float>(i);
      ASSERT_TRUE(v.Empaquetado());
    } else {
      for (int i = 0; i < 3; ++i) v.Inserta(new Punto{static_cast<float>(i), 0}, -1);
      ASSERT_FALSE(v.Empaquetado());
    }
    const uint32_t antes = v.Cambios();
    c.accion(v);
    // Only whether the counter differs is checked, not by how much, so one operation may add more
    // than one.
    EXPECT_EQ(c.cambia, v.Cambios() != antes);
  }
}
