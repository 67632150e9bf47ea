// What the module ecw_gdal.so hands the wavelet-image calls of the engine
// library (LibreriaECW.hpp): one entry per call, in the calls' own form.
#pragma once

#include "platform/LibreriaECW.hpp"

struct TablaECW {
  NCSError (*SetIOCallbacks)(NCSAbreCallback, NCSCierraCallback, NCSLeeCallback, NCSBuscaCallback,
                             NCSPosicionCallback);
  NCSError (*OpenFileView)(const char*, NCSFileView**, void*);
  NCSError (*GetViewFileInfo)(NCSFileView*, NCSFileViewFileInfo**);
  NCSError (*GetViewInfo)(NCSFileView*, NCSFileViewSetInfo**);
  NCSError (*SetFileView)(NCSFileView*, uint32_t, const uint32_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                          uint32_t);
  NCSError (*ReadViewLineBGR)(NCSFileView*, uint8_t*);
  NCSError (*ReadViewLineBIL)(NCSFileView*, uint8_t**);
  NCSError (*CloseFileViewEx)(NCSFileView*, bool);
  NCSError (*SetConfig)(int, int64_t);
  NCSError (*GetConfig)(int, int64_t*);
};

// The module's one export. Programs that link the module's object
// themselves (the fuzz targets) define it; the engine library loads it.
extern "C" const TablaECW* kt_tabla_ecw() __attribute__((weak));

// The module's file name, beside the engine library.
constexpr char kModuloECW[] = "ecw_gdal.so";
