// Captions from language lines: a line may hold a long and a short form
// ("long|short"); a caption shows the long form without its "&" marks.
#pragma once

#include <string>

namespace kt_dialogos {

inline std::string Titulo_Idioma(const char* linea) {
  std::string t;
  for (const char* p = linea; p && *p && *p != '|'; ++p)
    if (*p != '&') t += *p;
  return t;
}

}  // namespace kt_dialogos
