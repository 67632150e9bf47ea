// The streaming listener of the XML reader: the elements it is told of and
// in what order, the tree left when it drops items, and failures reported
// as without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"

namespace {

void Vuelca(const TItemXML& item, int nivel, std::string& out) {
  out += std::string(2 * nivel, ' ') + item.nombre.c_str() + " = [" + item.valor.c_str() + "]\n";
  for (int i = 0; i < Numero_Items(item); ++i) Vuelca(*Hijo_XML(item, i), nivel + 1, out);
}

std::string Vuelca(const TItemXML& raiz) {
  std::string out;
  Vuelca(raiz, 0, out);
  return out;
}

// Records "path:children" of each element reported; drops the elements
// named `suelta`.
class Registro : public TOyenteXML {
public:
  explicit Registro(const char* suelta = "") : suelta_(suelta) {}
  bool Item_Completo_XML(TItemXML* const* camino, int nivel) override {
    std::string ruta;
    for (int i = 0; i <= nivel; ++i) ruta += std::string(i ? "/" : "") + camino[i]->nombre.c_str();
    const TItemXML& padre = *camino[nivel - 1];
    EXPECT_EQ(camino[nivel], Hijo_XML(padre, Numero_Items(padre) - 1)) << ruta;  // the parent's last child
    vistos.push_back(ruta + ":" + std::to_string(Numero_Items(*camino[nivel])));
    return camino[nivel]->nombre == suelta_.c_str();
  }
  std::vector<std::string> vistos;

private:
  std::string suelta_;
};

class OyenteXML : public ::testing::Test {
protected:
  bool Lee(const std::string& ruta, TItemXML& raiz, TOyenteXML* oyente, DString& error) {
    TDocumentoXML doc;
    doc.oyente = oyente;
    return doc.Lee_Documento_XML(TStringNomFitx(kt_platform::FromSystemPath(ruta).c_str()), raiz, error, nullptr);
  }
  bool Lee_Texto(const std::string& texto, TItemXML& raiz, TOyenteXML* oyente, DString& error) {
    const std::string ruta = dir_.file("doc.xml");
    kt_test::WriteFile(ruta, texto);
    return Lee(ruta, raiz, oyente, error);
  }
  kt_test::TempDir dir_;
};

// Each element once, when its end tag was read, children before parents;
// attributes, declarations, processing instructions and the root are not
// reported.
TEST_F(OyenteXML, ElementsReportedWhenComplete) {
  Registro r;
  TItemXML raiz("");
  DString error;
  ASSERT_TRUE(Lee_Texto("<?xml version=\"1.0\"?><a x=\"1\"><b y=\"2\"><c>t</c><?pi z?><!-- n --></b><d/>text</a>", raiz,
                        &r, error))
      << error.c_str();
  EXPECT_EQ((std::vector<std::string>{"a/b/c:0", "a/b:2", "a/d:0"}), r.vistos);
  EXPECT_EQ("a = [text]\n  x = [1]\n  b = []\n    y = [2]\n    c = [t]\n  d = []\n", Vuelca(raiz));
}

// Dropping every "trkpt" of a real file leaves the tree the reader builds
// without a listener, less those items.
TEST_F(OyenteXML, DroppedItemsLeaveTheRestOfTheTree) {
  const std::string ruta = kt_test::DataPath("gpx/blue_hills.gpx");
  TItemXML entero("");
  DString error;
  ASSERT_TRUE(Lee(ruta, entero, nullptr, error)) << error.c_str();
  int quitados = 0;
  std::vector<TItemXML*> pila{&entero};
  while (!pila.empty()) {
    TItemXML* item = pila.back();
    pila.pop_back();
    for (int i = Numero_Items(*item) - 1; i >= 0; --i) {
      if (Hijo_XML(*item, i)->nombre == "trkpt") {
        item->hijos->Quita(i);
        ++quitados;
      } else {
        pila.push_back(Hijo_XML(*item, i));
      }
    }
  }
  Registro r("trkpt");
  TItemXML leido("");
  ASSERT_TRUE(Lee(ruta, leido, &r, error)) << error.c_str();
  EXPECT_EQ(Vuelca(entero), Vuelca(leido));
  int trkpt = 0;
  for (const std::string& v : r.vistos) trkpt += v.rfind("gpx/trk/trkseg/trkpt:", 0) == 0;
  EXPECT_GT(quitados, 1000);
  EXPECT_EQ(quitados, trkpt);
}

TEST_F(OyenteXML, FailuresAsWithoutListener) {
  const char* textos[] = {"<a><b></a>", "<a><b>", "<a><b x></b></a>", "<a><b/><c></b></a>"};
  for (const char* texto : textos) {
    SCOPED_TRACE(texto);
    TItemXML sin(""), con("");
    DString error_sin, error_con;
    Registro r("b");
    EXPECT_FALSE(Lee_Texto(texto, sin, nullptr, error_sin));
    EXPECT_FALSE(Lee_Texto(texto, con, &r, error_con));
    EXPECT_STREQ(error_sin.c_str(), error_con.c_str());
  }
}

}  // namespace
