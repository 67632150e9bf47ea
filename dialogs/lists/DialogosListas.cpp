// The engine's field selection and list forms, shown through the dialog
// toolkit once the user interface has registered its dialogs.
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/FormSeleccionCampos.hpp"

bool TDialogosKartovel::Ejecuta_Barra_MovingMap(TstringConfig& campos) {
  return TForm_Seleccion_Campos::Ejecuta_Barra_MovingMap(campos);
}
