// The engine's settings object: every persistent option of the engine as a
// typed settings variable (base/Configuracion.hpp), read from the settings
// store when the object is built and written through on change. Each
// variable is bound to its section and key of the store; a few are memory
// only (marked so) and start from their default at every start.
//
// One instance, config_global, is built first of all the engine's global
// objects (document/Globales.cpp) when the library loads, and lives until it
// unloads. Building it fixes the executable folder against which every data
// file is placed (TStringNomFitx::Set_Path_Exe) from "Path_EXE".
//
// This header depends on foundation folders only, so any layer may read the
// settings.
#pragma once

#include "base/ConfigRecent.hpp"
#include "base/Configuracion.hpp"
#include "base/FontConfig.hpp"
#include "base/TempsConfig.hpp"
#include "services/ConfigListas.hpp"
#include "services/ConfigPuertos.hpp"
#include "platform/Export.hpp"

class KT_API TConfig : public TConfiguracion {
public:
  TConfig();
  ~TConfig() override;

  // Turns the folder settings that still hold "." into real folders, made
  // when missing: the symbol folders and the temporary folder under the
  // executable folder, the track, waypoint and route folders in
  // "<documents>\vanto-data"; fills an empty map-folder list with the
  // storage cards and "<documents>\maps"; the elevation-model folder becomes
  // the first map folder. Called once by engine start-up.
  void Crea_Carpetas();

  // --- section "General" ---
  TstringConfig Path_EXE;  // the application's executable path
  TintConfig num_idioma;  // the language number
  TboolConfig Scan_Trks_Wpts_Rtes;

  // --- section "Files" ---
  TConfigRecent Recent_Datums;
  TConfigRecent Recent_Cities;
  TConfigRecentFiles Recent;
  TConfigRecent Recent_Url_Maps;
  TConfigRecent Recent_Maps;
  TConfigRecent Recent_Tracks;
  TConfigRecent Recent_Wpts;
  TConfigRecent Recent_Rtes;
  TConfigRecent Recent_Dems;
  TConfigRecent Favorites_Files;

  // --- section "Balizas" ---
  TFontConfig Fuente_Balizas;  // key "Fuente"
  TintConfig Color;
  TintConfig Color_Fondo;
  TboolConfig Texto_Transp;
  TstringConfig Simbolo;
  TintConfig TextPos;
  TintConfig PresentationMode;
  TintConfig Mode_Sending_Names;
  TboolConfig Multiples_WaypointFiles;
  TintConfig Circle_Color;
  TintConfig Circle_Thinkness;
  TboolConfig Draw_Circle;
  TstringConfig Default_Wpt_Name;

  // --- section "Graficas" ---
  TFontConfig Fuente_Graficas;  // key "Fuente"
  TintConfig Estilo;
  TboolConfig Autosize;
  TintConfig ParamX_Graficas;
  TintConfig Background;
  TintConfig Background2;
  TintConfig IgnorarDia;
  TboolConfig CamposExtra;
  TboolConfig Leyenda;
  TboolConfig Gradient;
  TboolConfig ActivaBackImage;
  TstringConfig BackImage;

  // --- section "Campos": field lists are data-field numbers, each followed
  // by a comma ---
  TintConfig Colorear;
  TintConfig ModoAutomatico;
  TstringConfig Graficas;
  TstringConfig Campos_Hint_Track;
  TstringConfig Campos_Lista_Tracks;
  TstringConfig Campos_Lista_Tramos;
  TstringConfig Campos_Lista_Waypoints;

  // --- section "Mapa" ---
  TboolConfig Pintar_RecuadrosMapas;
  TintConfig Num_Max_Mapas;  // largest number of open maps
  TboolConfig Dems_as_Maps;
  TboolConfig Pintar_en_BitmapBase;
  TstringConfig Index_Map;
  TintConfig Num_Total_Maps;
  TintConfig Maximum_MegaRAM_for_Maps;
  TintConfig Maximum_MegaRAM_Cache_Maps_v25;  // megabytes of raster cell cache
  TintConfig Num_Map_Download;
  TfloatConfig Resolucion_Pant_mmPIX;  // millimetres per screen pixel
  TDifTempsConfig Scan_forMaps_Interval;
  TTempsConfig LastTime_Scan_forMaps;
  TboolConfig Scan_forMaps_NextTime;

  // --- section "Colores" ---
  TintConfig Color_Rutas;  // key "Rutas"; colours: red in the low byte
  TintConfig Color_Marco_Mapas;
  TintConfig Color_Fondo_Mapa;
  TintConfig Color_Track_Suelo;
  TstringConfig Basic_Colors;

  // --- section "Windows" ---
  TboolConfig Ver_Hints_Mapa;
  TboolConfig Mostrar_Aviso_Comm;
  TboolConfig Mostrar_Aviso_Cerrar;
  TFontConfig Form_Font;
  TboolConfig Ejecutar_Maximizada;
  TboolConfig Ejecutar_PantallaCompleta;
  TboolConfig Cargar_Ultimos_Objetos;
  TboolConfig Cargar_Mapa_Unico;
  TintConfig Last_Open_Format;
  TboolConfig Vision_Nocturna;
  TboolConfig Vision_Nocturna_Auto;
  TboolConfig Extra_Toolbar;
  TintConfig VantoQuivet_Page;
  TboolConfig WinPolivalenteVisible;

  // --- section "Video" ---
  TintConfig Capturadora_Video;
  TintConfig Capturadora_Audio;
  TintConfig Canal_capturadora_Audio;
  TstringConfig Modo_compresion;
  TstringConfig Tipo_compresion;
  TfloatConfig Calidad_video;
  TintConfig Codec_video;
  TintConfig Codec_audio;
  TintConfig Frame_rate;
  TboolConfig reproductor_defecto;

  // --- section "Coordenadas" ---
  TintConfig Datum;  // the configured datum
  TintConfig Sistema;  // coordinate system shown
  TintConfig Sistema_Guardar;  // coordinate system written to files
  TintConfig Modo_Grados_Min_Seg;
  TintConfig Precision_Display;
  TstringConfig Default_Projection;

  // --- section "Directorios" ---
  TstringConfig Vuelos;  // track folder
  TstringConfig Balizas;  // waypoint folder
  TstringConfig Rutas;  // route folder
  TstringConfig Perfiles;
  TstringConfig IconsPlay;
  TstringConfig Relieves;  // elevation-model folder
  TstringConfig Temporal;  // temporary folder
  TstringConfig Vuelos_moving_map;
  TstringConfig Fotos;
  TstringConfig dir_icons__movingmap_2;
  TstringConfig IconosBalizas_Tot_2;
  TstringConfig IconosBalizas_Combo_2;
  TintConfig num_temp;
  TConfigDirMapas Dir_Mapas;  // the map folders, stored in "Maps2"
  TstringConfig Dir_Mapas_Marcos;
  TstringConfig CacheWebMaps;
  TintConfig MaxCacheWebMaps;
  TboolConfig use_cache_webmaps;

  // --- section "TiempoReal" ---
  TintConfig Intervalo_Grabacion;
  TintConfig Pixels_Linea_Proa;
  TfloatConfig Radio_Anillo_Variable;
  TfloatConfig Radio_Anillo_Fijo;
  TstringConfig Nom_Track_MovingMap;
  TstringConfig Nom_Bitmap_MovingMap;
  TboolConfig GravarTrack_MovingMap;
  TboolConfig TrackUp_MovingMap;
  TintConfig CambioMapa_MovingMap;
  TboolConfig Usar_Anillo_Variable;
  TintConfig CenterMode_MovingMap;
  TintConfig Autozoom_MovingMap;
  TfloatConfig Espesor_m_Track_MovingMap;
  TboolConfig Voice_Message_GPS_Connect;
  TstringConfig Campos_Status_MovingMap;
  TstringConfig Campos_Status_MovingMap2__Zefro;
  TstringConfig Campos_Status_MovingMap2_Tundo;
  TintConfig ViewTrackRecordingPoints;
  TboolConfig View_Wind_Arrow;
  TstringConfig Campos_Lista_MultiMovingMap;
  TstringConfig Campos_Lista_MultiMovingMapHist__;
  TintConfig Campo_Ordenar_ListaMovingMap;
  TboolConfig Sentido_Ordenar_ListaMovingMap;
  TstringConfig Campos_MovingMap_Video;
  TintConfig Modo_Intervalo_Grabacion;
  TfloatConfig Intervalo_Grabacion_Dist;
  TboolConfig Avisar_Apend_Track;
  TintConfig Numero_Anillos_Variable;
  TboolConfig Mostrar_Radio_Giro;
  TboolConfig Mostrar_Vectores_Vel_Accel;
  TboolConfig Usar_Anillo_Fijo;
  TboolConfig Usar_Paralelas_Proa;
  TintConfig Espesor__Track_Movingmap;
  TintConfig ColorInicial__Movingmap;
  TfloatConfig Prop_Desplazar_Movingmap;
  TintConfig Tipo_Simulador_Movingmap;
  TfloatConfig Velocidad_Simulador;
  TstringConfig Nombre_Fitx_Alarma;
  TstringConfig Comanda_NMEA_MovingMap;
  TboolConfig Prohibir_Hibernar;
  TintConfig Num_Mensajes_NMEA_Error;
  TstringConfig Track_Default_Simulador;
  TboolConfig Usar_Linea_Proa;
  TboolConfig Usar_MultiColor_MovingMap;
  TboolConfig Elastic_Line;
  TboolConfig Always_Mobile_List;
  TfloatConfig Cursor_Size;
  TboolConfig Mark_Home_WPT;
  TintConfig OffRoadOnRoadMode;
  TstringConfig LastGPSPosition;
  TboolConfig Use_GPS_bearing;
  TintConfig Color_Lineas_Aux_MovingMap;
  TintConfig Color_Lineas_Aux_MovingMap_Invert;
  TintConfig Grosor_Lineas_Aux_MovingMap;
  TfloatConfig Total_Odometer;
  TboolConfig Use_Checksum_NMEA;
  TintConfig Modo_Pintar_Track_MovingMap;
  TfloatConfig Tiempo_Cola_Track_Movingmap;
  TintConfig Select_Pintar_Track_MovingMap;
  TDifTempsConfig Animacion_Retardada;
  TintConfig Tout_Reabrir_Puerto;

  // --- section "Zonas" ---
  TintConfig Tipo_Relleno;
  TintConfig Color_Extremo;
  TintConfig Color_Relleno;

  // --- section "Tracks" ---
  TfloatConfig Stopped_Points_Speed;
  TintConfig Altitude_Mode_Baro_GPS;
  TintConfig Default_Track_Format;
  TintConfig Default_Naming_Track;
  TstringConfig Default_IGC_Name;
  TfloatConfig Guilty_Triangle_Percent;
  TboolConfig Use_Flight_for_Track;
  TboolConfig ShowWindArrows;
  TboolConfig Ignore_Error_Points2;
  TboolConfig Draw_ThinLine_Between;
  TboolConfig Draw_Centrip_Force;
  TboolConfig Draw_LandAltitude_Graph;
  TfloatConfig Minimum_Altitude_Thermal;
  TfloatConfig Minumum_Altitude_Acumulation;
  TintConfig Modo_Pintar_Puntos_Track;
  TstringConfig Default_Polar;

  // --- section "Fotos" ---
  TboolConfig Pinta_thumbnail;
  TboolConfig Pinta_Nom_Fotos;
  TboolConfig Abre_Subdirectorios_Fotos;
  TintConfig Thumbnail;
  TboolConfig Visualizar_Fotos_tiempo;
  TintConfig Segundos_Visualizar_Foto;
  TboolConfig Pausar_Animacion_Fotos;

  // --- section "Units" ---
  // the user's unit of each kind: offset within the kind's family of units,
  // -1 = the kind's default unit
  TintConfig Unidad_Distancia;
  TintConfig Unidad_Anillo;
  TintConfig Unidad_Velocidad;
  TintConfig Unidad_Alturas;
  TintConfig Unidad_Vario;
  TintConfig Unidad_Temperatura;
  TintConfig Unidad_Aceleracion;
  TintConfig Unidad_Escala_Mapa;
  TintConfig Unidad_Area;
  TintConfig Unidad_Energia;

  // --- section "_Default" ---
  TstringConfig Defecto_Nombre_Despegue;
  TstringConfig Defecto_Nombre_Piloto;
  TstringConfig Defecto_Glider_Type;
  TfloatConfig Masa_Objeto;
  TstringConfig Default_glider_id;
  TstringConfig Default_competition_id;
  TstringConfig Default_competition_class;
  TTempsConfig Default_Birth_Date;

  // --- section "Rutas" ---
  TintConfig Algoritmo_Rutas;
  TfloatConfig Radio_Default_Balizas_Ruta;
  TstringConfig Simbolo_WP_Ruta;
  TintConfig Algorithm_Shortest_Route;
  TintConfig Params_Shortest_Route;

  // --- section "Com" ---
  TConfigPuertos Puertos;  // the port records
  TboolConfig Comm_Fast_Garmin;
  TintConfig Comm_Timeout_Chars2;
  TintConfig Comm_Timeout_Garmin;
  TintConfig Comm_NNEA_Timeout;
  TboolConfig Fix_Competino_Bug_114;
  TfloatConfig Comm_GPS_time_difference;
  TintConfig Comm_TimeWait_Galileo;
  TboolConfig Comm_Register_All;
  TboolConfig Shutdown_GPS_at_end;
  TintConfig Last_Autodetect_Protocol;
  TstringConfig Id_bluetooth;
  TstringConfig Id_bluetooth_uuid;
  TintConfig Id_bluetooth_class;
  TintConfig Id_bluetooth_port;

  // --- section "Vistas" ---
  TboolConfig Ver_Vista_Lupa;
  TboolConfig Ver_Arbol;
  TboolConfig Map_Scale_Roler;
  TboolConfig Ver_Mapa_Miniatura;
  TintConfig Pos_X_Mapa_Miniatura;
  TintConfig Pos_Y_Mapa_Miniatura;
  TintConfig Pos_Y_Lupa;
  TintConfig Pos_X_Lupa;
  TboolConfig View_Old_Buttons;
  TboolConfig Vertical_Position;
  TboolConfig Centrar_Mapas;
  TboolConfig Centrar_Tracks;
  TboolConfig Centrar_Waypoints;
  TboolConfig View_Scrolls;
  TboolConfig Use_Cursor_Arrows;
  TboolConfig Continuous_Zoom;
  TintConfig Volumen;

  // --- section "Bitmaps" ---
  TboolConfig Cache_ECW;
  TintConfig Max_ECW_Cache;  // handed to the ECW library at start-up when not negative

  // --- section "DEM" ---
  TboolConfig Pinter_Recuadros_DEM;
  TboolConfig Pintar_Grid_Todo__DEM;
  TfloatConfig Salto_Color_Todo_DEM;
  TboolConfig Sombreado_Todo_DEM;
  TfloatConfig Salto_Curvas_Nivel_DEM;
  TintConfig DEM_Max_Size_Filtering;
  TboolConfig Pintar_Curvas_Nivel_DEM;

  // --- section "Marcas" ---
  TfloatConfig Proporcion_Nivel_Zoom;

  // --- section "Internet" ---
  TboolConfig Local_Emulation;
  TintConfig Connection;
  TintConfig Activate_Broadcast;  // key "Activate Broadcast" (with a blank)

  // --- section "Registro" ---
  TboolConfig Show_Disclaimer;

  // --- section "AutoOpen" ---
  TstringConfig Tracks;
  TstringConfig Marcas;
  TstringConfig Mapas;
  TboolConfig Simple_File_Mode;

  // --- section "Navigation" ---
  TintConfig Short_Distance_Algorithm;

  // --- section "GPRS" ---
  TboolConfig GPRS_Sending_Enabled;  // memory only
  TstringConfig GPRS_Sending_Host;  // memory only
  TintConfig GPRS_Sending_Port;
  TintConfig GPRS_Sending_Timing;
  TstringConfig GPRS_Sending_Id;
  TstringConfig GPRS_Web_Host;  // memory only
  TintConfig GPRS_Sending_PointsPerPacket;
  TstringConfig GPRS_User_Name;
  // Kept only in the settings store (mode 0600); never written to the log.
  TstringConfig GPRS_User_Password;
  TintConfig GPRS_Last_Time;
  TstringConfig GPRS_Sending_Nick;
  TstringConfig GPRS_Sending_Email;
  TboolConfig GPRS_Sending_Config_Ok;
  TintConfig GPRS_Kbyte_reconnect;
  TintConfig GPRS_Envia_por_web;
  TintConfig GPRS_parameter;
  // Host of the position-report server (both report hosts are taken from it
  // at every start); empty: none known.
  TstringConfig GPRS_Report_Host;
  // The account the live-tracking broadcast channels log in with (user and
  // identifier texts); empty: none.
  TstringConfig GPRS_Broadcast_User;
  TstringConfig GPRS_Broadcast_Id;
  // Scheme and host of the broadcast service whose channel list the view
  // downloads ("https://host" or "http://host:port"); empty: none, and the
  // download fails.
  TstringConfig GPRS_Broadcast_Host;

  // Not settings: cleared at every start.
  bool Ver_Balizas_Siempre;  // draw every waypoint at every zoom level
  bool Log_NMEA;             // log every block the serial drivers receive

private:
  void Finaliza_Construccion();
  void Crea_Carpetas_Pasos(int& paso);
};

// The settings store name, and the engine's settings object
// (document/Globales.cpp).
extern KT_API DString Nombre_Almacen_Config;
extern KT_API TConfig config_global;
