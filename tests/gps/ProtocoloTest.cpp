/*
 * Checks, without a device, how a protocol connects and what it answers when it inherits its
 * behaviour from TProtocolo. ProtocoloGuion replaces the version query by a script of identities
 * and thrown errors, and Conexion holds the arguments of ConectaP, so a test supplies a script and
 * reads back the result, the identity, the error and the number of calls. Further tests look at
 * the base defaults, the "NOP" exceptions, the error for bad device data and the stored traffic
 * texts. The language texts are loaded before the tests run, because some expected errors come
 * from Idioma_Comm.
 */
#include "gps/Protocolo.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "IdiomaMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/TracksDisp.hpp"
#include "base/Temps.hpp"
#include "data/tracks/VolGPS.hpp"

namespace {

// A protocol whose Pregunta_Version follows a script: each step answers an
// identity, or throws an error of a code.
class ProtocoloGuion : public TProtocolo {
 public:
  // The default code makes {"X"} an answer, while {"", 1} throws a retryable error and {"", 0} a
  // final one.
  struct Paso {
    std::string identidad;  // answered when codigo < 0
    int codigo = -1;        // >= 0: throw TErrorPr of this code
  };
  explicit ProtocoloGuion(std::deque<Paso> pasos, bool base = false)
      : TProtocolo("Guion", nullptr), pasos_(std::move(pasos)), base_(base) {}

  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero, std::atomic<bool>* cancela,
                        bool salta, DString& t2, DString& t3, DString& t4, int operacion) override {
    ++llamadas;
    // Lets a test count calls to the real base implementation; the script is not used then.
    if (base_) {
      TProtocolo::Pregunta_Version(sink, identidad, puerto, entero, cancela, salta, t2, t3, t4, operacion);
      return;
    }
    if (pasos_.empty()) {
      ADD_FAILURE() << "unscripted Pregunta_Version";
      // A waiting loop would call again without end once the script has run out, so the failure is
      // recorded and the cancel flag stops the loop.
      if (cancela) *cancela = true;
      return;
    }
    // Copied before pop_front, which destroys the element that front() refers to.
    const Paso p = pasos_.front();
    pasos_.pop_front();
    if (p.codigo >= 0) {
      DString texto;
      // The text carries the call number, so the table can tell which of several errors was
      // reported.
      texto.Dsprintf("error %d", llamadas);
      throw TErrorPr(uint8_t(p.codigo), texto.c_str(), "");
    }
    identidad = p.identidad.c_str();
  }
  int Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) override { return -1; }
  bool Bajar_Balizas_Con_Track() override { return false; }

  int llamadas = 0;

 private:
  std::deque<Paso> pasos_;
  bool base_;
};

class NullSink : public TEventoGPS {
 public:
  int Envia(unsigned, uintptr_t, intptr_t) override { return 1; }
  int Envia_Si_No_Pendiente(unsigned, uintptr_t, intptr_t) override { return 1; }
};

// Built anew for each connection, so no identity, error or cancel flag carries over from one table
// case to the next.
struct Conexion {
  NullSink sink;
  TPuertoCom puerto;
  DString identidad, id2, id3, id4;
  int entero = 0;
  std::atomic<bool> cancela{false};
  TErrorPr error;
  bool Conecta(TProtocolo& p, bool espera) {
    return p.ConectaP(sink, puerto, identidad, &cancela, entero, 14, id2, id3, id4, espera, error);
  }
};

class ProtocoloBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

// The base answers "!!!!", which is not empty, so even a waiting connection ends after one call.
TEST_F(ProtocoloBase, TheBaseVersionConnectsAtTheFirstCall) {
  ProtocoloGuion p({}, true);
  Conexion c;
  EXPECT_TRUE(c.Conecta(p, true));
  EXPECT_STREQ("!!!!", c.identidad.c_str());
  EXPECT_EQ(1, p.llamadas);
}

TEST_F(ProtocoloBase, ConnectLoopTable) {
  using P = ProtocoloGuion::Paso;
  // Five retryable errors in a row end the loop, and an answer, even an empty one, starts the
  // count again. The last case has 4 errors, an empty answer, 4 errors and "X", which makes 10
  // calls; without the reset the sixth call would bring the fifth error and end it.
  struct Caso {
    const char* legend;
    std::deque<P> pasos;
    bool espera;
    bool resultado;
    const char* identidad;
    int llamadas;
    const char* error;  // expected error text, or null
  } casos[] = {
      {"wait flag clear: one call, a retryable error leaves an empty identity",
       {{"", 1}}, false, true, "", 1, nullptr},
      {"five retryable errors end with the fifth",
       {{"", 1}, {"", 1}, {"", 1}, {"", 1}, {"", 1}}, true, false, "", 5, "error 5"},
      {"four errors, then the device answers",
       {{"", 1}, {"", 1}, {"", 1}, {"", 1}, {"GPS 12"}}, true, true, "GPS 12", 5, nullptr},
      {"a final error ends at once", {{"", 1}, {"", 0}}, true, false, "", 2, "error 2"},
      {"empty answers go on while waiting", {{""}, {""}, {"eTrex"}}, true, true, "eTrex", 3, nullptr},
      {"a success resets the error count",
       {{"", 1}, {"", 1}, {"", 1}, {"", 1}, {""}, {"", 1}, {"", 1}, {"", 1}, {"", 1}, {"X"}},
       true, true, "X", 10, nullptr},
  };
  for (auto& caso : casos) {
    SCOPED_TRACE(caso.legend);
    ProtocoloGuion p(caso.pasos);
    Conexion c;
    EXPECT_EQ(caso.resultado, c.Conecta(p, caso.espera));
    EXPECT_STREQ(caso.identidad, c.identidad.c_str());
    EXPECT_EQ(caso.llamadas, p.llamadas);
    // A null text leaves the error unchecked. That matters for the first case, where the only call
    // throws and the connection still returns true.
    if (caso.error) {
      EXPECT_STREQ(caso.error, c.error.Texto.c_str());
    }
  }
}

TEST_F(ProtocoloBase, ACancelEndsTheLoopWithTheCancelText) {
  // One empty answer is enough whether or not the loop asks once before it looks at the flag; a
  // second call would be reported as unscripted.
  ProtocoloGuion p({{""}});
  Conexion c;
  c.cancela = true;
  EXPECT_FALSE(c.Conecta(p, true));
  EXPECT_EQ(ERROR_PR_FINAL, c.error.Codigo);
  EXPECT_STREQ(Idioma_Comm[8], c.error.Texto.c_str());
  // EXPECT_STREQ also accepts two null strings, so this makes sure there is a text at all.
  EXPECT_FALSE(c.error.Texto.is_null());
}

TEST_F(ProtocoloBase, DefaultsOfTheBase) {
  ProtocoloGuion p({}, true);
  // Never opened: these defaults have to be available without a connection.
  TPuertoCom puerto;
  NullSink sink;
  EXPECT_STREQ("Guion", p.Nombre_Largo().c_str());
  EXPECT_STREQ("XXX", p.Nombre_Corto().c_str());
  EXPECT_STREQ("XXX", p.Nombre_Corto_Actual().c_str());
  EXPECT_TRUE(p.Usa_Puerto());
  EXPECT_TRUE(p.Es_Dispositivo());
  EXPECT_TRUE(p.Requiere_Activar_Puerto());
  EXPECT_FALSE(p.Admite_USB());
  EXPECT_FALSE(p.Admite_Tiempo_Real(puerto));
  EXPECT_FALSE(p.Admite_Poner_en_Hora(puerto));
  EXPECT_FALSE(p.Admite_Enviar_Waypoints(puerto));
  EXPECT_FALSE(p.Admite_Comando_Instrumento(puerto));
  EXPECT_FALSE(p.Panel_Control_Sigue(1));
  // Both start as true so that the false values can only come from the call.
  bool a = true, b = true;
  p.Caracteristicas_Nmea(a, b);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  DString texto;
  EXPECT_FALSE(p.Aviso_Operacion(puerto, 2, texto));
  TDatosGPSActual dato;
  EXPECT_FALSE(p.Envia_Punto(puerto, dato, false));
  TVecDatosGPSActual datos;
  TErrorPr error;
  EXPECT_FALSE(p.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr));

  // The operations a protocol does not have throw the text "NOP".
  std::atomic<bool> cancela{false};
  VectorP<TVolGPS> tracks(1, 1, true);
  TTempsUTC hora;
  // Passes only for a TExcepcionTexto with the text "NOP". A normal return is recorded as a
  // failure, and an exception of another type leaves the lambda and fails the test.
  auto nop = [](auto&& f) {
    try {
      f();
      ADD_FAILURE() << "no NOP";
    } catch (const TExcepcionTexto& t) {
      EXPECT_STREQ("NOP", t.Texto.c_str());
    }
  };
  nop([&] { p.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr); });
  nop([&] { p.Enviar_MapaVectorial(sink, puerto, nullptr, &cancela); });
  nop([&] { p.Enviar_Fecha(puerto, hora); });

  TVectorTracksDisp lista;
  // The list starts with one entry, so an empty list afterwards shows that the base clears it and
  // does not merely add nothing.
  lista.Inserta_En_VectorP(new TTracksDisp, -1);
  p.Lista_Tracks_Disp(puerto, lista, nullptr);
  EXPECT_EQ(0, lista.Numero());
}

TEST_F(ProtocoloBase, BadDeviceDataIsARetryableErrorNamingTheContainerCode) {
  try {
    // The number goes to the detail only, 7 giving "id=7"; the main text is the general one from
    // Idioma_Comm.
    Lanza_Error_Vectores_Dispositivo(7);
    FAIL() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
    EXPECT_STREQ(Idioma_Comm[1], e.Texto.c_str());
    EXPECT_STREQ("Error vectores_dg, id=7", e.Detalle.c_str());
  }
}

class ProtocoloTiempoReal : public ProtocoloGuion {
 public:
  ProtocoloTiempoReal() : ProtocoloGuion({}) {}
  bool Admite_Tiempo_Real(TPuertoCom&) override { return true; }
};

TEST_F(ProtocoloBase, SettingTheClockFollowsRealTime) {
  ProtocoloTiempoReal p;
  TPuertoCom puerto;
  // Only Admite_Tiempo_Real is overridden, yet this answer changes from the false seen in
  // DefaultsOfTheBase: the base derives it from real-time support.
  EXPECT_TRUE(p.Admite_Poner_en_Hora(puerto));
}

TEST_F(ProtocoloBase, TrafficTextsAreCopiedUnderTheLock) {
  ProtocoloGuion p({});
  // Null until a text has been stored. The good and the bad messages are kept apart, so storing
  // one must not change the other.
  EXPECT_TRUE(p.Ultimos_Mensajes_Rx().is_null());
  p.Pon_Ultimos_Mensajes_Rx("EA4XYZ>APRS:!4000.00N/00300.00W-");
  p.Pon_Ultimos_Mensajes_Rx_Erroneos("garbage");
  EXPECT_STREQ("EA4XYZ>APRS:!4000.00N/00300.00W-", p.Ultimos_Mensajes_Rx().c_str());
  EXPECT_STREQ("garbage", p.Ultimos_Mensajes_Rx_Erroneos().c_str());
}

}  // namespace
