// Skin files and the per-page image cache.
//
// A skin is a folder of page descriptions, texts and images under the
// engine's skins folder; the skin "default" completes every other skin (a
// file missing from the current skin is taken from "default"). Text files
// may have a landscape variant ("pageMainLandscape.xml").
//
// Skin images are BMP or PNG (24-bit), magenta (255, 0, 255) where
// transparent; they are read through TDibIGformat (PNG through the image
// plug-in), enlarged by the screen factor when loaded and cached per page by
// name. An image list is one image of equal slices side by side, referred to
// as "name[index,slice width,slice height]" (slice sizes in enlarged pixels).
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"

class TDibIG;
class TPDAUIEngine;

class TPDAUIEngineResource {
 public:
  TPDAUIEngineResource(const DString& name_, TDibIG* image_) : name(name_), image(image_) {}
  ~TPDAUIEngineResource();
  TPDAUIEngineResource(const TPDAUIEngineResource&) = delete;
  TPDAUIEngineResource& operator=(const TPDAUIEngineResource&) = delete;

  DString name;            // as asked for; a slice: name + "_" + index
  TDibIG* image = nullptr; // owned
};

class TPDAUIEngineResourceCache {
 public:
  explicit TPDAUIEngineResourceCache(TPDAUIEngine* engine_ = nullptr) : engine(engine_), resources(20, 20, true) {}
  TPDAUIEngineResourceCache(const TPDAUIEngineResourceCache&) = delete;
  TPDAUIEngineResourceCache& operator=(const TPDAUIEngineResourceCache&) = delete;

  // The cached image of exactly this name, or null.
  TDibIG* Find(const DString& name) const;
  // Takes the image (owned from then on) under the name; returns it.
  TDibIG* Add(const DString& name, TDibIG* image);

  TPDAUIEngine* engine;  // its skins folder and skin name
  VectorP<TPDAUIEngineResource> resources;
};

// The whole first of: (landscape only) S\K\B + "Landscape." + E, S\K\N,
// (landscape only) S\default\B + "Landscape." + E, S\default\N; empty when
// none can be read.
DString ReadSkinFile(TPDAUIEngineResourceCache& cache, const DString& file_name);
// The image of the name (an image-list reference gives its slice), loaded
// from the current skin, else from "default" (names starting "\" are read
// from that path first); null when no file is read or the reference is bad.
// Failures are not cached.
TDibIG* LoadImageResource(TPDAUIEngineResourceCache* cache, const DString& name);
// Slice `index` of the image list `name` (slice sizes in enlarged pixels);
// null for a negative index, a slice size below 1, a missing image or a
// slice not wholly inside the image.
TDibIG* GetImageListItem(TPDAUIEngineResourceCache* cache, const DString& name, int index, int slice_width,
                         int slice_height);
