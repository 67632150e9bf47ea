/*
 * Checks Muestra_Mensaje, which passes the message to the box registered with Set_Caja_Mensajes
 * or, when there is none, answers at once with the default button.
 */
#include "base/Mensaje.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Mensaje, HeadlessBoxAnswersItsDefaultButton) {
  struct Case {
    const char* legend;
    unsigned flags;
    int answer;
  } cases[] = {
      {"information", MSG_OK | MSG_ICONO_INFORMACION, RESP_OK},
      {"error icon, no buttons given", MSG_ICONO_ERROR, RESP_OK},
      {"yes/no", MSG_SI_NO | MSG_ICONO_PREGUNTA, RESP_SI},
      {"yes/no, second default", MSG_SI_NO | MSG_DEFECTO_2, RESP_NO},
      {"yes/no/cancel, third default", MSG_SI_NO_CANCELAR | MSG_DEFECTO_3, RESP_CANCELAR},
      {"ok/cancel, third default missing", MSG_OK_CANCELAR | MSG_DEFECTO_3, RESP_OK},
      {"retry/cancel", MSG_REINTENTAR_CANCELAR, RESP_REINTENTAR},
  };
  // A default that names a missing button falls back to the first: OK/cancel has no third one, so
  // the answer is RESP_OK.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(Muestra_Mensaje(nullptr, "text", "caption", c.flags), c.answer);
  }
}

class FakeBox : public TCajaMensajes {
public:
  int Muestra(void* owner, const char* text, const char* caption, unsigned flags) override {
    last = std::string(text) + "|" + caption + "|" + std::to_string(flags) + (owner ? "|owned" : "");
    // Differs from the RESP_OK that the same flags give without a box, so the answer must come
    // from here.
    return RESP_NO;
  }
  std::string last;
};

TEST(Mensaje, RegisteredBoxIsShown) {
  FakeBox box;
  int window = 0;
  Set_Caja_Mensajes(&box);
  EXPECT_EQ(Muestra_Mensaje(&window, "Cannot Load DLL: x", nullptr, MSG_ICONO_ERROR), RESP_NO);
  // The null caption arrives as an empty text, hence the two bars together.
  EXPECT_EQ(box.last, "Cannot Load DLL: x||16|owned");
  // Unregistered while box still exists; the next call gets the default answer again.
  Set_Caja_Mensajes(nullptr);
  EXPECT_EQ(Muestra_Mensaje(nullptr, "x", "y", MSG_SI_NO), RESP_SI);
}

}  // namespace
