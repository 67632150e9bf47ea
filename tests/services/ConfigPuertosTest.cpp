// Port records in section "Com" and the serial-port list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/ErrorQOR.hpp"
#include "base/Rscombase.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/PuertosSerie.hpp"
#include "platform/Dispositivo.hpp"
#include "platform/RegistryStore.hpp"

namespace {

const char kCom[] = "HKLM\\SOFTWARE\\Kartovel\\Com";

std::string Raw(const char* key) {
  std::string v;
  return kt_platform::RegistryRead(kCom, key, v) ? v : "<missing>";
}

class ConfigPuertos : public testing::Test {
protected:
  kt_test::TempDir dir;
  kt_test::ScopedEnv registro{"KARTOVEL_REGISTRY", dir.file("registry")};
  // Declared after the environment setting so that the registry path is in place before this
  // object is built.
  TConfiguracion almacen{"gps.ini"};
};

TEST_F(ConfigPuertos, AnEmptyStoreGivesOneDefaultRecord) {
  TConfigPuertos p(almacen);
  // A list is never left without a record here: with nothing stored, position 0 gets a default one
  // and the count 1 is written at once.
  EXPECT_EQ(1, p.Numero());
  ASSERT_TRUE(p.Existe(0));
  EXPECT_EQ(0, p[0].puerto);
  EXPECT_EQ(0, p[0].protocolo);
  EXPECT_EQ(-1, p[0].ultimo_puerto);
  EXPECT_TRUE(p[0].marca);
  EXPECT_EQ(-1, p.Num_Puerto_Extra);
  EXPECT_FALSE(p.ActivateMovingMap_at_Start);
  EXPECT_EQ("1", Raw("total_puertos"));
}

TEST_F(ConfigPuertos, StoredRecordsOfEightNineAndTenWords) {
  // A record is one line of comma-separated words. Words 2 to 4 are port, protocol and baud rate,
  // word 7 the datum, word 9 the protocol name and word 10 the flag. With a name present the
  // protocol number reads as 0, though 2 is stored. An empty name vanishes in the split, which
  // leaves nine words, and the stored flag 0 is then not applied.
  struct {
    const char* legend;
    const char* stored;
    bool read;
    int puerto, protocolo, baudios, datum;
    const char* nombre;
    bool marca;
  } cases[] = {
      {"eight words", "1,4,2,9600,-2,-2,0,0", true, 4, 2, 9600, 0, "", true},
      {"ten words", "1,4,2,9600,-2,-2,0,0,NMEA 0183,0", true, 4, 0, 9600, 0, "NMEA 0183", false},
      {"empty name: nine words, flag kept", "1,4,2,9600,-2,-2,0,0,,0", true, 4, 2, 9600, 0, "", true},
      {"seven words", "1,4,2,9600,-2,-2,0", false, 0, 0, -1, 0, "", true},
      {"empty", "", false, 0, 0, -1, 0, "", true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    ASSERT_TRUE(kt_platform::RegistryWrite(kCom, "config0", c.stored));
    // A new record for each case, so the failed reads show untouched defaults, such as -1 for the
    // baud rate, and nothing left from the case before.
    TConfigPuerto r(almacen);
    EXPECT_EQ(c.read, r.Lee(0));
    EXPECT_EQ(c.puerto, r.puerto);
    EXPECT_EQ(c.protocolo, r.protocolo);
    EXPECT_EQ(c.baudios, r.baudios);
    EXPECT_EQ(c.datum, r.datum);
    EXPECT_STREQ(c.nombre, r.nombre_protocolo.c_str());
    EXPECT_EQ(c.marca, r.marca);
    if (c.read) {
      // After a successful read the last used port starts out as the configured one.
      EXPECT_EQ(c.puerto, r.ultimo_puerto);
    }
  }
}

TEST_F(ConfigPuertos, RecordsRoundTripThroughTheStore) {
  TConfigPuerto r(almacen);
  r.puerto = PUERTO_USB;
  r.baudios = 115200;
  r.datum = 3;
  r.param7 = 1.5;
  r.nombre_protocolo = "Garmin";
  r.marca = false;
  r.Guarda(0);
  // PUERTO_USB is written as -102, the flag false as 0, and the fields not set here with their
  // defaults.
  EXPECT_EQ("1,-102,0,115200,-2,-2,3,1.5,Garmin,0", Raw("config0"));
  TConfigPuerto leido(almacen);
  ASSERT_TRUE(leido.Lee(0));
  // This holds because protocolo was left at 0. A record with a name reads its protocol number
  // back as 0, so another number would not survive the trip.
  EXPECT_EQ(leido.Texto(), r.Texto());
}

TEST_F(ConfigPuertos, PositionsZeroAndTwoOfThree) {
  ASSERT_TRUE(kt_platform::RegistryWrite(kCom, "total_puertos", "3"));
  ASSERT_TRUE(kt_platform::RegistryWrite(kCom, "config0", "1,0,1,4800,-2,-2,0,0"));
  // Two words are too few for a record, so position 1 becomes a gap. The count still covers it,
  // and the record after it keeps position 2.
  ASSERT_TRUE(kt_platform::RegistryWrite(kCom, "config1", "1,1"));
  ASSERT_TRUE(kt_platform::RegistryWrite(kCom, "config2", "1,5,1,4800,-2,-2,0,0"));
  TConfigPuertos p(almacen);
  EXPECT_EQ(3, p.Numero());
  EXPECT_TRUE(p.Existe(0));
  EXPECT_FALSE(p.Existe(1));
  EXPECT_TRUE(p.Existe(2));
  EXPECT_FALSE(p.Existe(3));
  EXPECT_EQ(5, p[2].puerto);
  // operator[] throws both for a gap inside the list and for a position past its end; Existe and
  // Copia answer false instead.
  EXPECT_THROW(p[1], TErrorQOR);
  EXPECT_THROW(p[7], TErrorQOR);
  TConfigPuerto copia(almacen);
  EXPECT_FALSE(p.Copia(1, copia));
  EXPECT_TRUE(p.Copia(2, copia));
  EXPECT_EQ(5, copia.puerto);
  p.Guarda();
  // The gap is stored as empty text in place of the unreadable "1,1", and the total stays 3, so
  // positions are the same on the next read.
  EXPECT_EQ("", Raw("config1"));
  EXPECT_EQ("3", Raw("total_puertos"));
}

TEST_F(ConfigPuertos, AddRemoveAndKeepOne) {
  TConfigPuertos p(almacen);
  // The records are handed over as raw pointers and the test deletes none of them.
  auto nuevo = [&](int puerto) {
    auto* r = new TConfigPuerto(almacen);
    r->puerto = puerto;
    return r;
  };
  // Position -1 means at the end: after the default record at 0, the new one gets 1.
  EXPECT_EQ(1, p.Anyade(nuevo(1), -1));
  EXPECT_EQ(4, p.Anyade(nuevo(4), 4));  // beyond the end: 2 and 3 stay empty
  EXPECT_EQ(5, p.Numero());
  EXPECT_FALSE(p.Existe(3));
  EXPECT_EQ(1, p.Anyade(nuevo(9), 1));  // taken: the rest moves up
  // Before the insertion the ports 1 and 4 were at positions 1 and 4. Both move up by one, the
  // gaps between them too, so port 4 is now at 5 and the count is 6.
  EXPECT_EQ(9, p[1].puerto);
  EXPECT_EQ(1, p[2].puerto);
  EXPECT_EQ(4, p[5].puerto);
  EXPECT_EQ("6", Raw("total_puertos"));
  // Removal closes the hole: port 1 drops back from position 2 to 1, and the count from 6 to 5.
  p.Elimina(1);
  EXPECT_EQ(1, p[1].puerto);
  EXPECT_EQ(5, p.Numero());
  p.Pon_Ultimo_Puerto(1, 6);
  EXPECT_EQ(6, p[1].ultimo_puerto);
  TConfigPuerto unico(almacen);
  unico.puerto = 7;
  p.Solo_1_Puerto(unico);
  EXPECT_EQ(1, p.Numero());
  EXPECT_EQ(7, p[0].puerto);
  // A second list over the same store sees the single record, so Solo_1_Puerto has saved it
  // without a call of Guarda.
  TConfigPuertos releido(almacen);
  EXPECT_EQ(1, releido.Numero());
  EXPECT_EQ(7, releido[0].puerto);
}

// Knows only number 2, which makes it clear when a description took its protocol name from here.
const char* Protocolo(int index) { return index == 2 ? "Garmin" : ""; }

TEST_F(ConfigPuertos, DescriptionsName) {
  DString error;
  ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  // The name function is shared by all records, so it is taken out again at the end of the test.
  Set_Nombre_Protocolo(Protocolo);
  struct {
    int puerto;
    int protocolo;
    const char* nombre;
    const char* esperado;
  } cases[] = {
      {2, 0, "NMEA", "NMEA on COM3"},
      {PUERTO_USB, 0, "NMEA", "NMEA on USB"},
      {PUERTO_INTERNET, 0, "NMEA", "NMEA on Internet"},
      {PUERTO_AUTOMATICO, 2, "", "Garmin on Auto"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.esperado);
    TConfigPuerto r(almacen);
    r.puerto = c.puerto;
    r.protocolo = c.protocolo;
    r.nombre_protocolo = c.nombre;
    // Port numbers start at 0 and COM names at 1, so port 2 reads COM3. The record's own name
    // comes first; only the last case, with an empty name, asks Protocolo for number 2.
    EXPECT_STREQ(c.esperado, r.Descripcion().c_str());
  }
  Set_Nombre_Protocolo(nullptr);
}

// --- the serial-port list ---------------------------------------------------

// The ports with a device, named from the device and sysfs; a serial device
// of the machine that no port names takes the first free port and keeps it.
TEST(PuertosSerie, ThePortsWithADeviceAndTheMachinesNewDevices) {
  kt_test::TempDir raiz;
  namespace fs = std::filesystem;
  // A USB serial adapter as the kernel shows it: the tty's device is the
  // port under the USB interface, the product is on the USB device.
  const fs::path usb = fs::path(raiz.path()) / "sys/devices/pci0000:00/usb1/1-2";
  fs::create_directories(usb / "1-2:1.0/ttyUSB0");
  kt_test::WriteFile((usb / "product").string(), "CP2102 USB to UART Bridge Controller\n");
  fs::create_directories(fs::path(raiz.path()) / "sys/class/tty/ttyUSB0");
  // Following this link leads to the tty's folder under the interface "1-2:1.0"; the product text
  // lies two levels above it, in "1-2".
  fs::create_symlink(usb / "1-2:1.0/ttyUSB0", fs::path(raiz.path()) / "sys/class/tty/ttyUSB0/device");
  // Two more devices no port names yet.
  fs::create_directories(fs::path(raiz.path()) / "sys/class/tty/ttyACM0");
  fs::create_directories(fs::path(raiz.path()) / "sys/class/tty/rfcomm0");
  kt_platform::Pon_Raiz_Dispositivo(raiz.path());
  // The table of devices is shared by the process, so all 32 entries are emptied before two are
  // set.
  for (int i = 0; i < 32; i++) Pon_Dispositivo_Com(i, "");
  Pon_Dispositivo_Com(0, "/dev/ttyUSB0");
  Pon_Dispositivo_Com(3, "/dev/ttyS3");  // COM4, a device that is not there
  Lista_Puertos_Serie();
  // The test root is needed only while the list is built; the checks below work on its result.
  kt_platform::Pon_Raiz_Dispositivo("/");

  const auto lista = Copia_Puertos_Serie();
  // COM1 and COM4 are taken, so the two unnamed devices go to ports 1 and 2. Only ttyUSB0 has a
  // product text; the others show the bare device path.
  const struct {
    int puerto;
    const char* amigable;
  } esperados[] = {{0, "/dev/ttyUSB0 (CP2102 USB to UART Bridge Controller)"},
                   {1, "/dev/ttyACM0"},
                   {2, "/dev/rfcomm0"},
                   {3, "/dev/ttyS3"}};
  ASSERT_EQ(4u, lista.size());
  for (size_t i = 0; i < lista.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(esperados[i].puerto, lista[i].puerto);
    EXPECT_EQ("COM" + std::to_string(esperados[i].puerto + 1), lista[i].nombre.c_str());
    EXPECT_STREQ(esperados[i].amigable, lista[i].nombre_amigable.c_str());
  }
  // The new devices were stored: COM2 and COM3 keep them.
  EXPECT_STREQ("/dev/ttyACM0", Dispositivo_Com(1).c_str());
  EXPECT_STREQ("/dev/rfcomm0", Dispositivo_Com(2).c_str());
  EXPECT_EQ(3, Puerto_De_Dispositivo("/dev/ttyS3"));
  // This query also assigns: ports 0 to 3 have devices, so the unknown one is stored at 4.
  EXPECT_EQ(4, Puerto_De_Dispositivo("/dev/ttyUSB7"));  // given the first free port
  EXPECT_STREQ("/dev/ttyUSB7", Dispositivo_Com(4).c_str());

  // Both functions have the same signature and share one table. They answer 0 for a port not in
  // the list, and the next of the last listed port is 0 as well.
  struct {
    const char* legend;
    int (*f)(int);
    int in, out;
  } cases[] = {
      {"valid, listed", Puerto_Serie_Valido, 3, 3},
      {"valid, not listed", Puerto_Serie_Valido, 7, 0},
      {"valid, negative", Puerto_Serie_Valido, -101, 0},
      {"next of COM2", Siguiente_Puerto_Serie, 1, 2},
      {"next of the last", Siguiente_Puerto_Serie, 3, 0},
      {"next of one not listed", Siguiente_Puerto_Serie, 42, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.out, c.f(c.in));
  }
  // Leaves no device behind in the shared table for later tests.
  for (int i = 0; i < 32; i++) Pon_Dispositivo_Com(i, "");
}

TEST(PuertosSerie, AnEmptyListAnswersZero) {
  // Works on the global list itself, so nothing listed by an earlier test can answer.
  Puertos_Serie.Borra_Todo(true);
  EXPECT_EQ(0, Puerto_Serie_Valido(3));
  EXPECT_EQ(0, Siguiente_Puerto_Serie(3));
}

}  // namespace
