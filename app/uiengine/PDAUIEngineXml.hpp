// The page description files of a skin and their reader.
//
// A page description ("page" + page name + ".xml") is an XML-like tree of
// tags: the root tag describes the page, its descendants the page's
// elements. The reader is deliberately small and reads by positions:
// - the root tag must be the first tag of the text and its closing tag the
//   last (an XML declaration, comment or DOCTYPE becomes the root instead);
// - every attribute value is quoted and holds no quote, "/" or ">" ("&gt;"
//   and "&lt;" are the only entities);
// - text between tags is ignored; closing tag names are not compared;
// - tag names and keyword values are case-sensitive, attribute names are
//   stored lower-cased;
// - tags nested deeper than kMaxProfundidadXml levels are dropped with
//   everything inside them.
//
// Attribute readers: values read with a variant index may be comma lists,
// of which the item at the engine's variant index is used (item 0 when there
// is no such item or it is empty); a variant of -1 takes the whole value.
#pragma once

#include "app/uiengine/PDAUIEngineElement.hpp"
#include "base/DString.hpp"
#include "base/VectorI.hpp"

class TPDAUIEngineResourceCache;

// Levels of tags kept by the reader (the root is level 1).
constexpr int kMaxProfundidadXml = 64;

class TPDAUIEngineXml {
 public:
  TPDAUIEngineXml();
  TPDAUIEngineXml(const TPDAUIEngineXml&) = delete;
  TPDAUIEngineXml& operator=(const TPDAUIEngineXml&) = delete;

  DString tagName;                          // as written
  Vector<DString> attributes;               // "name=value", name lower-cased
  VectorP<TPDAUIEngineXml> children;        // owned, in file order
};

// Parses the whole text into the empty tree; false for a text without a tag.
bool ParseXml(TPDAUIEngineXml& tree, const char* text);
// Parses the first tag found from `start`; `end` is the position of the last
// character that belongs to it and must lie inside the text.
bool ParseTag(TPDAUIEngineXml& tree, const char* text, int start, int end);

// The value of the first attribute `name` (lower case), or the default.
DString GetAttribute(const TPDAUIEngineXml* tree, const char* name, const DString& default_text, int variant = -1);
// An empty or missing value gives the default unchanged; else the leading
// number (as atoi) times the scale, kept within the int range.
int GetIntAttribute(const TPDAUIEngineXml* tree, const char* name, int default_value, int scale, int variant = -1);
// "True" or "true" is true, any other text false; empty or missing: default.
bool GetBoolAttribute(const TPDAUIEngineXml* tree, const char* name, bool default_value, int variant = -1);
TColorIG GetColorAttribute(const TPDAUIEngineXml* tree, const char* name, const TColorIG& default_color,
                           int variant = -1);
// "None", "#" + RRGGBB, or the name of a skin image loaded through the cache
// (null image when the cache is null or the file is missing).
TPDAUIEngineFill GetFillAttribute(const TPDAUIEngineXml* tree, const char* name, const TPDAUIEngineFill& default_fill,
                                  int variant, TPDAUIEngineResourceCache* cache);
// RRGGBB with optional "#"s; an empty text gives the button-face colour.
TColorIG ParseColor(const DString& text);
// "Start", "Center", "End" or "Stretch" (case-sensitive); any other text
// leaves `value`.
void ParseAlign(const DString& text, TPDAUIEngineAlign& value);

// A new element of the class the tag names, not yet bound; null for a tag
// the table does not hold.
TPDAUIEngineElement* CreateElementByTag(const DString& tag_name);
// A new element of the same tag with the source's values copied (CopyTo);
// null when the tag makes no element.
TPDAUIEngineElement* CloneElement(TPDAUIEngineElement* element);
