/*
 * Runs the device queries of kt_platform against a made-up system tree: the mount table, removable
 * disks, power supplies, the machine id and serial ports. The fixture points the device root at
 * its own temporary folder before each test body, and the helpers write files below it under the
 * absolute paths a Linux system uses. A test then calls a query and compares the answer with what
 * those files say. Several tests change the files between two calls, so a query must read the tree
 * afresh and not keep an earlier answer.
 */
#include "platform/Dispositivo.hpp"
#include "platform/DispositivosSerie.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.hpp"

namespace {

using kt_platform::EstadoEnergia;

// A fake system root: files written below a temporary folder.
class RaizFalsa : public ::testing::Test {
protected:
  // Must come before any query, or the answers would describe the machine that runs the tests.
  void SetUp() override { kt_platform::Pon_Raiz_Dispositivo(dir_.path()); }
  // The root setting outlives the fixture while dir_ does not, so it goes back to the real root
  // for whatever runs next.
  void TearDown() override { kt_platform::Pon_Raiz_Dispositivo("/"); }

  // ruta must start with a slash because it is appended to the root with no separator. Writing the
  // same path again replaces the text, which the battery cases rely on.
  void Escribe(const std::string& ruta, const std::string& texto) {
    const std::string completa = dir_.path() + ruta;
    std::filesystem::create_directories(std::filesystem::path(completa).parent_path());
    kt_test::WriteFile(completa, texto);
  }
  // Values end in a newline, as sysfs gives them, so the reader has to cope with it. No "present"
  // file is written: a battery without one is expected to count as fitted.
  void Bateria(const std::string& nombre, const std::string& status, const std::string& capacity) {
    const std::string c = "/sys/class/power_supply/" + nombre + "/";
    Escribe(c + "type", "Battery\n");
    Escribe(c + "status", status + "\n");
    Escribe(c + "capacity", capacity + "\n");
  }
  void Red(const std::string& nombre, bool online) {
    const std::string c = "/sys/class/power_supply/" + nombre + "/";
    Escribe(c + "type", "Mains\n");
    Escribe(c + "online", online ? "1\n" : "0\n");
  }

  kt_test::TempDir dir_;
};

TEST_F(RaizFalsa, RemovableStorageComesFromTheMountTableAndSysfs) {
  // The kernel writes a space in a mount point as octal \040, which must come back as a space.
  // sdb1 is listed twice but expected once, and the line with too few fields is skipped. mmcblk0p1
  // and sdc1 have no removable file here, yet are expected from their places under /media and
  // /run/media. Results keep the order of the table.
  Escribe("/proc/self/mounts",
          "/dev/nvme0n1p2 / ext4 rw 0 0\n"
          "proc /proc proc rw 0 0\n"
          "/dev/sdb1 /mnt/usb\\040stick vfat rw 0 0\n"
          "/dev/mmcblk0p1 /media/ana/SDCARD exfat rw 0 0\n"
          "/dev/sdc1 /run/media/ana/CAM vfat rw 0 0\n"
          "/dev/sda1 /home ext4 rw 0 0\n"
          "/dev/sdb1 /mnt/usb\\040stick vfat rw 0 0\n"
          "garbage\n");
  // The flag belongs to the whole disk, so a partition has to be traced back to it: sdb1 to sdb,
  // nvme0n1p2 to nvme0n1.
  Escribe("/sys/block/sdb/removable", "1\n");
  Escribe("/sys/block/sda/removable", "0\n");
  Escribe("/sys/block/nvme0n1/removable", "0\n");
  EXPECT_TRUE(kt_platform::Hay_Tabla_Montajes());
  const std::vector<std::string> esperado = {"/mnt/usb stick", "/media/ana/SDCARD",
                                             "/run/media/ana/CAM"};
  EXPECT_EQ(esperado, kt_platform::Almacenamiento_Extraible());
}

TEST_F(RaizFalsa, NoMountTableMeansNoStorageService) {
  EXPECT_FALSE(kt_platform::Hay_Tabla_Montajes());
  EXPECT_TRUE(kt_platform::Almacenamiento_Extraible().empty());
}

TEST_F(RaizFalsa, BatteryStateFromPowerSupplyClass) {
  struct Caso {
    const char* legend;
    const char* status;
    const char* capacity;
    bool mains_online;
    uint8_t red, flags, porcentaje;
  };
  // A charge of 80 sets the high flag, 20 the low one, 3 both low and critical, and 50 none of
  // them. "Full" on mains does not count as charging, so its flags stay 0.
  const Caso casos[] = {
      {"discharging high", "Discharging", "80", false, 0, EstadoEnergia::kAlta, 80},
      {"charging low", "Charging", "20", true, 1, EstadoEnergia::kBaja | EstadoEnergia::kCargando, 20},
      {"critical", "Discharging", "3", false, 0, EstadoEnergia::kBaja | EstadoEnergia::kCritica, 3},
      {"middle, full on mains", "Full", "50", true, 1, 0, 50},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Both supplies are rewritten under the same names on each pass, so no second battery piles up
    // from an earlier case.
    Red("AC", c.mains_online);
    Bateria("BAT0", c.status, c.capacity);
    EstadoEnergia e;
    ASSERT_TRUE(kt_platform::Lee_Estado_Energia(e));
    EXPECT_EQ(c.red, e.red);
    EXPECT_EQ(c.flags, e.bateria_flags);
    EXPECT_EQ(c.porcentaje, e.bateria_porcentaje);
  }
}

TEST_F(RaizFalsa, BatteryTimeLeftFromEnergyAndPower) {
  Bateria("BAT1", "Discharging", "50");
  // sysfs counts in millionths: 20000000 µWh at 10000000 µW last 2 hours, the 7200 seconds
  // expected below. The full 40 Wh give 4 hours, or 14400 seconds, and 11400000 µV become 11400
  // mV.
  Escribe("/sys/class/power_supply/BAT1/energy_now", "20000000\n");   // 20 Wh
  Escribe("/sys/class/power_supply/BAT1/energy_full", "40000000\n");  // 40 Wh
  Escribe("/sys/class/power_supply/BAT1/power_now", "10000000\n");    // 10 W
  Escribe("/sys/class/power_supply/BAT1/voltage_now", "11400000\n");  // 11.4 V
  EstadoEnergia e;
  ASSERT_TRUE(kt_platform::Lee_Estado_Energia(e));
  EXPECT_EQ(7200u, e.bateria_segundos);
  EXPECT_EQ(14400u, e.bateria_segundos_total);
  EXPECT_EQ(11400u, e.bateria_voltaje_mv);
  // No mains supply was written, and that reads as not being on mains.
  EXPECT_EQ(0, e.red);
}

TEST_F(RaizFalsa, AbsentBatteryAndMissingClass) {
  EstadoEnergia e;
  // Without the power supply folder the read itself fails. Once the folder exists the read
  // succeeds, even if the only battery is marked absent.
  EXPECT_FALSE(kt_platform::Hay_Estado_Energia());
  EXPECT_FALSE(kt_platform::Lee_Estado_Energia(e));
  Red("AC", true);
  Bateria("BAT0", "Unknown", "100");
  // An absent battery overrides its other files: the percentage must be unknown, not the 100 from
  // capacity.
  Escribe("/sys/class/power_supply/BAT0/present", "0\n");
  ASSERT_TRUE(kt_platform::Lee_Estado_Energia(e));
  EXPECT_EQ(EstadoEnergia::kSinBateria, e.bateria_flags);
  EXPECT_EQ(EstadoEnergia::kDesconocido, e.bateria_porcentaje);
  EXPECT_EQ(1, e.red);
}

TEST_F(RaizFalsa, MachineIdFromEtcThenDbus) {
  EXPECT_EQ("", kt_platform::Lee_Id_Maquina());
  // The D-Bus file is written first to show that it serves alone. It stays in place when
  // /etc/machine-id appears, so the last check proves that /etc wins.
  Escribe("/var/lib/dbus/machine-id", "00112233445566778899aabbccddeeff\n");
  EXPECT_EQ("00112233445566778899aabbccddeeff", kt_platform::Lee_Id_Maquina());
  Escribe("/etc/machine-id", "ffeeddccbbaa99887766554433221100\n");
  EXPECT_EQ("ffeeddccbbaa99887766554433221100", kt_platform::Lee_Id_Maquina());
}

}  // namespace

// Ports are grouped by kind and then ordered by number, so ttyUSB2 comes before ttyUSB10, where a
// plain text sort would reverse them.
TEST_F(RaizFalsa, SerialDevicesByKindAndNumberWithoutBarePlatformPorts) {
  namespace fs = std::filesystem;
  const std::string tty = dir_.path() + "/sys/class/tty/";
  // ttyUSBx and ttyS lack a number, tty0 and console are not serial kinds, and ttyS2 gets no
  // device folder, so none of these may be listed.
  for (const char* n : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS2", "rfcomm0", "tty0", "ttyUSBx", "console", "ttyS"})
    fs::create_directories(tty + n);
  // ttyS0 sits on a PNP device, ttyS1 on the legacy platform device.
  fs::create_directories(dir_.path() + "/sys/bus/pnp");
  fs::create_directories(dir_.path() + "/sys/bus/platform");
  // The name of the folder that the subsystem link leads to tells the ports apart: ttyS0 on pnp is
  // kept, ttyS1 on platform is dropped.
  for (const auto& [nombre, bus] : {std::pair{"ttyS0", "pnp"}, std::pair{"ttyS1", "platform"}}) {
    fs::create_directories(tty + nombre + "/device");
    fs::create_directory_symlink(dir_.path() + "/sys/bus/" + bus, tty + nombre + "/device/subsystem");
  }
  const std::vector<std::string> esperados = {"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyS0",
                                              "/dev/rfcomm0"};
  EXPECT_EQ(esperados, kt_platform::Dispositivos_Serie());
  fs::remove_all(dir_.path() + "/sys/class");
  EXPECT_TRUE(kt_platform::Dispositivos_Serie().empty());
}
