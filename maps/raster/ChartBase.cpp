/*
 * Construction and teardown of charts and hipermap layers: a chart starts visible and unmodified,
 * and deletes its view projection and its layers, whose lists delete their elements.
 */
#include "maps/raster/ChartBase.hpp"

#include "maps/raster/Mapa.hpp"

TCapasHipermapa::TCapasHipermapa() : mapas(4, 4, true), elementos(4, 4, true) {}

TCapasHipermapa::~TCapasHipermapa() {
  mapas.Borra_Todo(true);
  elementos.Borra_Todo(true);
}

TChartBase::TChartBase(TElementoGPS* padre_) : TElementoGPS(TIPO_MAPA, padre_) {
  Quita_Flag(ELEM_GUARDA_SIN_PREGUNTAR | ELEM_VISIBLE | ELEM_BIT_3 | ELEM_BIT_4 | ELEM_MODIFICADO);
  Pon_Flag(ELEM_VISIBLE);
}

TChartBase::~TChartBase() {
  delete proy_vista;
  delete capas;
}

void TChartBase::Calcula_Flags_Tipo() {}
