/*
 * Exercises the Garmin serial link at two levels. The first tests work on plain buffers: a packet
 * is encoded, its 0x10 bytes are doubled, then undone and decoded, and the check for a complete
 * frame is fed partial data. The rest run over a pseudo-terminal, where a thread plays the device
 * while the test receives, sends with acknowledgement or does a full exchange. That thread shares
 * the terminal and the record of what was sent with the test, so it must be joined before the
 * record is read or another thread is started.
 */
#include "gps/garmin/EnlaceGarmin.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "IdiomaMotor.hpp"
#include "../PuertosPty.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/PuertoCom.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// Built from iterators, so that the zero bytes of a frame stay in the string.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes Datos(const TPaqueteRx& p) { return Bytes(p.data, p.data + p.length); }

// --- frames on plain buffers ---

TEST(PaqueteGarmin, FrameOfTheDocumentedExampleAndItsStuffing) {
  // Arguments are the Pid, the number of data bytes and the bytes themselves. The checksum makes
  // the sum from the Pid on come to zero: 0x0A + 0x02 + 0x10 + 0x00 = 0x1C, and 0x100 - 0x1C =
  // 0xE4.
  const TPaqueteRx p = Crea_Paquete(10, 2, 0x10, 0x00);
  // Doubling is done in place and can nearly double the frame, hence twice the maximum size.
  uint8_t marco[2 * kMaxMarcoGarmin];
  const int n = Codifica_Paquete_Serie(p, marco);
  EXPECT_EQ((Bytes{0x10, 0x0A, 0x02, 0x10, 0x00, 0xE4, 0x10, 0x03}), Bytes(marco, marco + n));
  // Only bytes between the opening DLE and the closing DLE ETX are doubled. Here that is the data
  // byte 0x10, and the frame grows from 8 to 9 bytes.
  const int m = Duplica_DLE(marco, n);
  EXPECT_EQ((Bytes{0x10, 0x0A, 0x02, 0x10, 0x10, 0x00, 0xE4, 0x10, 0x03}), Bytes(marco, marco + m));
  const int k = Quita_DLE_Dobles(marco, m);
  TPaqueteRx q;
  Decodifica_Paquete_Serie(marco, k, q);
  EXPECT_EQ(p, q);
}

TEST(PaqueteGarmin, ChecksumByteDleIsDoubledAndDecodesBack) {
  // 0x33 + 0x01 + 0xBC = 0xF0: the checksum is 0x10.
  const TPaqueteRx p = Crea_Paquete(51, 1, 0xBC);
  uint8_t marco[2 * kMaxMarcoGarmin];
  const int m = Duplica_DLE(marco, Codifica_Paquete_Serie(p, marco));
  // Of the three 0x10 in a row, two are the doubled checksum and the third is the closing DLE,
  // which must stay single or the end of the frame could not be told from data.
  EXPECT_EQ((Bytes{0x10, 0x33, 0x01, 0xBC, 0x10, 0x10, 0x10, 0x03}), Bytes(marco, marco + m));
  TPaqueteRx q;
  Decodifica_Paquete_Serie(marco, Quita_DLE_Dobles(marco, m), q);
  EXPECT_EQ(p, q);
}

TEST(PaqueteGarmin, PacketValueOperations) {
  const TPaqueteRx a = Crea_Paquete(10, 2, 7, 0);
  TPaqueteRx b = a;
  EXPECT_EQ(a, b);
  b.data[1] = 1;
  EXPECT_NE(a, b);
  // The length takes part in the comparison, even though the first data byte is the same.
  EXPECT_NE(a, Crea_Paquete(10, 1, 7));  // one data byte less
  EXPECT_NE(a, Crea_Paquete(11, 2, 7, 0));
  b = a;
  EXPECT_EQ(a, b);
  EXPECT_NE(a.data, b.data);  // a fresh copy
  EXPECT_STREQ("Pid=10 datos.len=2", Describe_Paquete(a).c_str());
  const TPaqueteRx vacio;
  EXPECT_EQ(0u, vacio.Pid);
  EXPECT_EQ(nullptr, vacio.data);
  EXPECT_EQ(0, vacio.length);
}

struct FilaDecodifica {
  const char* legend;
  Bytes marco;
  const char* error;  // null: decodes
};

// The smallest frame has six bytes: DLE, Pid, size, checksum, DLE, ETX. The order of the checks
// shows in rows that break more than one rule: with size 1 the checksum 0xF6 is wrong too, but the
// length is reported first, as 6 bytes held against 1 + 6 = 7 expected.
TEST(PaqueteGarmin, DecodingChecksInOrder) {
  const FilaDecodifica filas[] = {
      {"five bytes", {0x10, 0x0A, 0x00, 0xF6, 0x10}, "Paquete erroneo, demasiado corto"},
      {"no opening DLE", {0x11, 0x0A, 0x00, 0xF6, 0x10, 0x03}, "Paquete no empieza por DLE"},
      {"size disagrees", {0x10, 0x0A, 0x01, 0xF6, 0x10, 0x03}, "Paquete de longitud discordante 6 7"},
      {"no closing DLE", {0x10, 0x0A, 0x00, 0xF6, 0x11, 0x03}, "Paquete no acaba por DLE"},
      {"no closing ETX", {0x10, 0x0A, 0x00, 0xF6, 0x10, 0x04}, "Paquete no acaba por EOF"},
      {"bad checksum", {0x10, 0x0A, 0x00, 0xF7, 0x10, 0x03}, "Error de Checksum"},
      {"good", {0x10, 0x0A, 0x00, 0xF6, 0x10, 0x03}, nullptr},
  };
  for (const auto& f : filas) {
    SCOPED_TRACE(f.legend);
    TPaqueteRx p;
    try {
      Decodifica_Paquete_Serie(f.marco.data(), int(f.marco.size()), p);
      // Reached only when nothing was thrown, so a row that names an error fails here.
      EXPECT_EQ(nullptr, f.error);
      EXPECT_EQ(10u, p.Pid);
    } catch (const TErrorPr& e) {
      ASSERT_NE(nullptr, f.error) << e.Texto.c_str();
      EXPECT_STREQ(f.error, e.Texto.c_str());
      EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
    }
  }
}

// The result is the number of bytes still to come, and 0 means the frame is whole. Each doubled
// byte seen so far adds one to the expected length.
TEST(PaqueteGarmin, CompletionCheckCountsDoubledBytesAndRefusesTooMany) {
  const Bytes parcial{0x10, 0x0A, 0x02, 0x10, 0x10, 0x00};
  EXPECT_EQ(3, Paquete_Completo(parcial.data(), int(parcial.size())));  // 2 + 6 + 1 doubled - 6
  const Bytes entero{0x10, 0x0A, 0x02, 0x10, 0x10, 0x00, 0xE4, 0x10, 0x03};
  EXPECT_EQ(0, Paquete_Completo(entero.data(), int(entero.size())));
  // A size of 0 announces 6 bytes and 9 are held, so the count comes out at -3. That is an error
  // and not a complete frame; the detail lists the bytes in decimal.
  const Bytes largo{0x10, 0x0A, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  try {
    Paquete_Completo(largo.data(), int(largo.size()));
    ADD_FAILURE() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_STREQ("No Calculo bien los faltan -3,6,0,9", e.Texto.c_str());
    EXPECT_STREQ("L=9 16,10,0,1,2,3,4,5,6,", e.Detalle.c_str());
  }
  // A Pid of 0x10 travels doubled: the size is the byte after the pair.
  const Bytes pid_dle{0x10, 0x10, 0x10, 0x01};
  EXPECT_EQ(4, Paquete_Completo(pid_dle.data(), int(pid_dle.size())));  // 1 + 6 + 1 doubled - 4
}

// --- the link over a pseudo-terminal ---

class EnlaceGarmin : public ::testing::Test {
protected:
  // The expected texts come from the Idioma_Comm table, which has to be loaded before any test
  // compares against it. Once per suite is enough.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override { ASSERT_TRUE(puerto.Abre_Puerto(0, 9600, true)); }
  // Destroying a thread that was not joined ends the program, and a failed ASSERT can leave a test
  // before its own join. Joining here also keeps the thread from using members that are being
  // destroyed.
  void TearDown() override {
    if (dispositivo.joinable()) dispositivo.join();
  }

  // The device writes the pieces 30 ms apart: the first before the read
  // begins (a thread started on a loaded machine wrote it after the read's
  // 300 ms had passed), the others while it waits.
  void Escribe_En_Trozos(const std::vector<Bytes>& trozos) {
    if (!trozos.empty()) ptys.Escribe(0, Str(trozos.front()));
    // The pieces are captured by value because this method returns while the thread is still
    // writing. The previous thread must have been joined: assigning over a running one ends the
    // program.
    dispositivo = std::thread([this, trozos] {
      for (size_t i = 1; i < trozos.size(); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ptys.Escribe(0, Str(trozos[i]));
      }
    });
  }
  // The device reads the packet sent, then answers with each reply in turn,
  // the later ones `pausa_ms` [ms] after the one before.
  void Responde(const std::vector<Bytes>& respuestas, int pausa_ms = 0) {
    dispositivo = std::thread([this, respuestas, pausa_ms] {
      // Reading before answering keeps the reply from arriving ahead of the request, and saves the
      // bytes sent for the test to compare.
      enviado = ptys.Lee(0, 150);
      for (size_t i = 0; i < respuestas.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pausa_ms));
        ptys.Escribe(0, Str(respuestas[i]));
      }
    });
  }

  // Declared before the port, so the terminal exists before the port is opened and is destroyed
  // after it.
  kt_test::PuertosPty ptys{1};
  TPuertoCom puerto;
  std::thread dispositivo;
  // Written by the device thread; read it only after the join.
  std::string enviado;
};

struct FilaRecepcion {
  const char* legend;
  std::vector<Bytes> trozos;  // written to the port in this order
  bool ok;                    // Recibe_Paquete answers true
  const char* texto;          // error text (null: the line named below)
  int linea_comm;             // "Comunicaciones" line of the text, 0 = none
  bool lanzado;               // the failure is thrown, not returned
  uint32_t pid;
  Bytes datos;
};

// Failures come out in two ways. A single byte, a wrong first byte and a negative acknowledgement
// return false with the error filled in. Bad doubling, a wrong checksum and a frame that stops
// halfway are thrown. In the row cut short, size 4 asks for 10 bytes and only 7 arrive.
TEST_F(EnlaceGarmin, ReceptionTableFedInPieces) {
  const FilaRecepcion filas[] = {
      {"stuffed example in three pieces", {{0x10, 0x0A}, {0x02, 0x10, 0x10, 0x00, 0xE4}, {0x10, 0x03}},
       true, nullptr, 0, false, 10, {0x10, 0x00}},
      {"checksum DLE doubled", {{0x10, 0x33, 0x01, 0xBC, 0x10, 0x10}, {0x10, 0x03}}, true, nullptr, 0, false,
       51, {0xBC}},
      {"DLE ETX before the last two bytes", {{0x10, 0x0A, 0x02, 0x10, 0x03, 0x00, 0xE4, 0x10, 0x03}}, false,
       "Error: Mensaje continua tras 0x10 0x03", 0, true, 0, {}},
      {"DLE followed by 0x41", {{0x10, 0x0A, 0x02, 0x10, 0x41, 0x00, 0xE4, 0x10, 0x03}}, false,
       "Error: Caracter no correcto tras 0x10", 0, true, 0, {}},
      {"one byte", {{0x10}}, false, "Mensaje RX corto", 0, false, 0, {}},
      {"no opening DLE", {{0x41, 0x42, 0x43}}, false,
       "Comunication error: A Garmin serial packet does not starts with DLE", 0, false, 0, {}},
      {"bad checksum", {{0x10, 0x0A, 0x02, 0x10, 0x10, 0x00, 0xE5, 0x10, 0x03}}, false, "Error de Checksum", 0,
       true, 0, {}},
      {"cut short after the first read", {{0x10, 0x33, 0x04, 0x01, 0x02, 0x03, 0x04}}, false,
       "Mensaje RX corto, en bucle Transrec", 0, true, 0, {}},
      {"negative acknowledgement", {{0x10, 0x15, 0x02, 0x0A, 0x00, 0xDF, 0x10, 0x03}}, false, nullptr, 67,
       false, 0, {}},
  };
  for (const auto& f : filas) {
    SCOPED_TRACE(f.legend);
    // A refused frame can leave bytes unread, and these would be taken as the start of the next
    // row's frame.
    puerto.Purga_Com(true);
    Escribe_En_Trozos(f.trozos);
    TPaqueteRx p;
    TErrorPr error;
    bool ok = false;
    bool lanzado = false;
    try {
      ok = Recibe_Paquete(puerto, p, error, 300);
    } catch (const TErrorPr& e) {
      lanzado = true;
      error = e;
    }
    dispositivo.join();
    EXPECT_EQ(f.ok, ok);
    EXPECT_EQ(f.lanzado, lanzado);
    if (f.ok) {
      EXPECT_EQ(f.pid, p.Pid);
      EXPECT_EQ(f.datos, Datos(p));
      continue;
    }
    EXPECT_STREQ(f.texto ? f.texto : Idioma_Comm[f.linea_comm], error.Texto.c_str());
    EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
    // Mark 0 means something did arrive; complete silence carries mark 1, as the next test shows.
    EXPECT_EQ(0, error.Marca);
  }
}

TEST_F(EnlaceGarmin, SilenceIsNoAnswerWithItsMark) {
  TPaqueteRx p;
  TErrorPr error;
  const auto t0 = kt_test::Clock::now();
  EXPECT_FALSE(Recibe_Paquete(puerto, p, error, 200));
  // Allows 10 ms less than the requested 200, for clock and timer granularity.
  EXPECT_GE(kt_test::ElapsedMs(t0), 190);
  EXPECT_STREQ(Idioma_Comm[1], error.Texto.c_str());
  EXPECT_STREQ("No contesta", error.Detalle.c_str());
  EXPECT_EQ(1, error.Marca);
  EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
  try {
    // Same silence through the variant that throws: the mark must survive in the exception.
    Recibe_Paquete_o_Lanza(puerto, p, 100);
    ADD_FAILURE() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(1, e.Marca);
  }
}

TEST_F(EnlaceGarmin, SendWritesTheStuffedFrame) {
  Envia_Paquete(puerto, Crea_Paquete(10, 2, 0x10, 0x00), true);
  EXPECT_EQ(Str({0x10, 0x0A, 0x02, 0x10, 0x10, 0x00, 0xE4, 0x10, 0x03}), ptys.Lee(0));
}

// Replies to a packet. Pid 6 accepts and Pid 21 refuses, and the data hold the Pid being answered,
// low byte first. The one-byte form is a valid frame of 7 bytes but does not count as an
// acknowledgement.
const Bytes kAck10{0x10, 0x06, 0x02, 0x0A, 0x00, 0xEE, 0x10, 0x03};
const Bytes kAckUnByte{0x10, 0x06, 0x01, 0x0A, 0xEF, 0x10, 0x03};
const Bytes kAck11{0x10, 0x06, 0x02, 0x0B, 0x00, 0xED, 0x10, 0x03};
const Bytes kNak10{0x10, 0x15, 0x02, 0x0A, 0x00, 0xDF, 0x10, 0x03};

struct FilaAck {
  const char* legend;
  std::vector<Bytes> respuestas;
  int pausa_ms;  // between two replies
  bool segunda;
  const char* detalle;  // null: accepted
  int linea_comm;
};

TEST_F(EnlaceGarmin, SendingWithAcknowledgement) {
  const FilaAck filas[] = {
      {"acknowledged", {kAck10}, 0, false, nullptr, 1},
      {"one-byte acknowledgement", {kAckUnByte}, 0, false,
       "No hay respuesta ACK al enviar Orden Pid=6 datos.len=1", 1},
      {"second chance takes the next packet", {kAckUnByte, kAck10}, 2950, true, nullptr, 1},
      {"second chance after another acknowledgement", {kAck11, kAck10}, 750, true, nullptr, 1},
      {"second chance used up", {kAckUnByte, kAckUnByte}, 2950, true,
       "No hay respuesta ACK al enviar Orden Pid=6 datos.len=1", 1},
      {"refused", {kNak10}, 0, false, "Pid=21 datos.len=2", 67},
  };
  // With the time-out at 1500 ms: the first reception waits for 8 bytes, so
  // after a 7-byte reply at 150 ms it ends near 2440 ms (the channel reads
  // again after half the time-out, and that read may take the whole
  // time-out); the next reply must come after that and within the second
  // reception's 1500 ms, or the two frames would arrive merged. After an
  // 8-byte reply the first reception ends at once.
  const int antes = config_global.Comm_Timeout_Garmin;
  config_global.Comm_Timeout_Garmin = 1500;
  const TPaqueteRx orden = Crea_Paquete(10, 2, 7, 0);
  for (const auto& f : filas) {
    SCOPED_TRACE(f.legend);
    // Traced with the pauses of the table: a 7-byte reply at 150 ms is followed by the next at 150
    // + 2950 = 3100 ms, inside the window from about 2440 to 3940. After an 8-byte reply the next
    // comes at 900 ms, inside the window from 150 to 1650.
    Responde(f.respuestas, f.pausa_ms);
    try {
      Envia_Con_ACK(puerto, orden, f.segunda);
      EXPECT_EQ(nullptr, f.detalle);
    } catch (const TErrorPr& e) {
      ASSERT_NE(nullptr, f.detalle) << e.Texto.c_str() << " / " << e.Detalle.c_str();
      EXPECT_STREQ(Idioma_Comm[f.linea_comm], e.Texto.c_str());
      EXPECT_STREQ(f.detalle, e.Detalle.c_str());
    }
    dispositivo.join();
    EXPECT_EQ(Str({0x10, 0x0A, 0x02, 0x07, 0x00, 0xED, 0x10, 0x03}), enviado);
  }
  // The setting is global and outlives the test, so the former value is put back.
  config_global.Comm_Timeout_Garmin = antes;
}

TEST_F(EnlaceGarmin, TransrecSendsThenReceives) {
  // Product request (Pid 254, no data) answered by an acknowledgement.
  const Bytes ack254{0x10, 0x06, 0x02, 0xFE, 0x00, 0xFA, 0x10, 0x03};
  Responde({ack254});
  TPaqueteRx r;
  Transrec(puerto, r, Crea_Paquete(254, 0));
  dispositivo.join();
  EXPECT_EQ(Str({0x10, 0xFE, 0x00, 0x02, 0x10, 0x03}), enviado);
  EXPECT_EQ(Crea_Paquete(6, 2, 0xFE, 0), r);

  // No device thread runs this time, so the request gets no answer and the silence reaches the
  // caller as an exception.
  TPaqueteRx nada;
  try {
    Transrec(puerto, nada, Crea_Paquete(254, 0));
    ADD_FAILURE() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_STREQ("No contesta", e.Detalle.c_str());
    EXPECT_EQ(1, e.Marca);
  }
}

}  // namespace
