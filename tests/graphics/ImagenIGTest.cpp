// The back buffer of an off-screen image: made once per size, and a back
// buffer that cannot be made beeps and answers false.
#include <gtest/gtest.h>

#include "graphics/context/ImagenIG.hpp"
#include "platform/Sonido.hpp"

namespace {

// Counts the warning beeps instead of sounding them.
class Pitidos : public kt_platform::ReproductorSonido {
 public:
  Pitidos() { antes_ = kt_platform::Instala_Reproductor(this); }
  ~Pitidos() override { kt_platform::Instala_Reproductor(antes_); }
  void Reproduce(const char*) override {}
  void Pitido() override { ++n; }
  int n = 0;

 private:
  kt_platform::ReproductorSonido* antes_ = nullptr;
};

}  // namespace

TEST(ImagenIG, ABackBufferThatCannotBeMadeBeepsAndAnswersFalse) {
  Pitidos pitidos;
  TImagenIG imagen;
  const struct {
    const char* leyenda;
    int w, h;
    bool hecho;
  } casos[] = {
      {"a back buffer", 40, 30, true},
      {"the same size again", 40, 30, true},
      {"no width", 0, 30, false},
      {"a negative height", 40, -1, false},
      {"a new size after a failure", 20, 10, true},
  };
  int fallos = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.leyenda);
    EXPECT_EQ(imagen.CreaCompatibleSiCambia_SurfGDW(c.w, c.h, nullptr), c.hecho);
    fallos += !c.hecho;
    EXPECT_EQ(pitidos.n, fallos) << "one beep per failure";
  }
}
