#include "base/FicherosDstr.hpp"

#include "base/StringNomFitx.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Modules.hpp"

namespace {

const char* Texto(const char* s) { return s ? s : ""; }

}  // namespace

bool CopyFile_Dstr(const char* from, const char* to, bool fail_if_exists) {
  return kt_platform::CopyFile(Texto(from), Texto(to), fail_if_exists);
}

bool CreateDirectory_Dstr(const char* path, const void*) { return kt_platform::CreateDirectory(Texto(path)); }

uint32_t GetFileAttributes_Dstr(const char* path) { return kt_platform::GetAttributes(Texto(path)); }

void* LoadLibrary_Dstr(const char* name) {
  TStringNomFitx nom(name);
  if (nom.IsEmpty()) return nullptr;
  // A bare name is placed in the executable folder the settings fixed; the
  // platform falls back on the running program's folder while none is set.
  if (nom.strchr('\\') < 0) nom.Set_Path_Exe();
  return kt_platform::Carga_Modulo(nom.c_str());
}

bool MoveFile_Dstr(const char* from, const char* to) { return kt_platform::MoveFile(Texto(from), Texto(to)); }

bool DeleteFile_Dstr(const char* path) { return kt_platform::DeleteFile(Texto(path)); }
