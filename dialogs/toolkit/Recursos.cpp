/*
 * Keeps the resource folder, the program window and the message box as state shared by the dialog
 * launchers. Lanza_Dialogo needs both the folder and a live window, so these must be set before it
 * can show anything. While a dialog runs, Inicia_Dialogo makes it the current parent, and the
 * launcher restores the earlier one afterwards.
 */
#include "dialogs/toolkit/Recursos.hpp"

#include <filesystem>
#include <memory>

#include "base/Mensaje.hpp"
#include "dialogs/toolkit/DialogoModal.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_dialogos {

namespace {

std::string carpeta_recursos;
kt_platform::VentanaHeadless* ventana_programa = nullptr;
std::unique_ptr<TCajaMensajesDialogo> caja;

}  // namespace

bool Abre_Carpeta_Recursos(const std::string& carpeta) {
  std::error_code ec;
  carpeta_recursos = std::filesystem::is_directory(carpeta, ec) ? carpeta : std::string();
  return !carpeta_recursos.empty();
}

std::string Carpeta_Recursos() { return carpeta_recursos; }

void Set_Ventana_Programa(kt_platform::VentanaHeadless* ventana) {
  ventana_programa = ventana;
  if (ventana && kt_platform::IsWindow(ventana)) {
    caja = std::make_unique<TCajaMensajesDialogo>(ventana);
    Set_Caja_Mensajes(caja.get());
  } else if (caja) {
    // Unregistered before it is destroyed, so that the registered pointer does not outlive the
    // box.
    Set_Caja_Mensajes(nullptr);
    caja.reset();
  }
}

kt_platform::VentanaHeadless* Ventana_Programa() { return ventana_programa; }

int Lanza_Dialogo(int numero, ProcedimientoDialogo procedimiento, intptr_t parametro) {
  void* anterior = Ventana_Padre_Dialogos();
  // Stays -1 unless the dialog really runs; a template that fails to load gives the same answer,
  // and its error text is dropped.
  int fin = -1;
  PlantillaDialogo plantilla;
  std::string error;
  kt_platform::VentanaHeadless* v = ventana_programa;
  // A headless display with nothing left to run shows nothing: the dialog
  // would wait for ever.
  if (!carpeta_recursos.empty() && v && kt_platform::IsWindow(v) && !SinRespuestaPosible(v) &&
      CargaPlantilla(carpeta_recursos, numero, plantilla, error)) {
    TDialogo d(plantilla, kt_platform::PuntosPorPulgada(v), std::move(procedimiento));
    fin = DialogoModal(v, d, parametro);
  }
  // Needed because Inicia_Dialogo may have made the local d the parent, and d is gone by now.
  // Nested launches unwind in the same way.
  Set_Ventana_Padre_Dialogos(anterior);
  return fin;
}

intptr_t Inicia_Dialogo(TDialogo& d, bool pagina) {
  Set_Ventana_Padre_Dialogos(&d);
  d.MuestraOk(!pagina);
  return 1;
}

void Pinta_Flecha_Boton(int id, const DibujoItem& item) {
  IDC& dc = *item.dc;
  const TRectIG r(item.rect.left, item.rect.top, item.rect.right - 1, item.rect.bottom - 1);
  const TColorIG negro(0, 0, 0);
  dc.SetPen(negro, 1, 0);
  dc.Rectangle_Vacio(r);
  const TPointIG c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Integer truncation applies: an inner height of 30 gives dy 10, hence a shaft of 20 pixels. The
  // arrowhead has its base at the centre and its tip at one end of the shaft.
  const int dy = static_cast<int>(0.35 * (r.bottom - r.top));
  const int dx = static_cast<int>(0.35 * (r.right - r.left));
  dc.Line(c.x, c.y + dy, c.x, c.y - dy);
  dc.SetBrush(negro);
  const TPointIG punta(c.x, id == 1012 ? c.y - dy : c.y + dy);
  const TPointIG tri[3] = {TPointIG(c.x + dx, c.y), TPointIG(c.x - dx, c.y), punta};
  dc.Polygon(tri, 3);
  dc.RestoreBrush();
  dc.RestorePen();
}

}  // namespace kt_dialogos
