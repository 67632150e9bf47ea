// Test helper: reads the language file we ship (resources/idioma.def,
// English) into the engine's language sections through the engine's
// language definition, as engine start-up does, so that tests see the real
// texts. Header only: it needs the engine library,
// which only the test programs link.
#pragma once

#include <string>

#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/IdiomaDef.hpp"
#include "base/StringNomFitx.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "platform/Paths.hpp"

namespace kt_test {

// Reads every section "Windows" to "Video"; false with the reader's error.
// The binary cache the reader writes lands in a temporary folder, and the
// executable folder is restored afterwards.
inline bool Lee_Idioma_Motor(DString& error) {
  TempDir cache;
  const DString exe = TStringNomFitx::Ret_Path_Exe();
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(cache.path()) + "\\prog").c_str());
  bool ok;
  {
    TIdiomaDefGPS def(kt_platform::FromSystemPath(ResourcePath("idioma.def")).c_str());
    ok = def.Init2(0, error, -1);
  }
  TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
  return ok;
}

}  // namespace kt_test
