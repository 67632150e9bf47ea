// The icons of the message boxes, drawn in a control's rectangle: the stop
// sign (a red disc with a white cross), the question and information signs
// (a blue disc with a white "?" or "i") and the warning sign (a yellow
// triangle with a black "!").
#pragma once

#include "platform/Export.hpp"

class IDC;
class TRectIG;

// tipo: 'X' stop, '?' question, '!' warning, any other information.
KT_API void Pinta_Icono_Mensaje(IDC& dc, const TRectIG& r, char tipo);
