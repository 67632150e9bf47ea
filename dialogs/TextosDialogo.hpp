// Small text helpers of the engine dialogs: captions without their
// accelerator marks, bounded reads of edit fields, list entries from 8-bit
// texts.
#pragma once

#include <string>

#include "dialogs/toolkit/Dialogo.hpp"
#include "platform/Export.hpp"

class TControlLista;

namespace kt_dialogos {

// The text without its "&" marks.
KT_API std::string SinAmpersand(const char* texto);
// The caption of the dialog's title bar.
KT_API void PonTitulo(TDialogo& d, const std::string& titulo);
// The control's text, at most `maximo` characters.
KT_API std::string LeeTexto(const TDialogo& d, int id, size_t maximo);
// Appends an 8-bit (CP1252) text to a list; answers its position.
KT_API int AnadeTexto(TControlLista& lista, const char* texto);
// The text of a list's entry as 8-bit text ("" for no entry).
KT_API std::string TextoEntrada(const TControlLista& lista, int item);

}  // namespace kt_dialogos

class DString;
class TVolGPS;

// The name the log-mode dialog gives for the chosen button (1 or 2):
// "ACTIVE LOG", or the track's file name without extension.
KT_API void Nombre_Modo_Log(TVolGPS* track, int boton, DString& nombre);
