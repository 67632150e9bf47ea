// The two accent tables of the text editing (Latin-1 codes 192..255).
// Internal to the base library's string code.
#pragma once

namespace kt_texto {

// Search folding: accented vowels and N with tilde to the plain letter of the
// same case; '-', '_' and the apostrophe to a blank.
char Pliega_Busqueda(char c);

// Plain letters: accented vowels, n with tilde and sharp s to plain letters;
// every other code from 128 up to '-'.
char Letra_Simple(char c);

}  // namespace kt_texto
