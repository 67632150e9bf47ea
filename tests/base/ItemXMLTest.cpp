/*
 * Builds small TItemXML trees and checks how children are added, counted and fetched, and how
 * values are coded. A bad index or a null child throws TErrorQOR and leaves its text in
 * Texto_Error_Global. Values are held with one byte per character: decoded on the way in, and
 * written as UTF-8 with entities by Valor_Escapado_XML.
 */
#include "base/ItemXML.hpp"

#include <gtest/gtest.h>

#include "base/ErrorQOR.hpp"

namespace {

TEST(ItemXML, ChildrenAndTheirErrors) {
  TItemXML wpt("wpt");
  EXPECT_TRUE(wpt.atributo);
  EXPECT_EQ(0, Numero_Items(wpt));
  EXPECT_FALSE(Existe_Hijo_XML(wpt, 0));
  EXPECT_THROW(Hijo_XML(wpt, 0), TErrorQOR);
  EXPECT_STREQ("VDGerr:7", Texto_Error_Global());
  Anyade_Atributo_XML(wpt, "lat", "41.5", true);
  // The last argument ends up in the child's atributo flag.
  Anyade_Atributo_XML(wpt, "ele", "12", false);
  ASSERT_EQ(2, Numero_Items(wpt));
  EXPECT_TRUE(Existe_Hijo_XML(wpt, 1));
  EXPECT_FALSE(Existe_Hijo_XML(wpt, 2));
  EXPECT_FALSE(Existe_Hijo_XML(wpt, -1));
  EXPECT_STREQ("ele", Hijo_XML(wpt, 1)->nombre.c_str());
  EXPECT_FALSE(Hijo_XML(wpt, 1)->atributo);
  EXPECT_THROW(Hijo_XML(wpt, 2), TErrorQOR);
  EXPECT_STREQ("VDGerr:7", Texto_Error_Global());
  EXPECT_THROW(Anyade_Hijo_XML(wpt, nullptr), TErrorQOR);
  EXPECT_STREQ("VDGerr:16", Texto_Error_Global());
  // The refused null child has not changed the count.
  EXPECT_EQ(2, Numero_Items(wpt));
}

TEST(ItemXML, ValueCoding) {
  struct Caso {
    const char* legend;
    const char* texto;
    const char* valor;
  } casos[] = {
      {"plain", "abc", "abc"},
      {"entities", "&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"decimal and hex references", "&#65;&#x42;&#233;", "AB\xE9"},
      {"reference without semicolon runs to the end", "AT&T x", "AT "},
      {"bad numeric references", "&#;&#x;&#-1;&#99999999;", "    "},
      {"UTF-8", "\xC3\xB1\xE2\x82\xAC", "\xF1\x80"},
      // XML has no form for them: read as the writer would write them.
      {"control characters as '?'", "a\x01" "b\x19" "c\td\r\n", "a?b?c\td\r\n"},
      {"control characters beside a reference", "&amp;\x1F", "&?"},
  };
  // Each bad numeric reference becomes one space, so four give four. The euro sign, three bytes in
  // UTF-8, becomes the single byte 0x80, its place in Windows-1252.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TItemXML i("x");
    Pon_Valor_Texto_XML(i, c.texto);
    EXPECT_STREQ(c.valor, i.valor.c_str());
  }
  TItemXML cdata("x");
  Anyade_Valor_CData_XML(cdata, "BREEZE\x19ILL");
  EXPECT_STREQ("BREEZE?ILL", cdata.valor.c_str());
  DString out;
  Valor_Escapado_XML("<a href=\"x\">Tom & Jerry's \xE9\x02</a>", out);
  EXPECT_STREQ("&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s \xC3\xA9?&lt;/a&gt;", out.c_str());
}

}  // namespace
