// The engine dialogs as windows of the dialog toolkit: the user interface
// registers one of these at start-up so that the engine's questions, lists
// and property sheets appear on screen instead of the headless answers.
#pragma once

#include "services/DialogosMotor.hpp"
#include "platform/Export.hpp"

class KT_API TDialogosKartovel : public TDialogosMotor {
 public:
  TDialogosKartovel() = default;
  ~TDialogosKartovel() override;
  TDialogosKartovel(const TDialogosKartovel&) = delete;
  TDialogosKartovel& operator=(const TDialogosKartovel&) = delete;

  // Makes these the engine's dialogs, and the credential dialog the HTTP
  // client's (DlgCredenciales.hpp), until Desregistra (or destruction).
  // Interface thread.
  void Registra();
  void Desregistra();

  // The sky view (DlgSatelites.cpp): the first argument is the document
  // (null: the engine's).
  void Ejecuta_Dlg_Satelites(void* documento, void** ventana) override;
  int Ejecuta_Dlg_Modo_Log(TVolGPS* track, DString& nombre) override;

  // The small dialogs (DialogosPequenos.cpp) and the coordinate entry
  // (DialogoCoordenadas.cpp).
  int Ejecuta_Dlg_MessageBox(const char* texto, const char* titulo, unsigned flags) override;
  bool Execute_Dialog_Input(const char* pregunta, const char* titulo, DString& texto) override;
  int Ejecuta_Dlg_Broadcast(const DString* nombres, int n, const char* pregunta, const char* titulo,
                            int inicial) override;
  // The texts as a list under the title: the index chosen, or -1.
  int Ejecuta_Dlg_Lista(const char* titulo, const DString* textos, int n) override;
  bool Ejecuta_Dlg_Colores(TColorIG& color, bool* transparente) override;
  int Ejecuta_Dlg_Campos_MovingMap(Alarma_Campo& alarma, int campo) override;
  bool Ejecuta_Dlg_Desplaza_Calibracion(const char* titulo, double& x, double& y) override;
  bool Ejecuta_Dlg_Coordenadas(TPuntoCoord& punto) override;
  // The photo viewer (DlgVisorFotos.cpp), the overview window
  // (VistaTotal.cpp, through DialogosVistaTotal.cpp), the track graph
  // (DlgGraficaTrack.cpp) and the segment properties (DlgPropiedadesTramo.cpp).
  // The properties of an element (DlgPropiedades.cpp), for the main view.
  bool Ejecuta_Dlg_Propiedades(TElementoGPS* elemento) override;
  void Ejecuta_Dlg_Visor_Fotos(const TStringNomFitx& fichero) override;
  bool Vista_Total_Visible() override;
  void Vista_Total_Rect_Cliente(TRectIG& rect) override;
  void Vista_Total_Repintate(const TRectIG& area, const TRectIG& vista) override;
  void Vista_Total_Activa(TVisor_KartovelQuivet* visor) override;
  void Vista_Total_Desactiva() override;
  void Ejecuta_Dlg_Comandas_Obj(TVolGPS* track, TVisor_KartovelQuivet* visor) override;
  bool Ejecuta_Dlg_Propiedades_Tramo(TVolGPS& track, int indice) override;
  // The options sheet (options/SecuenciaOpciones.cpp): mode 0 every page,
  // mode 1 the communications page alone, any other mode nothing.
  void Dialog_Opciones(TDatos_Kartovel& datos, int modo) override;
  // The waypoint dialog and its linked-files page alone (DlgBaliza.cpp),
  // over the program's main view.
  bool Ejec_Dialog_Baliza(TBaliza& baliza, int nuevo) override;
  bool Ejecuta_Dlg_Archivos_Baliza(TBaliza& baliza) override;

  // The field selection and the list forms (dialogs/lists/DialogosListas.cpp).
  bool Ejecuta_Barra_MovingMap(TstringConfig& campos) override;
  int Pregunta_Baliza_Ruta(TRuta& ruta, const char* titulo) override;
  TRuta* Pregunta_Ruta() override;
  bool Execute_Mapas_Disponibles(void* visor, TPuntoCoord& punto, TStringNomFitx& fichero) override;
  void Execute_Dialog_Lista_Waypoints() override;
  void Execute_Dialog_Lista_Rutas() override;
  void Execute_Dialog_Lista_Vuelos() override;
  void Execute_Dialog_Lista_Mapas() override;
  void Execute_Dialog_Lista_DEMs() override;
  void Execute_Dialog_Lista_Moviles() override;
  void Execute_Maps_Manager() override;
  void Execute_Dialog_Edit_Ruta(TRuta& ruta) override;
  TBaliza* Pregunta_Balizas_Usuario() override;

 private:
  bool registrado_ = false;
};
