// Linked files: link lines both ways, look-ups by kind and extension,
// locating a moved file beside its owner, the linked file as an element.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/Contenedor.hpp"
#include "base/ValCampo.hpp"
#include "services/VectorComandas.hpp"
#include "platform/Paths.hpp"

namespace {

// Names handed to elements and containers must be in the program's internal path form, while
// TempDir, ReadFile, WriteFile and stat work with system paths. Mixing the two would make the
// look-ups miss files that exist.
std::string Interna(const std::string& system) { return kt_platform::FromSystemPath(system); }

std::vector<int> Ids(const TVectorComandas& c) {
  std::vector<int> v;
  for (int i = 0; i < c.Numero(); ++i) v.push_back(c[i].id);
  return v;
}

// An entry with kind 0 and no description is written short, as name,0. The others get
// name,1,kind,number,description, and an empty description still leaves its comma:
// "plain.txt,1,6,4,". The capital form changes only the leading letter.
TEST(Contenedor, LinkLinesWritten) {
  TContenedor c(nullptr);
  c.Anyade("sound.wav", "", 0);
  c.Anyade("photo.jpg", "Photo", 2);
  c.Anyade("plain.txt", "", 6)->numero = 4;
  DString small, capital;
  c.Graba_Lineas(small, false);
  c.Graba_Lineas(capital, true);
  EXPECT_STREQ(small.c_str(), "a sound.wav,0\r\na photo.jpg,1,2,0,Photo\r\na plain.txt,1,6,4,\r\n");
  EXPECT_STREQ(capital.c_str(), "A sound.wav,0\r\nA photo.jpg,1,2,0,Photo\r\nA plain.txt,1,6,4,\r\n");
  DString igc_punto, igc_tramo;
  c.Graba_Lineas_IGC(igc_punto, false);
  c.Graba_Lineas_IGC(igc_tramo, true);
  // IGC records are separated by line ends, with none after the last, unlike the lines of
  // Graba_Lineas, which each end in one.
  EXPECT_STREQ(igc_punto.c_str(),
               "LXQK     TRAsound.wav,0\r\nLXQK     TRAphoto.jpg,1,2,0,Photo\r\nLXQK     TRAplain.txt,1,6,4,");
  // strstr answers a position here, so 0 means the text begins with the segment record.
  EXPECT_EQ(igc_tramo.strstr("LXQK     TTAsound.wav,0\r\n"), 0);
}

// Each line end character becomes one blank, so "\r\n" turns into two. Left as it was, the rest of
// the description would begin a line of its own in the file, and a reader could take it for
// another record.
TEST(Contenedor, LineBreaksInANameOrDescriptionStayInTheirLine) {
  TContenedor c(nullptr);
  c.Anyade("a.jpg", "two\r\nT  A 1 2", 2);
  DString t;
  c.Graba_Lineas(t, false);
  EXPECT_STREQ(t.c_str(), "a a.jpg,1,2,0,two  T  A 1 2\r\n");
}

// Values are read by position after empty parts are dropped: in "a x.avi,1,,7,2,Film" the 7 moves
// up to be the kind and 2 the number. A second value of 0 ends the reading, so the "2,3,z" after
// it is ignored. Values missing at the end stay 0 or empty.
TEST(Contenedor, LinkLineTable) {
  struct Caso {
    const char* legend;
    const char* linea;
    bool ok;
    const char* nombre;
    int tipo, numero;
    const char* descripcion;
  } casos[] = {
      {"full small form", "a photo.jpg,1,2,0,Photo", true, "photo.jpg", 2, 0, "Photo"},
      {"no kind", "a photo.jpg,0", true, "photo.jpg", 0, 0, ""},
      {"capital form", "A leg.htm,1,6,3,Leg", true, "leg.htm", 6, 3, "Leg"},
      {"IGC point record", "LXQK     TRAa.jpg,1,2,5,Pic", true, "a.jpg", 2, 5, "Pic"},
      {"IGC segment record", "LXQK     TTAb.wav,0", true, "b.wav", 0, 0, ""},
      {"old IGC key", "LKARTOVELTRAc.bmp,1,8,0,", true, "c.bmp", 8, 0, ""},
      {"name trimmed, line end removed", "a   spaced name.jpg  ,1,2,0,D\r\n", true, "spaced name.jpg", 2, 0, "D"},
      {"empty parts dropped: later values move forward", "a x.avi,1,,7,2,Film", true, "x.avi", 7, 2, "Film"},
      {"second value 0: the rest ignored", "a y.jpg,0,2,3,z", true, "y.jpg", 0, 0, ""},
      {"missing trailing values", "a z.jpg,1,2", true, "z.jpg", 2, 0, ""},
      {"a program is only a name", "a calc.exe,1,4,0,Calculator", true, "calc.exe", 4, 0, "Calculator"},
      {"x and a blank is not a link line", "x photo.jpg,1,2,0,Photo", false, "", 0, 0, ""},
      {"no blank after a", "aphoto.jpg,0", false, "", 0, 0, ""},
      {"no name", "a ", false, "", 0, 0, ""},
      {"only commas", "a ,,,", false, "", 0, 0, ""},
      {"empty", "", false, "", 0, 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TContenedor cont(nullptr);
    EXPECT_EQ(cont.Lee_Linea(DString(c.linea)), c.ok);
    // A refused line must leave no half-filled entry behind. This has to be an ASSERT because
    // cont[0] is read below.
    ASSERT_EQ(cont.Numero(), c.ok ? 1 : 0);
    if (!c.ok) continue;
    EXPECT_STREQ(cont[0].nombre.c_str(), c.nombre);
    EXPECT_EQ(cont[0].tipo_fichero, c.tipo);
    EXPECT_EQ(cont[0].numero, c.numero);
    EXPECT_STREQ(cont[0].descripcion.c_str(), c.descripcion);
    // Each entry keeps a pointer to the container that holds it.
    EXPECT_EQ(cont[0].contenedor, &cont);
  }
}

// Stricter than Lee_Linea, which also takes the capital form and the IGC records. The two refused
// lines add nothing, so the accepted one is the only entry.
TEST(Contenedor, SmallFormReaderTakesOnlyA) {
  TContenedor c(nullptr);
  EXPECT_FALSE(c.Lee_Linea_a(DString("A x.jpg,0")));
  EXPECT_FALSE(c.Lee_Linea_a(DString("LXQK     TRAx.jpg,0")));
  EXPECT_TRUE(c.Lee_Linea_a(DString("a x.jpg,1,2,0,X")));
  ASSERT_EQ(c.Numero(), 1);
  EXPECT_EQ(c[0].tipo_fichero, 2);
}

// Covers both written forms, the full one with kind and description and the short one. Each line
// must be accepted by Lee_Linea after the text is split at its line ends.
TEST(Contenedor, WrittenLinesReadBack) {
  TContenedor a(nullptr);
  a.Anyade("photo.jpg", "Photo", 2);
  a.Anyade("sound.wav", "", 0);
  DString t;
  a.Graba_Lineas(t, false);
  Vector<DString> lineas(4, 4);
  t.Separa_En_Palabras("\r\n", lineas, -1, false);
  TContenedor b(nullptr);
  for (int i = 0; i < lineas.Numero(); i++) EXPECT_TRUE(b.Lee_Linea(lineas[i]));
  ASSERT_EQ(b.Numero(), 2);
  EXPECT_STREQ(b[0].descripcion.c_str(), "Photo");
  EXPECT_EQ(b[0].tipo_fichero, 2);
  EXPECT_STREQ(b[1].nombre.c_str(), "sound.wav");
}

TEST(Contenedor, ShortLinesIntoAFile) {
  kt_test::TempDir dir;
  TContenedor c(nullptr);
  c.Anyade("photo.jpg", "Photo", 2);
  c.Anyade("sound.wav", "", 1);
  {
    // The inner block destroys f before the file is read back below, so the check does not run
    // while the file is still open for writing.
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(TStringNomFitx(Interna(dir.file("links.txt")).c_str()), FQ_WRITE | FQ_TEXT));
    c.Graba_Lineas_Fichero(f);
  }
  // This writer always uses the short form. The description and the kinds 2 and 1 are not written
  // and cannot be recovered from the file.
  EXPECT_EQ(kt_test::ReadFile(dir.file("links.txt")), "a photo.jpg,0\r\na sound.wav,0\r\n");
}

// Gives each test a folder of its own with two real files, photo.jpg and other.png, because the
// look-up under test checks the disk. The owners' own files are not created; their names matter
// only for the folder they point to.
class ContenedorEnCarpeta : public testing::Test {
protected:
  void SetUp() override {
    kt_test::WriteFile(dir_.file("photo.jpg"), "jpg");
    kt_test::WriteFile(dir_.file("other.png"), "png");
  }
  std::string Interna_De(const char* nombre) { return Interna(dir_.file(nombre)); }

  kt_test::TempDir dir_;
};

// When the name as written is not found, its last part is tried in the folder of the owner's file:
// "C:\\Users\\me\\photo.jpg" is looked up as photo.jpg beside waypoints.wpt. An owner without a
// name passes the question to its parent. If that fails too, or there is no owner, the name stays
// as read.
TEST_F(ContenedorEnCarpeta, MissingFileFoundBesideItsOwner) {
  TElementoGPS fichero(TIPO_BALIZAS, nullptr);
  fichero.nombre = Interna_De("waypoints.wpt").c_str();
  TElementoGPS baliza(TIPO_BALIZA, &fichero);  // a waypoint has no name of its own
  struct Caso {
    const char* legend;
    TElementoGPS* propietario;
    const char* linea;
    std::string esperado;
  } casos[] = {
      {"relative name beside the owner's file", &fichero, "a photo.jpg,0", Interna_De("photo.jpg")},
      {"absolute name from another machine", &fichero, "a C:\\Users\\me\\photo.jpg,0", Interna_De("photo.jpg")},
      {"owner without a name: its parent's file", &baliza, "a other.png,0", Interna_De("other.png")},
      {"not there either: the name stays", &fichero, "a missing.jpg,0", "missing.jpg"},
      {"no owner: the name stays", nullptr, "a photo.jpg,0", "photo.jpg"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TContenedor cont(c.propietario);
    ASSERT_TRUE(cont.Lee_Linea(DString(c.linea)));
    EXPECT_STREQ(cont[0].nombre.c_str(), c.esperado.c_str());
  }
}

// A name that exists as written is kept, even though the owner's file lies in another folder. The
// look-up beside the owner is only a second try.
TEST_F(ContenedorEnCarpeta, ExistingNameKept) {
  TElementoGPS otro(TIPO_BALIZAS, nullptr);
  otro.nombre = "\\elsewhere\\w.wpt";
  TContenedor cont(&otro);
  const std::string completo = Interna_De("photo.jpg");
  ASSERT_TRUE(cont.Lee_Linea(DString(("a " + completo + ",0").c_str())));
  EXPECT_STREQ(cont[0].nombre.c_str(), completo.c_str());
}

// Reading, searching, describing and copying a link treat a program as a plain name. The test goes
// through these calls and then looks for the mark the program would have left.
TEST_F(ContenedorEnCarpeta, LinkedProgramsAreNeverRun) {
  // A program that leaves a mark when it runs.
  const std::string marca = dir_.file("ran");
  const std::string prog = dir_.file("prog.exe");
  kt_test::WriteFile(prog, "#!/bin/sh\ntouch '" + marca + "'\n");
  // Made executable so that a missing mark cannot be put down to a lack of permission.
  chmod(prog.c_str(), 0755);
  TElementoGPS fichero(TIPO_BALIZAS, nullptr);
  fichero.nombre = Interna_De("w.wpt").c_str();
  TContenedor c(&fichero);
  ASSERT_TRUE(c.Lee_Linea(DString("a prog.exe,1,4,0,Run me")));
  EXPECT_NE(c.Busca_Tipo(FITX_PROGRAMA), nullptr);
  EXPECT_FALSE(c.Filtro_Tipo(FITX_PROGRAMA).is_null());
  c.Nombre_Fitx_Tipo(5);
  DString d;
  c.Descripcion(d);
  c[0].Nom__Elemento(d);
  TValCampo v;
  c[0].Retorna_Val_Campo_Global(CAMPOFITX_NOMBRE, v, false, false);
  TContenedor copia(&fichero);
  copia = c;
  EXPECT_EQ(kt_test::ReadFile(marca), "");
  // touch leaves an empty file, so the empty text above would look the same after a run. Only a
  // failing stat shows that the mark was never made.
  struct stat st;
  EXPECT_NE(stat(marca.c_str(), &st), 0);
}

// Both entries have kind 0, so the image is recognised by its extension, whatever its case.
TEST(Contenedor, ImageFoundByItsExtension) {
  TContenedor c(nullptr);
  c.Anyade("a.txt", "", 0);
  c.Anyade("b.PNG", "", 0);
  ASSERT_NE(c.Busca_Tipo(FITX_IMAGEN), nullptr);
  EXPECT_STREQ(c.Busca_Tipo(FITX_IMAGEN)->nombre.c_str(), "b.PNG");
}

// One set of files serves all the look-ups. c.bmp has kind 3 and the others kind 0, which is what
// separates a search by kind from one by extension.
TEST(Contenedor, ChoosingAFile) {
  TContenedor c(nullptr);
  c.Anyade("a.txt", "", 0);
  c.Anyade("b.PNG", "", 0);
  c.Anyade("c.bmp", "", 3);
  c.Anyade("d.Wav", "", 0);
  c.Anyade("e.bmp", "", 0);
  c.Anyade("f.mpg", "", 0);
  EXPECT_STREQ(c.Busca_Tipo(FITX_IMAGEN)->nombre.c_str(), "c.bmp");  // bmp comes before png in the list
  EXPECT_STREQ(c.Busca_Tipo(FITX_TIPO_3)->nombre.c_str(), "c.bmp");  // by kind
  EXPECT_STREQ(c.Busca_Tipo(FITX_BITMAP)->nombre.c_str(), "e.bmp");  // bmp whose kind is not 3
  EXPECT_STREQ(c.Busca_Tipo(FITX_SONIDO)->nombre.c_str(), "d.Wav");
  EXPECT_STREQ(c.Busca_Tipo(FITX_VIDEO)->nombre.c_str(), "f.mpg");
  EXPECT_EQ(c.Busca_Tipo(FITX_DOCUMENTO), nullptr);  // no extension fallback for documents
  EXPECT_EQ(c.Busca_Tipo(FITX_MODELO_3D), nullptr);
  // The first extension of the list that any file has wins.
  EXPECT_STREQ(c.Busca_Extensiones("jpg;bmp;gif;png")->nombre.c_str(), "c.bmp");
  // The order of the extension list decides, not the order of the files: "png;bmp" finds b.PNG,
  // while the list above, with bmp before png, finds c.bmp.
  EXPECT_STREQ(c.Nombre_Fitx_Extensiones("png;bmp").c_str(), "b.PNG");
  EXPECT_TRUE(c.Nombre_Fitx_Extensiones("doc").is_null());
  EXPECT_STREQ(c.Filtro_Tipo(FITX_SONIDO).c_str(), "d.Wav");
  // Filtro_Tipo does not follow Busca_Tipo for these two kinds. It answers null although
  // Busca_Tipo finds c.bmp and e.bmp for them.
  EXPECT_TRUE(c.Filtro_Tipo(FITX_TIPO_3).is_null());
  EXPECT_TRUE(c.Filtro_Tipo(FITX_BITMAP).is_null());
  // The number passed here is not the stored tipo_fichero: 3 gives d.Wav, although c.bmp is the
  // entry of kind 3. A number with no matching file, such as 7, gives a null name.
  EXPECT_STREQ(c.Nombre_Fitx_Tipo(3).c_str(), "d.Wav");
  EXPECT_STREQ(c.Nombre_Fitx_Tipo(5).c_str(), "a.txt");
  EXPECT_STREQ(c.Nombre_Fitx_Tipo(10).c_str(), "b.PNG");
  EXPECT_TRUE(c.Nombre_Fitx_Tipo(7).is_null());
  // Names are compared without regard to case, and an unknown name gives null.
  EXPECT_STREQ(c.Busca("B.png")->nombre.c_str(), "b.PNG");
  EXPECT_EQ(c.Busca("zzz"), nullptr);
  TContenedor vacio(nullptr);
  EXPECT_TRUE(vacio.Nombre_Fitx_Tipo(5).is_null());
}

// Folders are cut off and the names joined with a comma and a blank. Descripcion falls back on
// that list only while no entry has a description; once b.wav has one, the result is "Arrival"
// alone and a.jpg is no longer named.
TEST(Contenedor, NamesAndDescription) {
  TContenedor c(nullptr);
  c.Anyade("\\cards\\a.jpg", "", 0);
  c.Anyade("b.wav", "", 0);
  DString t;
  c.Nombres_Ficheros(t);
  EXPECT_STREQ(t.c_str(), "a.jpg, b.wav");
  c.Descripcion(t);
  EXPECT_STREQ(t.c_str(), "a.jpg, b.wav");
  c[1].descripcion = "Arrival";
  c.Descripcion(t);
  EXPECT_STREQ(t.c_str(), "Arrival");
}

// The picture name sits in field 21 and the sound name in field 23, counted from 0. The sound is
// added first in spite of its later field, and the picture gets numero 5.
TEST(Contenedor, OziExplorerAttachmentFields) {
  Vector<DString> campos(30, 10);
  for (int i = 0; i < 24; i++) {
    DString v;
    if (i == 21) v = "pic.bmp";
    if (i == 23) v = "snd.wav";
    campos.Inserta(&v);
  }
  TContenedor c(nullptr);
  EXPECT_TRUE(c.Lee_Campos_OZI(campos));
  ASSERT_EQ(c.Numero(), 2);
  EXPECT_STREQ(c[0].nombre.c_str(), "snd.wav");
  EXPECT_STREQ(c[1].nombre.c_str(), "pic.bmp");
  EXPECT_EQ(c[1].numero, 5);
  Vector<DString> pocos(4, 4);
  TContenedor d(nullptr);
  // A record without enough fields is refused; pocos holds none at all.
  EXPECT_FALSE(d.Lee_Campos_OZI(pocos));
}

TEST(Contenedor, DroppingTimes) {
  TContenedor c(nullptr);
  for (double t : {10.0, 20.0, 30.0}) c.Tiempos().Inserta(&t);
  EXPECT_FALSE(c.Purga_Tiempos(5));
  // Times up to and including the given one are dropped: at 20 both 10 and 20 go and 30 stays. The
  // answer says whether anything was dropped, so it was false at 5.
  EXPECT_TRUE(c.Purga_Tiempos(20));
  ASSERT_EQ(c.Tiempos().Numero(), 1);
  EXPECT_DOUBLE_EQ(c.Tiempos()[0], 30.0);
}

// Announcement distances 800, 300, 40 m as a mobile comes near: each
// fires once, when the mobile is within it; a first look from within 300 m
// fires 800 and 300 together.
TEST(Contenedor, DroppingDistances) {
  struct Caso {
    const char* legend;
    std::vector<double> distancias;   // the mobile's, one after another [m]
    std::vector<int> disparada;       // the answer to each (1 fired)
    int quedan;                       // distances left
  };
  const Caso casos[] = {
      {"from afar", {1200, 900, 800, 799, 450, 300, 120, 41, 40, 5}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, 0},
      {"first seen at 250 m", {250, 200, 39}, {1, 0, 1}, 0},
      {"stops short of 40 m", {700, 100, 41}, {1, 1, 0}, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TContenedor k(nullptr);
    for (double d : {800.0, 300.0, 40.0}) k.Tiempos().Inserta(&d);
    // A distance is dropped once the mobile is at or below it, so 800 fires at exactly 800 and not
    // again at 799. At 250 both 800 and 300 go with a single true answer, and 200 then finds only
    // 40 left and fires nothing.
    for (size_t i = 0; i < c.distancias.size(); i++)
      EXPECT_EQ(k.Purga_Distancias(c.distancias[i]), c.disparada[i] == 1) << c.distancias[i] << " m";
    EXPECT_EQ(k.Tiempos().Numero(), c.quedan);
  }
}

TEST(Contenedor, CopyBelongsToTheTarget) {
  TElementoGPS a(TIPO_BALIZA, nullptr), b(TIPO_BALIZA, nullptr);
  TContenedor origen(&a);
  TFitxCont* f = origen.Anyade("x.jpg", "X", 2);
  f->numero = 3;
  f->primero = 7;
  f->otro = 9;
  TContenedor destino(&b);
  // Put in first to show that assignment replaces the target's entries instead of adding to them.
  destino.Anyade("old.jpg", "", 0);
  destino = origen;
  ASSERT_EQ(destino.Numero(), 1);
  const TFitxCont& c = destino[0];
  EXPECT_STREQ(c.nombre.c_str(), "x.jpg");
  EXPECT_EQ(c.tipo_fichero, 2);
  EXPECT_EQ(c.numero, 3);
  EXPECT_EQ(c.primero, 7);
  EXPECT_EQ(c.otro, 9);
  EXPECT_STREQ(c.descripcion.c_str(), "X");
  // The copied entry must point to its new container and that container's owner. With the old
  // pointers it would refer to origen and a, and a later change would mark the wrong element.
  EXPECT_EQ(c.contenedor, &destino);
  EXPECT_EQ(c.padre, &b);
}

// The linked file acts as an element below the container's owner, which gives the chain fichero,
// baliza, f used further down.
TEST(FitxCont, ElementOperations) {
  TElementoGPS fichero(TIPO_BALIZAS, nullptr);
  TElementoGPS baliza(TIPO_BALIZA, &fichero);
  TContenedor c(&baliza);
  TFitxCont* f = c.Anyade("\\cards\\photos\\a.jpg", "", 2);
  EXPECT_EQ(f->tipo, TIPO_NINGUNO);
  EXPECT_EQ(f->padre, &baliza);
  DString t;
  // Without a description the element's name is the last part of its path. Once a description is
  // set, as below, that becomes the name instead.
  f->Nom__Elemento(t);
  EXPECT_STREQ(t.c_str(), "a.jpg");

  TValCampo v;
  EXPECT_TRUE(f->Retorna_Val_Campo_Global(CAMPOFITX_NOMBRE, v, false, false));
  EXPECT_STREQ(v.texto.c_str(), "\\cards\\photos\\a.jpg");
  EXPECT_TRUE(f->Retorna_Val_Campo_Global(CAMPOFITX_2801, v, false, false));
  EXPECT_STREQ(v.texto.c_str(), "!!!!!!");
  // Only the linked file's own fields are answered; a general field such as 3 is refused.
  EXPECT_FALSE(f->Retorna_Val_Campo_Global(3, v, false, false));
  EXPECT_TRUE(f->Campo_Global_Editable(CAMPOFITX_DESCRIPCION));
  EXPECT_FALSE(f->Campo_Global_Editable(CAMPOFITX_NOMBRE));

  TCampos campos;
  f->Obten_Campos_Props(campos);
  ASSERT_EQ(campos.Numero(), 2);
  EXPECT_EQ(campos[0].codigo, CAMPOFITX_NOMBRE);
  EXPECT_EQ(campos[1].codigo, CAMPOFITX_DESCRIPCION);

  TValCampo nuevo;
  nuevo.SetString("Summit");
  DString error;
  // The refused change comes first because nothing in this test clears the modified mark. After
  // the accepted one, it could no longer be seen that a refusal leaves the parents unmarked.
  EXPECT_FALSE(f->Modifica_Campo_Global2(CAMPOFITX_NOMBRE, nuevo, error));
  EXPECT_FALSE(fichero.Modificado());
  EXPECT_TRUE(f->Modifica_Campo_Global2(CAMPOFITX_DESCRIPCION, nuevo, error));
  EXPECT_STREQ(f->descripcion.c_str(), "Summit");
  // Editing the linked file marks its owner and the file above it, so the change is not lost when
  // deciding what to save.
  EXPECT_TRUE(baliza.Modificado());
  EXPECT_TRUE(fichero.Modificado());
  f->Nom__Elemento(t);
  EXPECT_STREQ(t.c_str(), "Summit");

  TVectorComandas menu;
  EXPECT_TRUE(f->SetMenuPopup(menu, false, false, 0));
  EXPECT_EQ(Ids(menu), (std::vector<int>{151, 2000, 2001}));

  // A linked file leaves the caller's icon and icon file as they were, so both are given values
  // that would show a change.
  int icono = 42;
  TStringNomFitx icono_f("keep.bmp");
  f->GetIcon(icono, icono_f);
  EXPECT_EQ(icono, 42);
  EXPECT_STREQ(icono_f.c_str(), "keep.bmp");
}

}  // namespace
