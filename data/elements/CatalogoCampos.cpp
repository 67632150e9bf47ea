// The field catalogue: which codes exist, their magnitude kinds, column
// widths, names and IGC sensor codes.
#include "data/elements/Campos.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "base/IdiomaDef.hpp"
#include "data/elements/CamposInternal.hpp"

namespace {

// Answers what a field code is called, which kind of magnitude it holds, how wide its column is
// and which IGC sensor it matches, from constant tables keyed by code. Names and widths are found
// by walking a table to the first match, while kinds are spread once into an array indexed by
// code. A display name comes from a built-in text, a language line or the register of run-time
// fields, and is then stripped of ampersands and cut to the form asked. The tables are never
// written, so the functions may be called in any order.
struct TRango {
  int desde;
  int hasta;
};
// A closed range of codes sharing one number, used for the magnitude kinds. Tipo_Unidad_Campo
// stores valor in a single byte, so it has to stay between 0 and 255.
struct TRangoValor {
  int desde;
  int hasta;
  int valor;
};
// Pairs one code with a number, here a column width. The member must keep the name codigo, because
// Busca_Codigo compares that member in whichever table it is given.
struct TCodigoValor {
  int codigo;
  int valor;
};
// Pairs one code with a fixed text. The pointer refers to a string literal, so nothing here is
// owned or freed.
struct TCodigoTexto {
  int codigo;
  const char* texto;
};
// Says where a name is to be read, not the name itself: Texto_Linea turns the section tag into a
// language object and takes the text from it at the time of the call.
struct TLineaCampo {
  int codigo;
  TSeccionCampo seccion;
  int linea;
};

// Codes the catalogue knows, as closed ranges.
const TRango kConocidos[] = {{0, 27}, {29, 39}, {41, 52}, {56, 119}, {121, 133}, {137, 145}, {147, 149}, {152, 183}, {185, 186}, {200, 217}, {300, 316}, {330, 332}, {404, 404}, {415, 422}, {424, 424}, {506, 506}, {514, 514}, {519, 519}, {601, 612}, {701, 724}, {801, 819}, {821, 836}, {838, 838}, {901, 907}, {1001, 1010}, {1101, 1112}, {1114, 1118}, {1201, 1208}, {1301, 1307}, {1401, 1403}, {1502, 1503}, {1601, 1604}, {1701, 1704}, {1706, 1707}, {1801, 1805}, {1901, 1902}, {2001, 2001}, {2101, 2101}, {2301, 2320}, {2404, 2404}, {2501, 2503}, {2601, 2605}, {2607, 2609}};

// Magnitude kind of the known codes (closed ranges; every other known code is 0).
const TRangoValor kTipos[] = {
    {14, 14, 1}, {18, 18, 1}, {30, 30, 1}, {63, 65, 1}, {78, 78, 1}, {107, 107, 1}, {112, 112, 1}, {143, 143, 1}, {145, 145, 1}, {148, 148, 1}, {153, 153, 1}, {301, 301, 1}, {309, 309, 1}, {404, 404, 1}, {415, 415, 1}, {424, 424, 1}, {1008, 1008, 1}, {1202, 1202, 1}, {1208, 1208, 1}, {1301, 1302, 1}, {1704, 1704, 1},
    {6, 6, 2}, {12, 12, 2}, {23, 23, 2}, {36, 37, 2}, {41, 41, 2}, {43, 44, 2}, {57, 57, 2}, {71, 71, 2}, {91, 92, 2}, {119, 119, 2}, {121, 125, 2}, {137, 138, 2}, {186, 186, 2}, {312, 312, 2}, {707, 707, 2}, {1002, 1002, 2}, {1010, 1010, 2}, {1703, 1703, 2}, {2603, 2603, 2}, {2309, 2310, 2},
    {3, 4, 3}, {8, 8, 3}, {21, 21, 3}, {32, 33, 3}, {68, 68, 3}, {72, 72, 3}, {75, 76, 3}, {88, 88, 3}, {99, 99, 3}, {126, 127, 3}, {165, 165, 3}, {206, 206, 3}, {306, 306, 3}, {416, 416, 3}, {1007, 1007, 3}, {1009, 1009, 3}, {1116, 1116, 3}, {1306, 1306, 3}, {2601, 2601, 3}, {2604, 2604, 3}, {2607, 2607, 3},
    {10, 10, 4}, {62, 62, 4}, {104, 105, 4}, {200, 200, 4}, {215, 216, 4}, {1003, 1004, 4},
    {11, 11, 5}, {74, 74, 5}, {2602, 2602, 5},
    {9, 9, 6}, {16, 16, 6}, {20, 20, 6}, {22, 22, 6}, {69, 69, 6}, {205, 205, 6}, {207, 207, 6}, {212, 212, 6}, {307, 307, 6}, {313, 313, 6}, {714, 715, 6}, {836, 836, 6}, {1303, 1303, 6}, {1701, 1702, 6}, {2605, 2605, 6}, {2608, 2609, 6},
    {17, 17, 7}, {39, 39, 7}, {50, 52, 7},
    {25, 26, 8}, {152, 152, 8}, {166, 166, 8}, {172, 172, 8}, {204, 204, 8}, {300, 300, 8}, {713, 713, 8}, {1108, 1108, 8}, {1206, 1206, 8}, {1401, 1401, 8}, {1602, 1602, 8}, {1706, 1707, 8},
    {27, 27, 9}, {61, 61, 9}, {176, 177, 9}, {213, 213, 9},
    {2, 2, 10}, {35, 35, 10}, {86, 86, 10}, {608, 609, 10},
    {31, 31, 11}, {58, 58, 11}, {208, 209, 11}, {315, 316, 11}, {1307, 1307, 11},
    {59, 60, 12}, {158, 159, 12}, {214, 214, 12},
    {706, 706, 13}, {805, 805, 13}, {809, 809, 13}, {833, 834, 13}, {1106, 1106, 13}, {1112, 1112, 13},
    {169, 169, 14}, {708, 709, 14}, {2303, 2304, 14}, {827, 827, 14}, {906, 906, 14}, {1103, 1104, 14}, {1204, 1204, 14},
    {83, 85, 15}, {601, 601, 15}, {607, 607, 15}, {828, 828, 15}, {1005, 1006, 15},
    {164, 164, 17}, {1203, 1203, 17},
    {0, 0, 18}, {24, 24, 18}, {418, 418, 18}, {705, 705, 18},
    {149, 149, 19}, {170, 170, 19}, {211, 211, 19}, {703, 703, 19}, {903, 903, 19}, {1403, 1403, 19},
    {13, 13, 20}, {79, 79, 20}, {90, 90, 20}, {116, 116, 20}, {175, 175, 20}, {185, 185, 20}, {330, 330, 20}, {417, 417, 20}, {514, 514, 20}, {519, 519, 20}, {711, 711, 20}, {817, 817, 20}, {821, 822, 20}, {830, 830, 20}, {1001, 1001, 20}, {1107, 1107, 20}, {1110, 1111, 20}, {1114, 1115, 20}, {1205, 1205, 20}, {1207, 1207, 20}, {1603, 1604, 20}, {1803, 1803, 20}, {1901, 1902, 20}, {2001, 2001, 20}, {2101, 2101, 20},
    {179, 183, 21}, {1109, 1109, 21},
    {5, 5, 22}, {38, 38, 22}, {718, 721, 22}, {723, 724, 22}, {806, 806, 22}, {818, 819, 22}, {835, 835, 22}, {1105, 1105, 22}, {1118, 1118, 22}, {1801, 1801, 22}, {1804, 1804, 22},
    {174, 174, 23},
    {178, 178, 24},
};

// Column width [pixels] of the codes that are not 50 wide.
const TCodigoValor kAnchos[] = {
    {19, 140}, {46, 300}, {108, 70}, {110, 80}, {112, 70}, {119, 100}, {122, 70}, {123, 70}, {124, 100}, {127, 70}, {133, 180}, {149, 35}, {186, 100}, {200, 70}, {201, 70}, {210, 60}, {401, 55}, {402, 60}, {404, 40}, {406, 30}, {411, 200}, {605, 75}, {606, 250}, {607, 120}, {608, 120}, {609, 120}, {701, 70}, {702, 180}, {703, 30}, {705, 140}, {714, 80}, {715, 80}, {802, 150}, {805, 100}, {806, 30}, {807, 100}, {826, 150}, {905, 70}, {1102, 130}, {1105, 70}, {1106, 140}, {1112, 140}, {1201, 120}, {1301, 80}, {1302, 80}, {1304, 30}, {1305, 150}, {1601, 150}, {1602, 100},
};

// Built-in display names (CP1252).
const TCodigoTexto kNombresFijos[] = {
    {19, "Coord. GPS"},
    {26, "Radio de Giro Track"},
    {38, "Valid XY point"},
    {42, "Vision 3D MovingMap"},
    {47, "Brujula"},
    {48, "Barra de Navegaci\xF3""n"},
    {61, "Potencia"},
    {66, "Grafica Altimetria"},
    {70, "Sentido giro th"},
    {73, "T.Proceso"},
    {77, "GPS Battery"},
    {80, "Free Memory"},
    {81, "Send Status"},
    {82, "Stress"},
    {86, "Time"},
    {89, "Diferential"},
    {93, "Atm. Preasure"},
    {94, "RPM"},
    {95, "Via actual"},
    {96, "PK  actual"},
    {99, "Max Speed"},
    {101, "Id"},
    {132, "N\xFA""mero de vuelo en el aparato:"},
    {144, "Email"},
    {145, "Distancia media entre puntos"},
    {147, "Date of last point"},
    {152, "HDOP"},
    {163, "CAMPOVOL_tiempo_subiendo"},
    {170, "3D Icon"},
    {179, "CAMPOVOL_K_Aire"},
    {309, "Dist Made"},
    {310, "Posicion Ruta DEBUG"},
    {311, "Porcentaje Ruta"},
    {314, "Next Wpt Icon"},
    {330, "GPS stat"},
    {332, "CAMPOPV_Icon_Big"},
    {601, "Time without paquets (global)"},
    {602, "Selected Moving"},
    {603, "Not Treated Messages"},
    {604, "Last Messages"},
    {605, "Id"},
    {606, "APRS Message"},
    {610, "Usuarios Con:"},
    {611, "Canal"},
    {612, "Flota"},
    {704, "Icon Name"},
    {712, "Viewing mode"},
    {714, "LON"},
    {715, "LAT"},
    {722, "Link"},
    {723, "View URL"},
    {724, "Draw Radius"},
    {803, "!!!!"},
    {804, "!!!!"},
    {808, "Thread status"},
    {809, "Actual Zoom"},
    {818, "VECT Transparente"},
    {823, "Memory used for RMAP and VDEM"},
    {824, "Map's cache Memory"},
    {825, "CAMPOMAP_Orientacion_Y"},
    {826, "Map Folder"},
    {829, "Max Memory for ECW driver"},
    {831, "Memory used for the map list"},
    {832, "Map's Cache Max Memory"},
    {838, "MPVF Map's cache Memory"},
    {901, "ID APRS"},
    {902, "excluido"},
    {905, "Matricula"},
    {907, "Email"},
    {1117, "CAMPOCAPA_tipo_global"},
    {1207, "CAMPORUTA_fai_record"},
    {1208, "CAMPORUTA_fai_distance"},
    {1304, "WPT number"},
    {1306, "Speed"},
    {1502, "Scale %"},
    {1802, "File"},
    {1805, "Waypoints"},
    {2301, "Name"},
    {2302, "Kind"},
    {2303, "Line colour"},
    {2304, "Fill colour"},
    {2305, "Fill"},
    {2306, "Opacity"},
    {2307, "Hidden above [m/pixel]"},
    {2308, "Line flag"},
    {2309, "Second level"},
    {2310, "Altitude"},
    {2311, "Minimum width [pixels]"},
    {2312, "Width [m]"},
    {2313, "Category"},
    {2314, "Length"},
    {2315, "Area"},
    {2316, "Points"},
    {2317, "Line style"},
    {2318, "Style"},
    {2319, "Symbol"},
    {2320, "Symbol size"},
    {2404, "Sub-type"},
    {1503, "Scale m/pix"},
};

// Display names read from the engine's language sections: code, section, line.
const TLineaCampo kLineas[] = {
    // "DodadEDI"
    {0, SEC_GPS, 21},
    {1, SEC_GPS, 11},
    {3, SEC_GPS, 60},
    {4, SEC_GPS, 19},
    {6, SEC_GPS, 63},
    {7, SEC_GPS, 22},
    {8, SEC_GPS, 17},
    {9, SEC_GPS, 16},
    {10, SEC_GPS, 23},
    {11, SEC_GPS, 67},
    {12, SEC_GPS, 64},
    {13, SEC_GPS, 38},
    {18, SEC_GPS, 58},
    {20, SEC_GPS, 59},
    {21, SEC_GPS, 61},
    {22, SEC_GPS, 62},
    {23, SEC_GPS, 37},
    {24, SEC_GPS, 21},
    {34, SEC_GPS, 11},
    {36, SEC_GPS, 79},
    {37, SEC_GPS, 80},
    {43, SEC_GPS, 89},
    {44, SEC_GPS, 90},
    {45, SEC_GPS, 101},
    {46, SEC_GPS, 101},
    {57, SEC_GPS, 37},
    {62, SEC_GPS, 23},
    {68, SEC_GPS, 17},
    {69, SEC_GPS, 16},
    {74, SEC_GPS, 67},
    {75, SEC_GPS, 19},
    {76, SEC_GPS, 123},
    {90, SEC_GPS, 187},
    {91, SEC_GPS, 89},
    {92, SEC_GPS, 90},
    {98, SEC_GPS, 189},
    {109, SEC_GPS, 11},
    {160, SEC_GPS, 108},
    {164, SEC_GPS, 109},
    {705, SEC_GPS, 21},
    {707, SEC_GPS, 20},
    {710, SEC_GPS, 54},
    {716, SEC_GPS, 173},
    {717, SEC_GPS, 124},
    {805, SEC_GPS, 35},
    {1107, SEC_GPS, 153},
    {1108, SEC_GPS, 154},
    {1115, SEC_GPS, 208},
    {1202, SEC_GPS, 7},
    {1203, SEC_GPS, 109},
    {1205, SEC_GPS, 153},
    {1206, SEC_GPS, 154},
    {1303, SEC_GPS, 103},
    {1603, SEC_GPS, 135},
    {1604, SEC_GPS, 136},
    {2501, SEC_GPS, 175},
    {2502, SEC_GPS, 176},
    {2503, SEC_GPS, 177},
    // "Vuelos"
    {2, SEC_VUELOS, 26},
    {5, SEC_VUELOS, 27},
    {14, SEC_VUELOS, 101},
    {15, SEC_VUELOS, 97},
    {16, SEC_VUELOS, 116},
    {31, SEC_VUELOS, 153},
    {32, SEC_VUELOS, 266},
    {33, SEC_VUELOS, 267},
    {35, SEC_VUELOS, 26},
    {56, SEC_VUELOS, 194},
    {58, SEC_VUELOS, 153},
    {59, SEC_VUELOS, 202},
    {60, SEC_VUELOS, 202},
    {63, SEC_VUELOS, 225},
    {71, SEC_VUELOS, 37},
    {72, SEC_VUELOS, 16},
    {79, SEC_VUELOS, 39},
    {83, SEC_VUELOS, 207},
    {84, SEC_VUELOS, 14},
    {85, SEC_VUELOS, 208},
    {88, SEC_VUELOS, 267},
    {100, SEC_VUELOS, 42},
    {102, SEC_VUELOS, 57},
    {104, SEC_VUELOS, 65},
    {105, SEC_VUELOS, 66},
    {106, SEC_VUELOS, 67},
    {107, SEC_VUELOS, 15},
    {108, SEC_VUELOS, 14},
    {110, SEC_VUELOS, 12},
    {111, SEC_VUELOS, 158},
    {112, SEC_VUELOS, 17},
    {113, SEC_VUELOS, 47},
    {114, SEC_VUELOS, 40},
    {115, SEC_VUELOS, 98},
    {116, SEC_VUELOS, 39},
    {117, SEC_VUELOS, 19},
    {118, SEC_VUELOS, 46},
    {119, SEC_VUELOS, 37},
    {121, SEC_VUELOS, 38},
    {122, SEC_VUELOS, 68},
    {123, SEC_VUELOS, 69},
    {124, SEC_VUELOS, 70},
    {125, SEC_VUELOS, 71},
    {126, SEC_VUELOS, 16},
    {127, SEC_VUELOS, 18},
    {128, SEC_VUELOS, 99},
    {129, SEC_VUELOS, 100},
    {130, SEC_VUELOS, 58},
    {131, SEC_VUELOS, 60},
    {133, SEC_VUELOS, 42},
    {137, SEC_VUELOS, 114},
    {138, SEC_VUELOS, 115},
    {139, SEC_VUELOS, 125},
    {140, SEC_VUELOS, 272},
    {141, SEC_VUELOS, 160},
    {142, SEC_VUELOS, 159},
    {143, SEC_VUELOS, 154},
    {149, SEC_VUELOS, 24},
    {153, SEC_VUELOS, 167},
    {154, SEC_VUELOS, 188},
    {155, SEC_VUELOS, 189},
    {156, SEC_VUELOS, 190},
    {157, SEC_VUELOS, 197},
    {158, SEC_VUELOS, 200},
    {159, SEC_VUELOS, 201},
    {161, SEC_VUELOS, 207},
    {162, SEC_VUELOS, 208},
    {165, SEC_VUELOS, 230},
    {166, SEC_VUELOS, 229},
    {167, SEC_VUELOS, 235},
    {168, SEC_VUELOS, 236},
    {169, SEC_VUELOS, 22},
    {171, SEC_VUELOS, 247},
    {173, SEC_VUELOS, 273},
    {174, SEC_VUELOS, 296},
    {176, SEC_VUELOS, 297},
    {177, SEC_VUELOS, 298},
    {178, SEC_VUELOS, 295},
    {180, SEC_VUELOS, 293},
    {181, SEC_VUELOS, 294},
    {182, SEC_VUELOS, 299},
    {183, SEC_VUELOS, 300},
    {186, SEC_VUELOS, 312},
    {200, SEC_VUELOS, 87},
    {201, SEC_VUELOS, 88},
    {202, SEC_VUELOS, 89},
    {203, SEC_VUELOS, 90},
    {204, SEC_VUELOS, 203},
    {205, SEC_VUELOS, 204},
    {206, SEC_VUELOS, 205},
    {207, SEC_VUELOS, 206},
    {208, SEC_VUELOS, 91},
    {209, SEC_VUELOS, 157},
    {210, SEC_VUELOS, 191},
    {211, SEC_VUELOS, 24},
    {212, SEC_VUELOS, 116},
    {214, SEC_VUELOS, 202},
    {215, SEC_VUELOS, 65},
    {216, SEC_VUELOS, 66},
    {217, SEC_VUELOS, 214},
    {306, SEC_VUELOS, 18},
    {331, SEC_VUELOS, 24},
    {703, SEC_VUELOS, 24},
    {822, SEC_VUELOS, 39},
    {903, SEC_VUELOS, 24},
    {904, SEC_VUELOS, 276},
    {906, SEC_VUELOS, 245},
    {1001, SEC_VUELOS, 226},
    {1002, SEC_VUELOS, 37},
    {1003, SEC_VUELOS, 65},
    {1004, SEC_VUELOS, 66},
    {1005, SEC_VUELOS, 227},
    {1006, SEC_VUELOS, 228},
    {1007, SEC_VUELOS, 16},
    {1008, SEC_VUELOS, 17},
    {1009, SEC_VUELOS, 18},
    {1010, SEC_VUELOS, 70},
    {1103, SEC_VUELOS, 22},
    {1116, SEC_VUELOS, 16},
    {1204, SEC_VUELOS, 22},
    {1307, SEC_VUELOS, 91},
    {1403, SEC_VUELOS, 24},
    // "MovingMap"
    {17, SEC_MOVINGMAP, 17},
    {25, SEC_MOVINGMAP, 54},
    {27, SEC_MOVINGMAP, 52},
    {39, SEC_MOVINGMAP, 18},
    {41, SEC_MOVINGMAP, 22},
    {49, SEC_MOVINGMAP, 46},
    {64, SEC_MOVINGMAP, 56},
    {65, SEC_MOVINGMAP, 57},
    {67, SEC_MOVINGMAP, 78},
    {87, SEC_MOVINGMAP, 94},
    {213, SEC_MOVINGMAP, 55},
    {300, SEC_MOVINGMAP, 19},
    {301, SEC_MOVINGMAP, 20},
    {302, SEC_MOVINGMAP, 23},
    {303, SEC_MOVINGMAP, 24},
    {304, SEC_MOVINGMAP, 25},
    {305, SEC_MOVINGMAP, 26},
    {307, SEC_MOVINGMAP, 27},
    {308, SEC_MOVINGMAP, 21},
    {312, SEC_MOVINGMAP, 66},
    {313, SEC_MOVINGMAP, 85},
    {315, SEC_MOVINGMAP, 65},
    {316, SEC_MOVINGMAP, 67},
    {607, SEC_MOVINGMAP, 68},
    {608, SEC_MOVINGMAP, 69},
    {609, SEC_MOVINGMAP, 70},
    // "Competicion"
    {29, SEC_COMPETICION, 236},
    {30, SEC_COMPETICION, 237},
    {78, SEC_COMPETICION, 237},
    {103, SEC_COMPETICION, 4},
    {417, SEC_COMPETICION, 135},
    {418, SEC_COMPETICION, 97},
    {419, SEC_COMPETICION, 137},
    {420, SEC_COMPETICION, 138},
    {421, SEC_COMPETICION, 197},
    {422, SEC_COMPETICION, 145},
    {506, SEC_COMPETICION, 313},
    {519, SEC_COMPETICION, 314},
    {1401, SEC_COMPETICION, 127},
    // "Balizas"
    {97, SEC_BALIZAS, 5},
    {701, SEC_BALIZAS, 6},
    {702, SEC_BALIZAS, 5},
    {706, SEC_BALIZAS, 24},
    {708, SEC_BALIZAS, 16},
    {709, SEC_BALIZAS, 17},
    {711, SEC_BALIZAS, 15},
    {713, SEC_BALIZAS, 55},
    {718, SEC_BALIZAS, 50},
    {719, SEC_BALIZAS, 51},
    {720, SEC_BALIZAS, 52},
    {721, SEC_BALIZAS, 53},
    {1118, SEC_BALIZAS, 50},
    // "Rutas"
    {1201, SEC_RUTAS, 23},
    {1301, SEC_RUTAS, 14},
    {1302, SEC_RUTAS, 19},
    // "Mapas"
    {175, SEC_MAPAS, 175},
    {801, SEC_MAPAS, 82},
    {802, SEC_MAPAS, 82},
    {806, SEC_MAPAS, 83},
    {807, SEC_MAPAS, 84},
    {810, SEC_MAPAS, 12},
    {811, SEC_MAPAS, 155},
    {812, SEC_MAPAS, 20},
    {813, SEC_MAPAS, 13},
    {814, SEC_MAPAS, 65},
    {815, SEC_MAPAS, 16},
    {816, SEC_MAPAS, 18},
    {817, SEC_MAPAS, 49},
    {819, SEC_MAPAS, 158},
    {821, SEC_MAPAS, 159},
    {827, SEC_MAPAS, 171},
    {828, SEC_MAPAS, 172},
    {830, SEC_MAPAS, 178},
    {833, SEC_MAPAS, 187},
    {834, SEC_MAPAS, 188},
    {835, SEC_MAPAS, 203},
    {836, SEC_MAPAS, 204},
    {1104, SEC_MAPAS, 122},
    {1105, SEC_MAPAS, 139},
    {1106, SEC_MAPAS, 188},
    {1109, SEC_MAPAS, 92},
    {1110, SEC_MAPAS, 120},
    {1111, SEC_MAPAS, 175},
    {1112, SEC_MAPAS, 187},
    {1114, SEC_MAPAS, 201},
    {2101, SEC_MAPAS, 156},
    // "Relieves"
    {1601, SEC_RELIEVES, 138},
    {1602, SEC_RELIEVES, 139},
    // "Menu"
    {1305, SEC_MENU, 17},
    // "Opciones"
    {172, SEC_OPCIONES, 148},
    // "Windows"
    {1101, SEC_WINDOWS, 20},
    {1102, SEC_WINDOWS, 19},
    {1402, SEC_WINDOWS, 20},
};

// Short names of their own: built-in texts, or a language line.
const TCodigoTexto kAbreviacionesFijas[] = {{0, " "}, {19, "Pgps"}, {21, "V"}, {404, "Dist"}, {1304, "#"}};
const TLineaCampo kAbreviacionesLinea[] = {
    {11, SEC_GPS, 18}, {101, SEC_GPS, 92}, {102, SEC_GPS, 93}, {133, SEC_GPS, 91}, {149, SEC_VUELOS, 24}};

// IGC sensor codes read; the first one of a field is not necessarily the one
// written (kSensoresEscritos).
const struct {
  // Several sensors may lead to one field: IAS and TAS both give 4, HDM and HDT both give 16, SIV
  // and SIU both give 13. The distinction is lost once the field code is all that is kept.
  const char* sensor;
  int codigo;
} kSensores[] = {{"VAR", 10}, {"IAS", 4},  {"TAS", 4},  {"HDM", 16}, {"HDT", 16}, {"GSP", 3},  {"SIV", 13},
                 {"SIU", 13}, {"WDI", 9},  {"WVE", 8},  {"TMP", 11}, {"ACX", 50}, {"ACY", 51}, {"ACZ", 52},
                 {"PUL", 56}, {"DST", 14}, {"RPM", 94}};
// The opposite direction needs its own table because a field can be written under one sensor only.
// A field read from TAS goes out as IAS, and one read from SIV goes out as SIU. A field added to
// kSensores also needs a row here, or it is written as "XXX".
const struct {
  int codigo;
  const char* sensor;
} kSensoresEscritos[] = {{10, "VAR"}, {4, "IAS"},  {16, "HDT"}, {3, "GSP"},  {13, "SIU"}, {9, "WDI"},
                         {8, "WVE"},  {11, "TMP"}, {50, "ACX"}, {51, "ACY"}, {52, "ACZ"}, {56, "PUL"},
                         {14, "DST"}, {94, "RPM"}};

// Linear search shared by the tables that have a codigo member. The array is taken by reference so
// that its length is deduced and no end marker is needed. The result points into the table itself
// and must not be freed; it is null when the code is absent, which callers test before use.
template <class T, std::size_t N>
const T* Busca_Codigo(const T (&tabla)[N], int codigo) {
  // Rows need no sorting, as the 1503 entry at the end of kNombresFijos shows. Should a code be
  // listed twice, the earlier row hides the later one.
  for (const T& e : tabla)
    if (e.codigo == codigo) return &e;
  return nullptr;
}

// The text of a language line, "" when the code has none in the table.
template <std::size_t N>
bool Texto_Linea(const TLineaCampo (&tabla)[N], int codigo, DString& out) {
  const TLineaCampo* l = Busca_Codigo(tabla, codigo);
  // The output is left as it was, not emptied. Nombre_Campo therefore clears its text before the
  // first lookup, and Abreviacion_Campo goes on to overwrite it.
  if (!l) return false;
  // The text is fetched at each call and not kept in this catalogue, so a name follows whatever
  // the language section holds at that moment.
  out = Seccion_Idioma_Campo(l->seccion)[l->linea];
  // True means that the table has a row for the code; the text itself may still be empty.
  // Nombre_Campo ignores this result and tests the text instead.
  return true;
}

// Keeps the form asked of a "long|short" text.
void Elige_Forma(DString& nombre, bool segunda_forma) {
  const int barra = nombre.strchr('|');
  // A text without a bar has a single form, which serves for both requests and stays whole.
  if (barra < 0) return;
  // With "Altitude|Alt" the bar is at position 8: the first form takes the 8 characters before it,
  // "Altitude", and the second starts at position 9, "Alt". The bar itself belongs to neither.
  nombre = segunda_forma ? nombre.SubString(barra + 1, nombre.strlen()) : nombre.SubString(0, barra);
}

// Removes each ampersand, including doubled ones, so "A&&B" becomes "AB". Working byte by byte
// suits the CP1252 names, where one byte is one character.
void Quita_Ampersands(DString& nombre) {
  DString limpio;
  for (const char* p = nombre.c_str(); *p; ++p)
    if (*p != '&') limpio += *p;
  // The result is assigned only after the loop, because p walks the buffer of nombre and changing
  // that text earlier could leave p dangling.
  nombre = limpio;
}

}  // namespace

// Membership is decided by kConocidos alone, apart from the names, kinds and widths. A new
// built-in code must be added there as well as to the other tables.
bool Campo_Conocido(TEnumCampo codigo) {
  // Both ends count: 27 and 29 are known, but 28 falls between the first two ranges and is not.
  for (const TRango& r : kConocidos)
    if (codigo >= r.desde && codigo <= r.hasta) return true;
  // Negative codes end here, and so do registered ones, since the highest range stops at 2609.
  return false;
}

// Built-in codes are answered by one array read without a lock; registered codes go to the shared
// register, which takes its lock for each question.
TEnumTipoMagnitudes Tipo_Unidad_Campo(TEnumCampo codigo) {
  // This has to come before the array is indexed, because the array ends just below the first
  // registered code. The kind is asked afresh each time, as registering the same name again may
  // change it.
  if (codigo >= CAMPO_PRIMER_REGISTRADO) return Tipo_Magnitud_Registrado(codigo);
  // The kinds by code, made once from the ranges (the first range that
  // holds a code gives its kind): readers ask for every field of every
  // point.
  static const std::array<uint8_t, CAMPO_PRIMER_REGISTRADO> tabla = [] {
    // The empty braces set each element to 0, which is what a code outside the ranges must read.
    // Without them the gaps would hold indeterminate values.
    std::array<uint8_t, CAMPO_PRIMER_REGISTRADO> t{};
    // Walks the ranges from last to first, so that an earlier range overwrites a later one. Given
    // {10, 10, 4} followed by {8, 12, 2}, codes 8 to 12 first get 2 and then 10 gets 4. The test
    // precedes the decrement because i is unsigned: a loop on i >= 0 would never end.
    for (size_t i = std::size(kTipos); i-- > 0;) {
      const TRangoValor& r = kTipos[i];
      // The upper end is included. The array's index operator makes no bounds check, so each range
      // in kTipos must stay between 0 and CAMPO_PRIMER_REGISTRADO - 1.
      for (int c = r.desde; c <= r.hasta; ++c) t[static_cast<size_t>(c)] = static_cast<uint8_t>(r.valor);
    }
    // The lambda is called on the spot to initialise a local static. The language runs that once,
    // and threads arriving meanwhile wait for it to finish; afterwards the array is only read.
    return t;
  }();
  static_assert(MAG_NINGUNA == 0, "codes outside every range read 0");
  // A negative code converted to size_t would become a huge index, so it is answered before the
  // conversion. Together with the first test this leaves only valid indexes for the read below.
  if (codigo < 0) return MAG_NINGUNA;
  // Code 44 lies in {43, 44, 2} and reads 2; code 45 lies in no range and reads 0.
  return tabla[static_cast<size_t>(codigo)];
}

// Goes from code to kind to the default unit of that kind, so fields of one kind change unit
// together. Registered fields take the same path through the kind they were registered with.
TEnumUnidades Unidad_Campo(TEnumCampo codigo) {
  // Only the unit is fixed here: kTipos still gives 828 kind 15, the same as 601 and 607, whose
  // unit comes from the default.
  if (codigo == 828) return 101;  // minutes, whatever the durations' unit
  return Unidades().Unidad_Por_Defecto(Tipo_Unidad_Campo(codigo));
}

// The name depends on the kind alone, so codes 3 and 4, both of kind 3, share one unit name.
const char* Nombre_Unidad_Campo(TEnumCampo codigo) { return Unidades().Nombre_Unidad_Mag(Tipo_Unidad_Campo(codigo)); }

// Does not ask whether the code is known: a code missing from kAnchos gets the common width,
// registered fields included. Code 133 gives 180 and code 3 gives 50.
int Ancho_Campo(TEnumCampo codigo) {
  const TCodigoValor* a = Busca_Codigo(kAnchos, codigo);
  return a ? a->valor : 50;
}

// Sources are tried in turn until the text is no longer empty. The test is on the text and not on
// the table row, so a blank language line also passes on to the next source. Whichever source
// answers, the same two clean-up steps follow.
void Nombre_Campo(TEnumCampo codigo, DString& nombre, bool segunda_forma) {
  // The caller's string may hold an earlier name; left in place, it would pass the emptiness tests
  // below and be returned for a code that has no name.
  nombre.Vacia();
  if (codigo == 1 || codigo == 2) {
    // Codes 1 and 2 read the same language lines as 34 and 35, and the suffix is what tells them
    // apart. It also makes the text non-empty, so the later sources are skipped.
    Texto_Linea(kLineas, codigo, nombre);
    nombre += " (UTC)";
  } else if (const TCodigoTexto* fijo = Busca_Codigo(kNombresFijos, codigo)) {
    nombre = fijo->texto;
  }
  if (nombre.IsEmpty()) Texto_Linea(kLineas, codigo, nombre);
  // Asked only when the built-in sources gave nothing, so the register's lock is not taken for an
  // ordinary name. The register returns a copy, which remains valid after the lock is released.
  // Codes that are not registered return an empty text.
  if (nombre.IsEmpty()) nombre = Nombre_Display_Registrado(codigo);
  if (nombre.IsEmpty()) nombre = "Error";
  // Either order of these two steps gives the same result, since one touches only ampersands and
  // the other only cuts at the bar.
  Quita_Ampersands(nombre);
  Elige_Forma(nombre, segunda_forma);
}

// The two tables of short names come first because their texts replace, rather than shorten, the
// display name. A code in neither table falls through to Nombre_Campo.
void Abreviacion_Campo(TEnumCampo codigo, DString& nombre) {
  // A match counts whatever its text is: code 0 has a single space, which is returned as a blank
  // label instead of its display name.
  if (const TCodigoTexto* fijo = Busca_Codigo(kAbreviacionesFijas, codigo)) {
    nombre = fijo->texto;
    return;
  }
  if (Texto_Linea(kAbreviacionesLinea, codigo, nombre)) return;
  // When the display name has no bar, the short name equals the full one: code 61 gives "Potencia"
  // for both.
  Nombre_Campo(codigo, nombre, true);
}

// The whole string is compared, so the caller must pass the three letters already cut out and
// terminated. A pointer into a run such as "VARIAS" matches nothing.
TEnumCampo Campo_de_Sensor(const char* sensor) {
  // strcmp must not be given a null pointer, so null is answered as an unknown sensor.
  if (!sensor) return -1;
  for (const auto& s : kSensores)
    if (std::strcmp(s.sensor, sensor) == 0) return s.codigo;
  return -1;
}

// Not an exact inverse of Campo_de_Sensor: "HDM" is read as 16, and 16 is written as "HDT".
// Reading back the "XXX" of an unlisted field gives -1.
void Sensor_de_Campo(TEnumCampo codigo, DString& sensor) {
  // The table's struct has no name, so auto is needed to hold the pointer, which is null for an
  // unlisted code.
  const auto* s = Busca_Codigo(kSensoresEscritos, codigo);
  sensor = s ? s->sensor : "XXX";
}
