// The thermal-centring panel: while the selected mobile circles, the climb
// is recorded against the direction in which the centre of the turn lies,
// in 16 sectors of a circle (sector i covers i π/8 to (i + 1) π/8,
// mathematical angles), painted coloured by climb with the best and worst
// sectors labelled, the glider's place on the circle, the turn direction
// as an image ("left.bmp", "right.bmp" beside the program) and two data
// values (the climb, field 62, and field 41).
//
// User-interface thread only. One count of refreshes without turning is
// shared by every instance.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "data/graphs/ColorVariable.hpp"
#include "movingmap/panels/FramePoliv.hpp"

// One sector of the circle.
class KT_API TDatoSectorCirculo {
public:
  double ascenso = 0.0;    // climb recorded [m/s]
  double direccion = 0.0;  // centre direction at which it was recorded [rad]
  double acumulado = 0.0;  // accumulated turn angle at that moment [rad]
};

class KT_API TFrameCenterThermals : public TFramePoliv {
public:
  static constexpr int kSectores = 16;

  TFrameCenterThermals();
  ~TFrameCenterThermals() override;
  TFrameCenterThermals(const TFrameCenterThermals&) = delete;
  TFrameCenterThermals& operator=(const TFrameCenterThermals&) = delete;

  // Through a back buffer of the rectangle's size.
  void Repinta(IDC& dc, const TRectIG& rect, bool flag) override;
  // Records the present climb in the sector of the centre direction.
  void Actualiza() override;
  void Init(TDatos_Kartovel* doc) override;
  // 1000 in large mode, else 100.
  int AlturaIdeal() const override;
  // 241 (large mode).
  void Retorna_Comandas_Popup(const TPointIG& punto, TVectorComandas& comandas) override;
  // 241 toggles large mode (true); anything else false.
  bool EjecutaComanda(TComandasKartovel comanda) override;

  const TDatoSectorCirculo& Sector(int i) const { return sectores[i]; }
  // The labels of the best climb ("+" when positive) and of the worst,
  // one decimal.
  DString Texto_Mejor() const;
  DString Texto_Peor() const;
  // The refreshes without turning so far, shared by every panel.
  static int Cuenta_Sin_Giro();
  static void Pon_Cuenta_Sin_Giro(int n);

  double rumbo_aparente = 0.0;     // of the selected mobile at the last refresh [rad]
  double direccion_centro = 0.0;   // towards the turn's centre, mathematical, 0..2π [rad]
  double giro_acumulado = 0.0;     // sum of the centre direction's signed changes [rad]
  double mejor_ascenso = 0.0, peor_ascenso = 0.0;
  double direccion_mejor = -1.0, direccion_peor = -1.0;  // [rad]; -1 none yet
  int sentido_giro = 0;            // -1 right, 0 straight, 1 left
  bool grande = false;             // large mode
  DString texto_dato1, texto_dato2;

private:
  void Reset_Sectores();
  void Registra(double ascenso);
  void Repinta2(IDC& dc, const TRectIG& q, bool flag);
  void Pinta_Zona_Circular(IDC& dc, const TRectIG& zona);
  void Pinta_Zona_Datos(IDC& dc, const TRectIG& zona, bool lado_a_lado);
  void Pinta_Registro_Termicas(IDC& dc, const TPointIG& c, int radio_ext, int radio_int);
  void Pinta_Pos_Actual(IDC& dc, const TPointIG& c, int radio);
  void Pinta_Sentido(IDC& dc, const TPointIG& c);
  void Pinta_Direccion_Viento(IDC&, const TPointIG&) {}

  VectorP<TDatoSectorCirculo> sectores;
  TColorVariableParams rampa;
  TDibIGformat izquierda, derecha;
  bool imagenes_leidas = false;
  TColorIG color_transparente;
};
