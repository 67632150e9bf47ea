// Each test runs in its own process: the identifier cache starts empty.
#include "base/Dispositivo.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "TestSupport.hpp"

namespace {

// Points the device code at a temporary folder, so that it reads the /proc, /sys and /etc files a
// test writes with Escribe instead of the machine's own.
class DispositivoFalso : public ::testing::Test {
protected:
  void SetUp() override { kt_platform::Pon_Raiz_Dispositivo(dir_.path()); }
  // The root is set for the whole process and not kept in the fixture, so it goes back to "/"
  // before dir_ is destroyed.
  void TearDown() override { kt_platform::Pon_Raiz_Dispositivo("/"); }
  // ruta must start with '/', because it is appended to the folder's path as it stands.
  void Escribe(const std::string& ruta, const std::string& texto) {
    const std::string completa = dir_.path() + ruta;
    std::filesystem::create_directories(std::filesystem::path(completa).parent_path());
    kt_test::WriteFile(completa, texto);
  }
  kt_test::TempDir dir_;
};

TEST_F(DispositivoFalso, StorageCardsAreListedAsSystemPaths) {
  // The root file system is not expected as a card. The mount table writes a blank as the octal
  // escape \040, which has to come back as a blank.
  Escribe("/proc/self/mounts",
          "/dev/sda1 / ext4 rw 0 0\n"
          "/dev/sdb1 /media/ana/SD\\040CARD vfat rw 0 0\n"
          "/dev/sdc1 /run/media/ana/Mapas\xC3\xB1 vfat rw 0 0\n");
  Funciones_Dispositivo f{};
  TDatosTarjeta datos;
  TBusquedaTarjetas* b = Primera_Tarjeta_Memoria(f, datos);
  ASSERT_NE(nullptr, b);
  EXPECT_STREQ("media\\ana\\SD CARD", datos.cFileName.c_str());
  ASSERT_TRUE(Siguiente_Tarjeta_Memoria(f, b, datos));
  EXPECT_STREQ("run\\media\\ana\\Mapas\xF1", datos.cFileName.c_str());  // CP1252 n-tilde
  EXPECT_FALSE(Siguiente_Tarjeta_Memoria(f, b, datos));
  Cierra_Tarjeta_Memoria(b);
}

TEST_F(DispositivoFalso, MissingStorageServiceAnswersNullAndIsNotLookedForAgain) {
  Funciones_Dispositivo f{};
  TDatosTarjeta datos;
  EXPECT_EQ(nullptr, Primera_Tarjeta_Memoria(f, datos));
  EXPECT_TRUE(f.vinculado);
  // The failed search was recorded in f, so a mount table that appears afterwards changes nothing
  // for that record.
  Escribe("/proc/self/mounts", "/dev/sdb1 /media/x vfat rw 0 0\n");
  EXPECT_EQ(nullptr, Primera_Tarjeta_Memoria(f, datos));
  EXPECT_FALSE(Siguiente_Tarjeta_Memoria(f, nullptr, datos));
  // A record bound now finds the card.
  Funciones_Dispositivo g{};
  TBusquedaTarjetas* b = Primera_Tarjeta_Memoria(g, datos);
  EXPECT_NE(nullptr, b);
  Cierra_Tarjeta_Memoria(b);
}

TEST_F(DispositivoFalso, BatteryThroughTheBoundService) {
  // The first call binds sin while no power_supply entry exists, and that result stays with it.
  Funciones_Dispositivo sin{};
  TEstadoEnergia e;
  EXPECT_FALSE(Estado_Bateria(sin, e, true));
  Escribe("/sys/class/power_supply/BAT0/type", "Battery\n");
  Escribe("/sys/class/power_supply/BAT0/status", "Charging\n");
  Escribe("/sys/class/power_supply/BAT0/capacity", "42\n");
  Escribe("/sys/class/power_supply/AC/type", "Mains\n");
  Escribe("/sys/class/power_supply/AC/online", "1\n");
  EXPECT_FALSE(Estado_Bateria(sin, e, true));  // bound once, without the service
  Funciones_Dispositivo f{};
  ASSERT_TRUE(Estado_Bateria(f, e, false));
  EXPECT_EQ(42, e.bateria_porcentaje);
  EXPECT_EQ(1, e.red);
  // Tested as a bit, since other flags may be set beside it.
  EXPECT_TRUE(e.bateria_flags & TEstadoEnergia::kCargando);
}

TEST(Dispositivo, DisplayPowerIsUnsupportedFromTheFirstCall) {
  TPantallaEnergia p{};
  Apaga_Pantalla(p);
  EXPECT_TRUE(p.no_soportado);
  Apaga_Pantalla(p);
  EXPECT_TRUE(p.no_soportado);
}

TEST_F(DispositivoFalso, HardwareIdIsAnAppKeyedHashOfTheMachineId) {
  // Expected: HMAC-MD5(key = machine id, "Kartovel device identifier 1"),
  // hex digits 0-1 and 5-13, from Python's hmac module.
  struct Caso {
    const char* maquina;
    const char* id;
  } casos[] = {{"0123456789abcdef0123456789abcdef", "16EF56E8892"},
               {"fedcba9876543210fedcba9876543210", "39446C8FD8F"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.maquina);
    Escribe("/etc/machine-id", std::string(c.maquina) + "\n");
    // Eleven characters result: two from digits 0-1 and nine from digits 5-13. The second pass
    // expects the id of the new machine-id file, so this call must read the file again.
    DString id = Lee_ID_Hardware();
    EXPECT_STREQ(c.id, id.c_str());
  }
}

TEST_F(DispositivoFalso, DeviceIdIsStableWithinTheRun) {
  Escribe("/etc/machine-id", "0123456789abcdef0123456789abcdef\n");
  EXPECT_TRUE(Lee_Serie_Asset().IsEmpty());
  DString a, b;
  Lee_ID_Dispositivo(a);
  ASSERT_EQ(11, a.strlen());
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(std::isxdigit(a[i]) && !std::islower(a[i])) << a.c_str();
  Escribe("/etc/machine-id", "fedcba9876543210fedcba9876543210\n");
  // Unlike Lee_ID_Hardware, this call answers from the cache: the file now holds another machine
  // id and the text must still be the first one.
  Lee_ID_Dispositivo(b);
  EXPECT_STREQ(a.c_str(), b.c_str());
}

// Needs the empty cache of a new process. The default text has 9 characters, so its length tells
// it from a hashed id of 11.
TEST_F(DispositivoFalso, WithoutMachineIdTheDefaultText) {
  DString id;
  Lee_ID_Dispositivo(id);
  EXPECT_STREQ(ID_Dispositivo_Defecto, id.c_str());
  EXPECT_EQ(9, id.strlen());
}

}  // namespace
